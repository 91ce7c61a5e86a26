/*
 * Renders a TExportTable as one self-contained HTML5 page held in a string, and writes that page
 * to a file. RenderHtml builds the head (title, embedded stylesheet), then a header row from
 * Columns, then one body row per TExportRow, with group rows spanning every column. Every caption
 * and text passes through AppendEscaped. WriteHtml renders the whole page before it opens the
 * stream, and it reports any stream failure as an EExportError.
 */
#include "HtmlWriter.h"

#include "ExportErrors.h"

#include "persistence/Stream.h"

namespace {

// Appends `text` as HTML text. Control characters never reach the page: line breaks become <br> (or a blank where
// `lineBreaks` is false, as in the page's title), tabs blanks, every other C0 or C1 control character is left out.
void AppendEscaped(std::string& out, std::string_view text, bool lineBreaks = true) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\r':
            // A CR directly before an LF is dropped so the pair gives a single break: "a\r\nb"
            // becomes "a<br>b", while a lone CR still counts as a break.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                break; // the line break follows
            }
            out += lineBreaks ? "<br>" : " ";
            break;
        case '\n':
            out += lineBreaks ? "<br>" : " ";
            break;
        case '\t':
            out += ' ';
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                break;
            }
            // In UTF-8 the C1 controls U+0080 to U+009F are the byte pairs C2 80 to C2 9F, and
            // both bytes are skipped. A C2 followed by A0 or more, such as a no-break space, is
            // copied.
            if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                ++i; // U+0080 to U+009F
                break;
            }
            // Every other byte is copied unchanged, including the remaining bytes of multi-byte
            // UTF-8 sequences.
            out += c;
        }
    }
}

// Left gives no class because the stylesheet's default alignment for th and td is already left.
// The returned text starts with a blank so it can follow "<th" or "<td" directly.
const char* AlignClass(TExportColumn::TAlign align) {
    switch (align) {
    case TExportColumn::TAlign::Center:
        return " class=\"center\"";
    case TExportColumn::TAlign::Right:
        return " class=\"right\"";
    case TExportColumn::TAlign::Left:
        break;
    }
    return "";
}

constexpr const char* kStyle =
    R"(body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; font-size: 10pt; color: #000; margin: 1.5em; }
h1 { font-size: 13pt; margin: 0 0 0.8em 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #8c8c8c; padding: 2px 6px; text-align: left; vertical-align: top; }
thead th { background: #e6e6e6; font-weight: bold; }
td.right, th.right, td.number { text-align: right; }
td.center, th.center { text-align: center; }
tr.group td { background: #f2f2f2; font-weight: bold; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print {
  body { margin: 0; }
  thead th, tr.group td { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

} // namespace

std::string RenderHtml(const TExportTable& table) {
    std::string out;
    // This is a rough guess of about 24 bytes per cell plus the fixed head, made only to cut down
    // on reallocations.
    out.reserve(256 + table.Rows.size() * table.Columns.size() * 24);
    out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    const std::size_t titleStart = out.size();
    AppendEscaped(out, table.Title, false);
    // If the escaped title is empty or only blanks (for example a title made only of tabs and line
    // breaks), the page title falls back to "Liste". Whether the heading below is written still
    // depends only on whether Title is empty.
    if (out.find_first_not_of(' ', titleStart) == std::string::npos) {
        out.resize(titleStart);
        out += "Liste";
    }
    out += "</title>\n<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n";
    if (!table.Title.empty()) {
        out += "<h1>";
        AppendEscaped(out, table.Title, false);
        out += "</h1>\n";
    }
    out += "<table>\n<thead>\n<tr>";
    for (const TExportColumn& column : table.Columns) {
        out += "<th";
        out += AlignClass(column.Align);
        out += ">";
        AppendEscaped(out, column.Caption);
        out += "</th>";
    }
    out += "</tr>\n</thead>\n<tbody>\n";
    // This is the colspan for group rows. It is at least 1, so a table without columns still gets
    // a valid attribute.
    const std::string columnCount = std::to_string(std::max<std::size_t>(1, table.Columns.size()));
    for (const TExportRow& row : table.Rows) {
        if (row.IsGroup) {
            out += "<tr class=\"group\"><td colspan=\"" + columnCount + "\"";
            // The indent continues the cell's 6px padding by 16px per level: level 1 gives 22px
            // and level 2 gives 38px. Level 0 or a negative level keeps the stylesheet padding.
            if (row.Level > 0) {
                out += " style=\"padding-left: " + std::to_string(6 + 16 * row.Level) + "px\"";
            }
            out += ">";
            AppendEscaped(out, row.GroupText);
            out += "</td></tr>\n";
            continue;
        }
        out += "<tr>";
        // Cells are taken per column. Missing trailing cells render as empty td elements, and
        // cells past the last column are not written.
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            const TExportCell cell = c < row.Cells.size() ? row.Cells[c] : TExportCell::Null();
            switch (cell.Kind) {
            case TExportCell::TKind::Text:
                out += "<td";
                out += AlignClass(table.Columns[c].Align);
                out += ">";
                AppendEscaped(out, cell.Text);
                break;
            case TExportCell::TKind::Integer:
                // Integers are always right-aligned through the class number, whatever the
                // column's Align says.
                out += "<td class=\"number\">" + std::to_string(cell.Integer);
                break;
            case TExportCell::TKind::Date:
                out += "<td";
                out += AlignClass(table.Columns[c].Align);
                // FormatGermanDate yields only digits and dots or an empty string, so its output
                // is appended without escaping. A date it cannot show leaves the cell empty.
                out += ">" + FormatGermanDate(cell.Date);
                break;
            case TExportCell::TKind::Null:
                out += "<td>";
                break;
            }
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

void WriteHtml(const TExportTable& table, const std::string& fileName) {
    // Rendering happens before the stream exists, so nothing is opened when building the page
    // fails.
    const std::string page = RenderHtml(table);
    try {
        TSafeFileStream stream(fileName);
        stream.WriteAll(page.data(), page.size());
        stream.Commit();
    } catch (const Exception&) {
        throw EExportError(kExportDateiNichtErzeugt);
    }
}
