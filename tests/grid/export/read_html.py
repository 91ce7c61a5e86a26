"""Parses an HTML page with Python's html.parser and prints the doctype, the charset, the title (as JSON, with the
tags found inside it), then one line per table row as a JSON list of [tag, colspan, text] per cell."""
import json
import sys
from html.parser import HTMLParser


class TableReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.row, self.cell, self.charset, self.doctype = [], None, None, None, None
        self.title, self.in_title, self.title_tags = "", False, []

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if self.in_title:
            self.title_tags.append(tag)
        if tag == "title":
            self.in_title = True
        elif tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"]
        elif tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = [tag, int(attrs.get("colspan", "1")), ""]
        elif tag == "br" and self.cell is not None:
            self.cell[2] += "\n"

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        elif tag in ("td", "th") and self.cell is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if self.cell is not None:
            self.cell[2] += data


reader = TableReader()
with open(sys.argv[1], encoding="utf-8") as page:
    reader.feed(page.read())
print("doctype %s" % reader.doctype)
print("charset %s" % reader.charset)
print("title %s %s" % (json.dumps(reader.title, ensure_ascii=False), json.dumps(reader.title_tags)))
for row in reader.rows:
    print(json.dumps(row, ensure_ascii=False))
