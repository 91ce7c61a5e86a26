#pragma once

#include "ExportTable.h"

#include <string>

// The table as one complete UTF-8 HTML5 page: a header row, a body row per row of the view, group rows across
// the table, every text escaped, and a style that prints well. Replaces `fileName` only once the page is
// complete; raises EExportError on failure.
void WriteHtml(const TExportTable& table, const std::string& fileName);

// The page as text; for tests and for writing.
std::string RenderHtml(const TExportTable& table);
