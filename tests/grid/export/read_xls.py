"""Reads a workbook with xlrd, an independent reader, and prints every sheet and non-empty cell, one per line:
   sheet NAME ROWS COLUMNS
   ROW COLUMN KIND[ bold] VALUE        (KIND text, number or date; VALUE as JSON; dates as "YYYY-MM-DD")
   width COLUMN WIDTH                  (column widths of the first sheet, in 1/256 characters)"""
import datetime
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet_index, sheet in enumerate(book.sheets()):
    print("sheet %s %d %d" % (sheet.name, sheet.nrows, sheet.ncols))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            bold = " bold" if book.font_list[xf.font_index].weight >= 700 else ""
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = "text", cell.value
            elif cell.ctype == xlrd.XL_CELL_DATE:
                if cell.value < 61:  # before the workbook calendar's phantom 29 February 1900; xlrd refuses these
                    day = datetime.date(1899, 12, 31) + datetime.timedelta(days=int(cell.value))
                else:
                    day = datetime.date(*xlrd.xldate_as_tuple(cell.value, book.datemode)[:3])
                kind, value = "date", day.isoformat()
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = "number", cell.value
            else:
                kind, value = "other%d" % cell.ctype, repr(cell.value)
            print("%d %d %s%s %s" % (r, c, kind, bold, json.dumps(value, ensure_ascii=False)))
    if sheet_index == 0:
        for c in sorted(sheet.colinfo_map):
            print("width %d %d" % (c, sheet.colinfo_map[c].width))
