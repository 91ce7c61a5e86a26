/*
 * Writes export tables with WriteXls and WriteHtml into temporary directories and checks the files
 * by running a Python reader that sits beside the tests. That reader prints one line per sheet and
 * cell, or per table row for a page. ReadBack runs the reader and captures what it prints, and
 * Json quotes texts the way those lines show them. SampleView is the shared table, mixing group
 * rows, nulls, integers, dates at the workbook's date edges and texts that need escaping. The
 * other tests build small tables that each check one rule.
 */
#include "common/TempDir.h"

#include "grid/export/ExportErrors.h"
#include "grid/export/HtmlWriter.h"
#include "grid/export/XlsWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Runs one of the Python readers beside this file on `file` and returns what it printed.
std::string ReadBack(const char* script, const std::string& file) {
    // The file name goes in single quotes, and stderr is merged into the output, so a script error
    // lands in the compared text.
    const std::string command =
        std::string("/usr/bin/python3 ") + NOTARO_EXPORT_TEST_DIR + "/" + script + " '" + file + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // fread returns 0 at the end of output, which ends the loop. If popen fails, the result
        // stays empty and every comparison fails.
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            output.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return output;
}

std::string Json(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A view with every kind of value, texts that need care and a group row.
TExportTable SampleView() {
    TExportTable table;
    // Angle brackets, an ampersand and double quotes must come back unchanged from the workbook
    // and escaped in the page's title element.
    table.Title = "Schüler <5a> & \"Freunde\"";
    table.Columns = {{"Vorname", 206, TExportColumn::TAlign::Left},
                     {"Geb.datum", 80, TExportColumn::TAlign::Left},
                     {"ID", 64, TExportColumn::TAlign::Right},
                     {"Bemerkung", 265, TExportColumn::TAlign::Left}};
    // A row whose first field is true carries only its text. The workbook shows that text in bold
    // in the first column, and the page spreads it over all four columns.
    table.Rows.push_back({true, 0, "Klasse : 5a", {}});
    // The read-back shows only the day of 39448.75: 2008-01-01 in the workbook and 01.01.2008 on
    // the page.
    table.Rows.push_back({false,
                          0,
                          "",
                          {TExportCell::FromText("Jürgen"), TExportCell::FromDate(39448.75),
                           TExportCell::FromInteger(-12), TExportCell::FromText("Weiß – 5 €")}});
    table.Rows.push_back({false,
                          0,
                          "",
                          {TExportCell::FromText("<b>Zoë</b> & 'Ł'"), TExportCell::Null(),
                           TExportCell::FromInteger(2147483647), TExportCell::FromText("zwei\nZeilen")}});
    // A second field of 1 reads back in the workbook with four leading spaces, while the page
    // shows the text unindented.
    table.Rows.push_back({true, 1, "Gruppe : 1", {}});
    // Day 1.0 comes back as the text 31.12.1899 rather than a date. The empty text still gives a
    // text cell, while a null gives no cell at all.
    table.Rows.push_back({false,
                          0,
                          "",
                          {TExportCell::FromText("\xC2\x81"), TExportCell::FromDate(1.0), TExportCell::Null(),
                           TExportCell::FromText("")}});
    // Around the workbook's phantom 29 February 1900, and a value that is no date at all.
    table.Rows.push_back({false, 0, "", {TExportCell::Null(), TExportCell::FromDate(61.0)}});
    // Days 61.0 and 2.0 are expected as 1 March and 1 January 1900. The NaN date writes no cell,
    // so the sheet reads back with eight rows.
    table.Rows.push_back({false, 0, "", {TExportCell::Null(), TExportCell::FromDate(2.0)}});
    table.Rows.push_back({false, 0, "", {TExportCell::Null(), TExportCell::FromDate(std::nan(""))}});
    return table;
}

TEST(XlsWriter, WorkbookReadsBackWithEveryCellInItsOwnType) {
    TempDir dir;
    const std::string file = dir.File("liste.xls");
    WriteXls(SampleView(), file);
    std::istringstream lines(ReadBack("read_xls.py", file));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 tests for a prefix, so the width lines are left to the widths test.
        if (line.rfind("width", 0) != 0) {
            got.push_back(line);
        }
    }
    // Nulls write nothing, so cells 3 1, 5 2 and 6 0 have no line, and integers come back as
    // floating-point numbers.
    const std::vector<std::string> expected = {
        "sheet " + std::string("Schüler <5a> & \"Freunde\"") + " 8 4",
        "0 0 text bold " + Json("Vorname"),
        "0 1 text bold " + Json("Geb.datum"),
        "0 2 text bold " + Json("ID"),
        "0 3 text bold " + Json("Bemerkung"),
        "1 0 text bold " + Json("Klasse : 5a"),
        "2 0 text " + Json("Jürgen"),
        "2 1 date \"2008-01-01\"",
        "2 2 number -12.0",
        "2 3 text " + Json("Weiß – 5 €"),
        "3 0 text " + Json("<b>Zoë</b> & 'Ł'"),
        "3 2 number 2147483647.0",
        "3 3 text " + Json("zwei\nZeilen"),
        "4 0 text bold " + Json("    Gruppe : 1"),
        "5 0 text " + Json("\xC2\x81"),
        "5 1 text \"31.12.1899\"",
        "5 3 text \"\"",
        "6 1 date \"1900-03-01\"",
        "7 1 date \"1900-01-01\"",
    };
    EXPECT_EQ(got, expected);
}

// The sheet's tab carries the list's title, within what the format allows.
TEST(XlsWriter, SheetIsNamedAfterTheListsTitle) {
    struct Case {
        std::string Title;
        std::string Sheet;
    };
    // The Wagenknecht title is cut to 31 characters. The Brückner one, cut there, ends in a space
    // that is dropped, leaving 30. Colon, slash and backslash become hyphens, square brackets
    // become parentheses, and asterisk, question mark and the surrounding apostrophes vanish. The
    // emoji counts as two, so after 30 x it would make 32 and is dropped whole, while after 29 x
    // it fits exactly. A title left empty gives Tabelle1.
    const Case cases[] = {
        {"Leistungen – Schmidt, Marie", "Leistungen – Schmidt, Marie"},
        {"Zeugnisdaten Müller, Jürgen", "Zeugnisdaten Müller, Jürgen"},
        {"Leistungen – Schmidt-Wagenknecht, Marie-Luise", "Leistungen – Schmidt-Wagenknech"},
        {"Leistungen – Brückner-Schmidt, Ann", "Leistungen – Brückner-Schmidt,"},
        {"Noten: 5a/5b\\6 [Kurs] *neu*?", "Noten- 5a-5b-6 (Kurs) neu"},
        {"Zeile 1\r\nZeile 2\t\x01"
         "Ende\x7F\xC2\x85",
         "Zeile 1 Zeile 2 Ende"},
        {"'Zitat'", "Zitat"},
        {std::string(30, 'x') + "😀", std::string(30, 'x')},
        {std::string(29, 'x') + "😀", std::string(29, 'x') + "😀"},
        {"", "Tabelle1"},
        {" ?*\n ", "Tabelle1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        TExportTable table;
        table.Title = c.Title;
        table.Columns = {{"Fach", 100, TExportColumn::TAlign::Left}};
        const std::string file = dir.File("liste.xls");
        WriteXls(table, file);
        const std::string out = ReadBack("read_xls.py", file);
        // Only the first line is compared: sheet name, rows and columns, where the header alone
        // gives one row.
        EXPECT_EQ(out.substr(0, out.find('\n')), "sheet " + c.Sheet + " 1 1") << Json(c.Title) << "\n" << out;
    }
}

TEST(XlsWriter, ColumnWidthsFollowScreenAndContent) {
    TExportTable table;
    table.Columns = {{"A", 7, TExportColumn::TAlign::Left}, {"B", 7, TExportColumn::TAlign::Left}};
    table.Rows.push_back({false, 0, "", {TExportCell::FromText("kurz"), TExportCell::FromText(std::string(40, 'x'))}});
    TempDir dir;
    const std::string file = dir.File("breiten.xls");
    WriteXls(table, file);
    const std::string out = ReadBack("read_xls.py", file);
    // 1536 is 6 × 256 and 10752 is 42 × 256, so the 40-character column gets two characters of
    // margin, and "A" with "kurz" is raised to six.
    EXPECT_NE(out.find("width 0 1536"), std::string::npos) << out;  // at least six characters
    EXPECT_NE(out.find("width 1 10752"), std::string::npos) << out; // 40 characters and a margin
}

TEST(XlsWriter, LongSharedStringTablesContinueAcrossRecords) {
    // Enough text to span many records, with strings of one and two bytes per character split at the seams.
    TExportTable table;
    table.Columns = {{"Text", 100, TExportColumn::TAlign::Left}};
    // i % 97 repeats the piece 0 to 96 times, so string lengths vary widely and fall at different
    // places against the record seams.
    for (int i = 0; i < 3000; ++i) {
        std::string text = std::to_string(i) + ":";
        const std::string piece = i % 3 == 0 ? "Łódź" : (i % 3 == 1 ? "Grüße" : "abc");
        for (int k = 0; k < i % 97; ++k) {
            text += piece;
        }
        table.Rows.push_back({false, 0, "", {TExportCell::FromText(text)}});
    }
    TempDir dir;
    const std::string file = dir.File("lang.xls");
    WriteXls(table, file);
    std::istringstream lines(ReadBack("read_xls.py", file));
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "sheet Tabelle1 3001 1");
    std::getline(lines, line); // header
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        // Data row i sits on sheet row i + 1 below the header, and its text must come back byte
        // for byte.
        ASSERT_EQ(line, std::to_string(i + 1) + " 0 text " + Json(table.Rows[i].Cells[0].Text)) << "row " << i;
    }
}

TEST(XlsWriter, RowsBeyondOneSheetContinueOnTheNextWithTheHeader) {
    TExportTable table;
    table.Columns = {{"Nr", 30, TExportColumn::TAlign::Right}};
    const std::size_t rows = kXlsDataRowsPerSheet + 3;
    for (std::size_t i = 0; i < rows; ++i) {
        table.Rows.push_back({false, 0, "", {TExportCell::FromInteger(static_cast<std::int64_t>(i))}});
    }
    // Sheet names must differ: the further sheets are numbered, within the length the format allows.
    const std::array<std::array<std::string, 3>, 2> names = {{
        {"", "Tabelle1", "Tabelle2"},
        {"Leistungen – Schmidt-Wagenknecht", "Leistungen – Schmidt-Wagenknech", "Leistungen – Schmidt-Wagenk (2)"},
    }};
    TempDir dir;
    // The 32-character title is cut to 31 for the first sheet. The second cuts further to 27 so
    // that " (2)" still fits in 31, and an empty title numbers the sheets Tabelle1 and Tabelle2.
    for (const auto& [title, first, second] : names) {
        table.Title = title;
        const std::string file = dir.File("viele.xls");
        WriteXls(table, file);
        const std::string out = ReadBack("read_xls.py", file);
        // The first sheet holds the header and 65535 data rows ending with 65534. The second
        // repeats the header and holds 65535 to 65537.
        EXPECT_NE(out.find("sheet " + first + " 65536 1\n"), std::string::npos) << out.substr(0, 200);
        EXPECT_NE(out.find("65535 0 number 65534.0\n"), std::string::npos);
        EXPECT_NE(out.find("sheet " + second + " 4 1\n0 0 text bold \"Nr\"\n1 0 number 65535.0\n"), std::string::npos)
            << title;
        EXPECT_NE(out.find("3 0 number 65537.0\n"), std::string::npos);
    }
}

TEST(ExportWriters, FailuresGiveTheUsersMessageAndKeepNothingHalfWritten) {
    TempDir dir;
    const std::string missing = dir.File("fehlt/liste.xls");
    // Both writers share one signature, so the same check runs on each through a function pointer.
    for (const auto& write : {&WriteXls, &WriteHtml}) {
        try {
            write(SampleView(), missing);
            ADD_FAILURE() << "no error";
        } catch (const EExportError& error) {
            EXPECT_STREQ(error.what(), "Exportdatei kann nicht erzeugt werden!");
        }
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(HtmlWriter, PageParsesBackToTheSameTable) {
    TempDir dir;
    const std::string file = dir.File("liste.html");
    WriteHtml(SampleView(), file);
    std::istringstream lines(ReadBack("read_html.py", file));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Each row line lists tag, column span and text. Nulls and the NaN date become empty cells,
    // and dates read day.month.year.
    const std::vector<std::string> expected = {
        "doctype DOCTYPE html",
        "charset utf-8",
        R"(title "Schüler <5a> & \"Freunde\"" [])",
        R"([["th", 1, "Vorname"], ["th", 1, "Geb.datum"], ["th", 1, "ID"], ["th", 1, "Bemerkung"]])",
        R"([["td", 4, "Klasse : 5a"]])",
        R"([["td", 1, "Jürgen"], ["td", 1, "01.01.2008"], ["td", 1, "-12"], ["td", 1, "Weiß – 5 €"]])",
        R"([["td", 1, "<b>Zoë</b> & 'Ł'"], ["td", 1, ""], ["td", 1, "2147483647"], ["td", 1, "zwei\nZeilen"]])",
        R"([["td", 4, "Gruppe : 1"]])",
        R"([["td", 1, ""], ["td", 1, "31.12.1899"], ["td", 1, ""], ["td", 1, ""]])",
        R"([["td", 1, ""], ["td", 1, "01.03.1900"], ["td", 1, ""], ["td", 1, ""]])",
        R"([["td", 1, ""], ["td", 1, "01.01.1900"], ["td", 1, ""], ["td", 1, ""]])",
        R"([["td", 1, ""], ["td", 1, ""], ["td", 1, ""], ["td", 1, ""]])",
    };
    EXPECT_EQ(got, expected);
    // RenderHtml returns the page text, so the raw entity escaping of the title can be checked
    // beyond what the parser reports.
    const std::string page = RenderHtml(SampleView());
    EXPECT_NE(page.find("<title>Schüler &lt;5a&gt; &amp; &quot;Freunde&quot;</title>"), std::string::npos);
}

// The title is plain text on one line, and no control character reaches the page, neither from the title nor
// from a cell.
TEST(HtmlWriter, TitleIsPlainTextAndControlCharactersStayOut) {
    struct Case {
        std::string Title;
        std::string Shown; // the <title> as a browser reads it, with the tags found inside it
    };
    // The tags in the second title are escaped, so the parser finds none inside the title. CR LF
    // and a tab become single spaces while the other control bytes vanish. A title that is empty,
    // before or after removing them, gives Liste.
    const Case cases[] = {
        {"Leistungen – Schmidt, Marie", R"("Leistungen – Schmidt, Marie" [])"},
        {"<b>Noten</b> 5a</title><script>", R"("<b>Noten</b> 5a</title><script>" [])"},
        {"Zeile 1\r\nZeile 2\tEnde\x07\x1B\x7F\xC2\x9F", R"("Zeile 1 Zeile 2 Ende" [])"},
        {"", R"("Liste" [])"},
        {"\x01\x02", R"("Liste" [])"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        TExportTable table;
        table.Title = c.Title;
        // The cell keeps its newline, turns its tab into a space and loses the other control
        // bytes, giving ab cd, newline, e.
        table.Columns = {{"Bemerkung\x01", 100, TExportColumn::TAlign::Left}};
        table.Rows.push_back({false,
                              0,
                              "",
                              {TExportCell::FromText("a\x01"
                                                     "b\x1F\tc\x7F\xC2\x80"
                                                     "d\ne")}});
        table.Rows.push_back({true, 0, "Klasse\x0B : 5a", {}});
        const std::string file = dir.File("liste.html");
        WriteHtml(table, file);
        std::istringstream lines(ReadBack("read_html.py", file));
        std::vector<std::string> got;
        for (std::string line; std::getline(lines, line);) {
            got.push_back(line);
        }
        const std::vector<std::string> expected = {
            "doctype DOCTYPE html",       "charset utf-8",
            "title " + c.Shown,           R"([["th", 1, "Bemerkung"]])",
            R"([["td", 1, "ab cd\ne"]])", R"([["td", 1, "Klasse : 5a"]])",
        };
        EXPECT_EQ(got, expected) << Json(c.Title);
        const std::string page = RenderHtml(table);
        // Only a newline may sit below 0x20, 0x7F is barred, and a 0xC2 byte followed by a byte
        // below 0xA0 counts as a control character too.
        for (std::size_t i = 0; i < page.size(); ++i) {
            const auto byte = static_cast<unsigned char>(page[i]);
            const bool c1 = byte == 0xC2 && i + 1 < page.size() && static_cast<unsigned char>(page[i + 1]) < 0xA0;
            EXPECT_TRUE((byte >= 0x20 && byte != 0x7F && !c1) || byte == '\n')
                << "byte " << i << " of " << Json(c.Title);
        }
    }
}

} // namespace
