#pragma once

#include "ExportTable.h"

#include <string>
#include <vector>

// An Excel 97-2003 workbook: BIFF8 records of our own in an OLE2 compound file (stream "Workbook") written by
// libgsf. Texts go into the shared string table as Unicode, integers and dates stay numbers (dates with a date
// format), the header row is bold, columns get widths from the screen and their content, and rows beyond what
// one sheet holds continue on further sheets, each with the header row. Raises EExportError on failure.
void WriteXls(const TExportTable& table, const std::string& fileName);

// The bytes of the "Workbook" stream; for tests and for writing.
std::vector<unsigned char> BuildWorkbookStream(const TExportTable& table);

// Data rows per sheet: a sheet has 65,536 rows, the first of which is the header.
inline constexpr std::size_t kXlsDataRowsPerSheet = 65535;
