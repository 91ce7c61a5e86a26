/*
 * Builds a BIFF8 workbook stream from a TExportTable and stores it as the "Workbook" stream of a
 * compound file. BuildWorkbookStream first collects every text into a shared string table. It then
 * writes the globals substream (fonts, the date format, cell formats, one BOUNDSHEET per sheet,
 * the string table) and one worksheet substream per block of up to kXlsDataRowsPerSheet rows, each
 * beginning with the header row. The BOUNDSHEET offsets start as placeholders and are patched once
 * each sheet's position is known. WriteXls hands the finished bytes to libgsf, which is loaded on
 * first use, and every failure surfaces as an EExportError.
 */
#include "XlsWriter.h"

#include "ExportErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// Record types of the workbook stream.
enum : std::uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kInterfaceHdr = 0x00E1,
    kMms = 0x00C1,
    kInterfaceEnd = 0x00E2,
    kWriteAccess = 0x005C,
    kCodePage = 0x0042,
    kDsf = 0x0161,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kPrecision = 0x000E,
    kBookBool = 0x00DA,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kUsesElfs = 0x0160,
    kBoundSheet = 0x0085,
    kCountry = 0x008C,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kPane = 0x0041,
    kColInfo = 0x007D,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
};

// This is the most content one record may carry. Only WriteSst can produce more, and it splits the
// excess into CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;
// Columns past this count are dropped in BuildWorkbookStream, together with their header, cells
// and width.
constexpr std::size_t kMaxColumns = 256;
constexpr std::size_t kMaxCellText = 32767;
// This index names the custom number format written in the FORMAT record and used again by the
// date XF, so both places must agree.
constexpr std::uint16_t kDateFormat = 164;

// Cell formats (XF indexes): 0..14 style formats, then ours.
constexpr std::uint16_t kXfDefault = 15;
// These indexes count XF records in the order they are written: 15 style XFs (0 to 14), then
// default, bold and date. Reordering the Xf calls shifts them.
constexpr std::uint16_t kXfBold = 16;
constexpr std::uint16_t kXfDate = 17;

// A little-endian byte buffer: U16(0x0809) appends 09 08, and U32 writes its low half first. Both
// records and their contents are built with it.
class TBytes {
public:
    void U8(unsigned v) { Data.push_back(static_cast<unsigned char>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v) {
        unsigned char raw[8];
        std::memcpy(raw, &v, 8); // IEEE 754 little-endian, as the format stores it
        Data.insert(Data.end(), raw, raw + 8);
    }
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        Data.insert(Data.end(), b, b + n);
    }
    std::vector<unsigned char> Data;
};

// Decodes UTF-8 to UTF-16 code units and rejects nothing. A byte that starts no complete sequence,
// such as a stray continuation byte or a lead byte whose sequence would run past the end, becomes
// U+FFFD and advances one byte. Code points from U+10000 become surrogate pairs: U+1F600 minus
// 0x10000 is 0xF600, which gives D83D DE00.
std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0xFFFD;
        int length = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            c = ((b & 0x1FU) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU);
            length = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            c = ((b & 0x0FU) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3FU) << 6) |
                (static_cast<unsigned char>(utf8[i + 2]) & 0x3FU);
            length = 3;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < utf8.size()) {
            c = ((b & 0x07U) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3FU) << 12) |
                ((static_cast<unsigned char>(utf8[i + 2]) & 0x3FU) << 6) |
                (static_cast<unsigned char>(utf8[i + 3]) & 0x3FU);
            length = 4;
        }
        i += static_cast<std::size_t>(length);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    if (out.size() > kMaxCellText) {
        out.resize(kMaxCellText); // the most a cell can hold
    }
    return out;
}

// BIFF8 strings hold either one byte per character, when every unit is at most 0xFF, or UTF-16.
// The flag byte written after the length tells readers which of the two follows.
bool NeedsHighBytes(const std::u16string& s) {
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
}

void AppendChars(TBytes& out, const std::u16string& s, std::size_t from, std::size_t count, bool high) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (high) {
            out.U16(s[i]);
        } else {
            // This branch is only reached when NeedsHighBytes was false, so the low byte is the
            // whole character.
            out.U8(s[i]);
        }
    }
}

// A string with a one-byte length (sheet and font names).
void ShortString(TBytes& out, const std::u16string& s) {
    const bool high = NeedsHighBytes(s);
    out.U8(static_cast<unsigned>(s.size()));
    out.U8(high ? 1 : 0);
    AppendChars(out, s, 0, s.size(), high);
}

// A string with a two-byte length (formats, write access).
void LongString(TBytes& out, const std::u16string& s) {
    const bool high = NeedsHighBytes(s);
    out.U16(static_cast<unsigned>(s.size()));
    out.U8(high ? 1 : 0);
    AppendChars(out, s, 0, s.size(), high);
}

// The name of sheet `index` (from 0) of `count`, as the workbook's tab shows it: the list's title within what the
// format allows (1 to 31 characters; none of : \ / ? * [ ]; no control characters; no apostrophe at either end),
// further sheets numbered " (2)", " (3)" ...; "Tabelle1", "Tabelle2" ... when the title leaves nothing.
std::u16string SheetName(const std::string& title, std::size_t index) {
    constexpr std::size_t kMaxSheetName = 31;
    std::u16string name;
    for (const char16_t c : Utf16(title)) {
        // C0 and C1 controls become blanks, colons and slashes become dashes, brackets become
        // parentheses, and ? and * are dropped. For example, "Kunden [A/B]" becomes "Kunden
        // (A-B)".
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            name += u' ';
        } else if (c == u':' || c == u'/' || c == u'\\') {
            name += u'-';
        } else if (c == u'[') {
            name += u'(';
        } else if (c == u']') {
            name += u')';
        } else if (c != u'?' && c != u'*') {
            name += c;
        }
    }
    // Blanks collapsed, and none (nor apostrophes) at the ends.
    std::u16string clean;
    for (const char16_t c : name) {
        // A blank is kept only after a non-blank, so leading blanks vanish and runs of blanks
        // shrink to one. A single trailing blank can remain, and trim removes it.
        if (c != u' ' || (!clean.empty() && clean.back() != u' ')) {
            clean += c;
        }
    }
    const auto trim = [](std::u16string& text) {
        while (!text.empty() && (text.back() == u' ' || text.back() == u'\'')) {
            text.pop_back();
        }
        std::size_t lead = 0;
        while (lead < text.size() && (text[lead] == u' ' || text[lead] == u'\'')) {
            ++lead;
        }
        text.erase(0, lead);
    };
    trim(clean);
    if (clean.empty()) {
        // The fallback carries no " (n)" suffix because its own number already tells the sheets
        // apart.
        const std::string fallback = "Tabelle" + std::to_string(index + 1);
        return {fallback.begin(), fallback.end()};
    }
    std::u16string suffix;
    if (index > 0) {
        const std::string number = " (" + std::to_string(index + 1) + ")";
        suffix.assign(number.begin(), number.end());
    }
    // The suffix always fits whole, and the title is cut to what remains. Index 1 adds " (2)" and
    // leaves 27 characters; index 9 adds " (10)" and leaves 26.
    const std::size_t room = kMaxSheetName - suffix.size();
    if (clean.size() > room) {
        clean.resize(room);
        if (clean.back() >= 0xD800 && clean.back() < 0xDC00) {
            clean.pop_back(); // never half a character
        }
        // The cut can end on a blank or an apostrophe, and the name may not end with either.
        trim(clean);
    }
    return clean + suffix;
}

// Accumulates the whole stream. Record writes a 4-byte header (the type, then the content length
// as 16 bits) followed by the content, so Offset after a call is where the next record begins.
// Content longer than kMaxRecordData has to be split by the caller.
class TStreamWriter {
public:
    std::size_t Offset() const { return Stream.Data.size(); }
    void Record(std::uint16_t type, const TBytes& data) { Record(type, data.Data); }
    void Record(std::uint16_t type, const std::vector<unsigned char>& data) {
        Stream.U16(type);
        Stream.U16(static_cast<unsigned>(data.size()));
        Stream.Raw(data.data(), data.size());
    }
    void Empty(std::uint16_t type) { Record(type, std::vector<unsigned char>{}); }
    // Overwrites a 32-bit field already written, little-endian. It is used to fill in BOUNDSHEET
    // offsets once a sheet's position is known.
    void Patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            Stream.Data[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
        }
    }
    TBytes Stream;
};

// Kind 0x0005 opens the workbook globals and 0x0010 opens a worksheet; each substream is closed by
// its own EOF record.
void Bof(TStreamWriter& w, std::uint16_t kind) {
    TBytes b;
    b.U16(0x0600); // BIFF8
    b.U16(kind);
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x00000006);
    w.Record(kBof, b);
}

void Font(TStreamWriter& w, bool bold) {
    TBytes b;
    b.U16(200);          // 10 point, in twips
    b.U16(bold ? 1 : 0); // older readers take bold from here, newer ones from the weight below
    b.U16(0x7FFF);       // automatic colour
    b.U16(bold ? 700 : 400);
    b.U16(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    ShortString(b, u"Arial");
    w.Record(kFont, b);
}

// `style` selects a style XF, used for the 15 built-in ones, or a cell XF whose parent is XF 0.
// For a cell XF, `usedAttributes` marks what it sets itself: 0x08 the font (bold) and 0x04 the
// number format (date).
void Xf(TStreamWriter& w, std::uint16_t font, std::uint16_t format, bool style, std::uint8_t usedAttributes) {
    TBytes b;
    b.U16(font);
    b.U16(format);
    b.U16(style ? 0xFFF5 : 0x0001); // style: locked, style, no parent; cell: locked, parent "Normal"
    b.U8(0x20);                     // bottom aligned
    b.U8(0);
    b.U8(0);
    b.U8(usedAttributes);
    b.U32(0);
    b.U32(0);
    b.U16(0x20C0); // automatic pattern colours
    w.Record(kXf, b);
}

// Total counts every reference a LABELSST record will make, duplicates included. Unique holds each
// distinct string once, in first-seen order, and Index maps a string back to its position. Adding
// "A", "B", "A" returns 0, 1, 0 and leaves Total at 3 with two unique strings.
struct TSharedStrings {
    std::vector<std::u16string> Unique;
    std::unordered_map<std::u16string, std::uint32_t> Index;
    std::uint32_t Total = 0;

    std::uint32_t Add(std::u16string s) {
        ++Total;
        const auto found = Index.find(s);
        if (found != Index.end()) {
            return found->second;
        }
        const auto index = static_cast<std::uint32_t>(Unique.size());
        // The key is copied into Index before the string is moved into Unique. In the reverse
        // order the map would receive a moved-from string.
        Index.emplace(s, index);
        Unique.push_back(std::move(s));
        return index;
    }
};

// The shared string table, split into CONTINUE records where it outgrows one record, and its index.
void WriteSst(TStreamWriter& w, const TSharedStrings& sst) {
    // EXTSST groups strings into buckets of at least 8, with more per bucket when needed to stay
    // at 128 buckets or fewer. For example, 2000 strings give (2000 + 127) / 128 = 16 per bucket,
    // so 125 buckets.
    const std::size_t perBucket = std::max<std::size_t>(8, (sst.Unique.size() + 127) / 128);
    struct TBucket {
        std::uint32_t StreamOffset;
        std::uint16_t RecordOffset;
    };
    std::vector<TBucket> buckets;

    TBytes current;
    std::uint16_t type = kSst;
    // The content stays in `current` until flush writes it, so recordStart is the stream offset
    // the record being built will have.
    std::size_t recordStart = w.Offset();
    const auto flush = [&] {
        w.Record(type, current);
        current.Data.clear();
        // Every record after the first goes out as CONTINUE.
        type = kContinue;
        recordStart = w.Offset();
    };
    // The content starts with the total number of references, then the number of unique strings.
    current.U32(sst.Total);
    current.U32(static_cast<std::uint32_t>(sst.Unique.size()));
    for (std::size_t n = 0; n < sst.Unique.size(); ++n) {
        const std::u16string& s = sst.Unique[n];
        const bool high = NeedsHighBytes(s);
        const std::size_t charSize = high ? 2 : 1;
        // The string's header and its first character must share a record.
        if (current.Data.size() + 3 + (s.empty() ? 0 : charSize) > kMaxRecordData) {
            flush();
        }
        if (n % perBucket == 0) {
            // Bucket offsets point at the string's length field: the 4-byte record header plus
            // what `current` already holds. The same value is stored as a stream offset and as a
            // position within the record.
            const std::size_t inRecord = 4 + current.Data.size();
            buckets.push_back(
                {static_cast<std::uint32_t>(recordStart + inRecord), static_cast<std::uint16_t>(inRecord)});
        }
        current.U16(static_cast<unsigned>(s.size()));
        current.U8(high ? 1 : 0);
        std::size_t done = 0;
        while (done < s.size()) {
            // This is how many characters still fit; a string that fills the record continues in a
            // CONTINUE record. For example, a 5000-character UTF-16 string with 8000 bytes already
            // in the record after its header puts 112 characters there, 4111 in the next record
            // and 777 in a third. The header check above guarantees at least one character lands
            // in the first record.
            std::size_t room = (kMaxRecordData - current.Data.size()) / charSize;
            if (room == 0) {
                flush();
                current.U8(high ? 1 : 0); // a continued string restates its character width
                room = (kMaxRecordData - 1) / charSize;
            }
            const std::size_t count = std::min(room, s.size() - done);
            AppendChars(current, s, done, count, high);
            done += count;
        }
    }
    // The last, partly filled record is written here even when the table has no strings.
    flush();

    TBytes ext;
    // EXTSST holds the bucket size, then for each bucket its stream offset, its in-record offset
    // and a reserved zero.
    ext.U16(static_cast<unsigned>(perBucket));
    for (const TBucket& bucket : buckets) {
        ext.U32(bucket.StreamOffset);
        ext.U16(bucket.RecordOffset);
        ext.U16(0);
    }
    w.Record(kExtSst, ext);
}

// Marks a cell that gets no shared string: integers, nulls, dates written as numbers, and dates
// that have no text.
constexpr std::uint32_t kNoString = 0xFFFFFFFF;

// The workbook's serial number of a day count since 30 December 1899. The two agree from 1 March 1900 on;
// before, the workbook's calendar counts a 29 February 1900 that never was. Days it cannot show: none.
std::optional<double> ExcelSerial(double days) {
    // NaN, infinities, days below 2 and days from 2958466 on have no serial. Below day 61 the
    // serial is one less, to step over the phantom leap day: day 2 becomes 1 and day 60.5 becomes
    // 59.5, while day 61 stays 61.
    if (!std::isfinite(days) || days < 2.0 || days >= 2958466.0) {
        return std::nullopt;
    }
    return days < 61.0 ? days - 1.0 : days;
}

// Estimates how many characters the cell shows; the result only feeds the column widths.
std::size_t DisplayLength(const TExportCell& cell) {
    switch (cell.Kind) {
    case TExportCell::TKind::Text: {
        // Characters, not bytes; the longest line of a memo.
        std::size_t longest = 0;
        std::size_t line = 0;
        for (const char c : cell.Text) {
            if (c == '\n') {
                longest = std::max(longest, line);
                line = 0;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++line;
            }
        }
        return std::max(longest, line);
    }
    case TExportCell::TKind::Integer:
        // This is the digits plus a minus sign for negative values.
        return std::to_string(cell.Integer).size();
    case TExportCell::TKind::Date:
        // This is the length of dd.mm.yyyy.
        return 10;
    case TExportCell::TKind::Null:
        break;
    }
    return 0;
}

// Column widths in 1/256 of a character: what the screen showed, widened to the content, within reason.
std::vector<unsigned> ColumnWidths(const TExportTable& table, std::size_t columns) {
    // Each column starts from the larger of its caption length and its screen width at 7 pixels
    // per character (negative widths count as 0), then grows to its longest cell. For example,
    // "Name" at 150 px gives 21, and a 30-character cell raises that to 30. Adding 2, clamping to
    // 6 to 80 and multiplying by 256 gives 8192.
    std::vector<std::size_t> chars(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        chars[c] = std::max<std::size_t>(Utf16(table.Columns[c].Caption).size(),
                                         static_cast<std::size_t>(std::max(0, table.Columns[c].WidthPixels)) / 7);
    }
    for (const TExportRow& row : table.Rows) {
        // Group rows are measured only through their Cells; their GroupText does not affect the
        // widths.
        for (std::size_t c = 0; c < columns && c < row.Cells.size(); ++c) {
            chars[c] = std::max(chars[c], DisplayLength(row.Cells[c]));
        }
    }
    std::vector<unsigned> widths;
    for (const std::size_t n : chars) {
        widths.push_back(static_cast<unsigned>(std::clamp<std::size_t>(n + 2, 6, 80) * 256));
    }
    return widths;
}

} // namespace

std::vector<unsigned char> BuildWorkbookStream(const TExportTable& table) {
    const std::size_t columns = std::min(table.Columns.size(), kMaxColumns);
    const std::size_t dataRows = table.Rows.size();
    // This is a ceiling division with a minimum of one sheet, so an empty table still gets a sheet
    // with its header row.
    const std::size_t sheets = std::max<std::size_t>(1, (dataRows + kXlsDataRowsPerSheet - 1) / kXlsDataRowsPerSheet);

    // Shared strings first: the cells refer to them by index.
    TSharedStrings sst;
    std::vector<std::uint32_t> headerIndex;
    for (std::size_t c = 0; c < columns; ++c) {
        headerIndex.push_back(sst.Add(Utf16(table.Columns[c].Caption)));
    }
    std::vector<std::vector<std::uint32_t>> cellIndex(dataRows);
    for (std::size_t r = 0; r < dataRows; ++r) {
        const TExportRow& row = table.Rows[r];
        if (row.IsGroup) {
            // A group row keeps a single string, indented by four blanks per level (negative
            // levels count as 0). In the sheet loop it is written to column 0 only.
            cellIndex[r].push_back(
                sst.Add(Utf16(std::string(static_cast<std::size_t>(std::max(0, row.Level)) * 4, ' ') + row.GroupText)));
            continue;
        }
        // cellIndex[r] gets one entry per written cell, so its positions line up with c in the
        // sheet loop.
        for (std::size_t c = 0; c < columns && c < row.Cells.size(); ++c) {
            const TExportCell& cell = row.Cells[c];
            std::uint32_t index = kNoString;
            if (cell.Kind == TExportCell::TKind::Text) {
                index = sst.Add(Utf16(cell.Text));
            } else if (cell.Kind == TExportCell::TKind::Date && !ExcelSerial(cell.Date)) {
                // A date the workbook's calendar cannot hold is written as the text the grid shows.
                if (const std::string text = FormatGermanDate(cell.Date); !text.empty()) {
                    index = sst.Add(Utf16(text));
                }
            }
            cellIndex[r].push_back(index);
        }
    }
    // Every sheet repeats the header row.
    sst.Total += static_cast<std::uint32_t>((sheets - 1) * columns);

    TStreamWriter w;
    Bof(w, 0x0005);
    {
        TBytes b;
        b.U16(0x04B0);
        w.Record(kInterfaceHdr, b);
        TBytes mms;
        mms.U16(0);
        w.Record(kMms, mms);
        w.Empty(kInterfaceEnd);
        TBytes access;
        LongString(access, u"Notaro");
        // The WRITEACCESS content is padded with blanks to its fixed 112 bytes.
        access.Data.resize(112, ' ');
        w.Record(kWriteAccess, access);
        TBytes codePage;
        codePage.U16(0x04B0); // UTF-16
        w.Record(kCodePage, codePage);
        TBytes dsf;
        dsf.U16(0);
        w.Record(kDsf, dsf);
        TBytes window;
        window.U16(0x0168);
        window.U16(0x001E);
        window.U16(0x4000);
        window.U16(0x2800);
        window.U16(0x0038);
        window.U16(0);
        window.U16(0);
        window.U16(1);
        window.U16(0x0258);
        w.Record(kWindow1, window);
        TBytes dateMode;
        dateMode.U16(0); // dates count from 1900, as the file's day numbers do
        w.Record(kDateMode, dateMode);
        TBytes precision;
        precision.U16(1);
        w.Record(kPrecision, precision);
        TBytes bookBool;
        bookBool.U16(0);
        w.Record(kBookBool, bookBool);
    }
    for (int f = 0; f < 4; ++f) {
        Font(w, false);
    }
    Font(w, true); // font index 5: index 4 does not exist in this format
    {
        TBytes format;
        format.U16(kDateFormat);
        LongString(format, u"DD.MM.YYYY");
        w.Record(kFormat, format);
    }
    // The 15 built-in style XFs all use font 0 and the general format.
    for (int x = 0; x < 15; ++x) {
        Xf(w, 0, 0, true, 0xF4);
    }
    Xf(w, 0, 0, false, 0x00);           // 15 default
    Xf(w, 5, 0, false, 0x08);           // 16 bold: header and group rows
    Xf(w, 0, kDateFormat, false, 0x04); // 17 date
    {
        TBytes style;
        style.U16(0x8000); // built-in style on XF 0
        style.U8(0);       // "Normal"
        style.U8(0xFF);
        w.Record(kStyle, style);
        TBytes elfs;
        elfs.U16(1);
        w.Record(kUsesElfs, elfs);
    }
    std::vector<std::size_t> sheetOffsetFields;
    // Each sheet gets one BOUNDSHEET. The position of its offset field, just past the 4-byte
    // record header, is kept for patching.
    for (std::size_t s = 0; s < sheets; ++s) {
        TBytes sheet;
        sheetOffsetFields.push_back(w.Offset() + 4);
        sheet.U32(0); // stream offset of the sheet, patched below
        sheet.U8(0);  // visible
        sheet.U8(0);  // worksheet
        ShortString(sheet, SheetName(table.Title, s));
        w.Record(kBoundSheet, sheet);
    }
    {
        TBytes country;
        country.U16(49);
        country.U16(49);
        w.Record(kCountry, country);
    }
    // The string table follows all BOUNDSHEET records, and the globals then end with EOF before
    // the first sheet.
    WriteSst(w, sst);
    w.Empty(kEof);

    const std::vector<unsigned> widths = ColumnWidths(table, columns);
    for (std::size_t s = 0; s < sheets; ++s) {
        // The sheet's BOF starts at this offset, so its BOUNDSHEET now receives it.
        w.Patch32(sheetOffsetFields[s], static_cast<std::uint32_t>(w.Offset()));
        // The sheet's data rows form the half-open range [first, last). Row r maps to sheet row r
        // - first + 1, because row 0 holds the header.
        const std::size_t first = s * kXlsDataRowsPerSheet;
        const std::size_t last = std::min(dataRows, first + kXlsDataRowsPerSheet);
        Bof(w, 0x0010);
        {
            TBytes dim;
            dim.U32(0);
            // The row bound is one past the last used row: three data rows plus the header give 4.
            // The column bound likewise runs to `columns`.
            dim.U32(static_cast<std::uint32_t>(last - first + 1));
            dim.U16(0);
            dim.U16(static_cast<unsigned>(columns));
            dim.U16(0);
            w.Record(kDimensions, dim);
            TBytes window;
            // Grid lines, headers, zeros, outline; the first sheet selected; the header row frozen.
            window.U16((s == 0 ? 0x0600 : 0x0000) | 0x00B6 | 0x0108);
            window.U16(0);
            window.U16(0);
            window.U32(0x40);
            window.U16(0);
            window.U16(0);
            window.U32(0);
            w.Record(kWindow2, window);
            TBytes pane;
            pane.U16(0);
            // The split lies after one row and no columns, and the lower pane begins at row 1.
            pane.U16(1);
            pane.U16(1);
            pane.U16(0);
            pane.U8(2);
            pane.U8(0);
            w.Record(kPane, pane);
        }
        // Every column gets its computed width and the default XF.
        for (std::size_t c = 0; c < columns; ++c) {
            TBytes info;
            info.U16(static_cast<unsigned>(c));
            info.U16(static_cast<unsigned>(c));
            info.U16(widths[c]);
            info.U16(kXfDefault);
            info.U16(0);
            info.U16(0);
            w.Record(kColInfo, info);
        }
        // LABELSST refers to a shared string by its index, while NUMBER holds an IEEE double in
        // place.
        const auto label = [&](std::size_t row, std::size_t col, std::uint16_t xf, std::uint32_t index) {
            TBytes b;
            b.U16(static_cast<unsigned>(row));
            b.U16(static_cast<unsigned>(col));
            b.U16(xf);
            b.U32(index);
            w.Record(kLabelSst, b);
        };
        const auto number = [&](std::size_t row, std::size_t col, std::uint16_t xf, double value) {
            TBytes b;
            b.U16(static_cast<unsigned>(row));
            b.U16(static_cast<unsigned>(col));
            b.U16(xf);
            b.F64(value);
            w.Record(kNumber, b);
        };
        for (std::size_t c = 0; c < columns; ++c) {
            label(0, c, kXfBold, headerIndex[c]);
        }
        for (std::size_t r = first; r < last; ++r) {
            const std::size_t sheetRow = r - first + 1;
            const TExportRow& row = table.Rows[r];
            if (row.IsGroup) {
                // Group text goes only into column 0, in bold like the header.
                label(sheetRow, 0, kXfBold, cellIndex[r][0]);
                continue;
            }
            for (std::size_t c = 0; c < columns && c < row.Cells.size(); ++c) {
                const TExportCell& cell = row.Cells[c];
                switch (cell.Kind) {
                case TExportCell::TKind::Text:
                    label(sheetRow, c, kXfDefault, cellIndex[r][c]);
                    break;
                case TExportCell::TKind::Integer:
                    number(sheetRow, c, kXfDefault, static_cast<double>(cell.Integer));
                    break;
                case TExportCell::TKind::Date:
                    // A date with a serial becomes a number in the DD.MM.YYYY format. Otherwise it
                    // is written as its German text, or no record is written when there is no
                    // text.
                    if (const auto serial = ExcelSerial(cell.Date)) {
                        number(sheetRow, c, kXfDate, *serial);
                    } else if (cellIndex[r][c] != kNoString) {
                        label(sheetRow, c, kXfDefault, cellIndex[r][c]);
                    }
                    break;
                // No record is written, so the cell stays empty.
                case TExportCell::TKind::Null:
                    break;
                }
            }
        }
        w.Empty(kEof);
    }
    // Streams below 4096 bytes would go into the compound file's mini stream, which some readers of
    // workbooks refuse; pad small workbooks instead.
    if (w.Stream.Data.size() < 4096) {
        w.Stream.Data.resize(4096, 0);
    }
    return std::move(w.Stream.Data);
}

namespace {

// libgsf is opened the first time a workbook is written, not when the program starts: with GLib and libxml2 it
// brings a dozen libraries that every start would otherwise wait for.
struct TGsf {
    // These entry points are resolved by name at run time, so the program does not link libgsf
    // itself.
    GsfOutput* (*OutputStdioNew)(const char* fileName, GError** error);
    GsfOutfile* (*OutfileMsoleNew)(GsfOutput* sink);
    GsfOutput* (*OutfileNewChild)(GsfOutfile* parent, const char* name, gboolean isDirectory);
    gboolean (*OutputWrite)(GsfOutput* output, size_t count, const guint8* data);
    gboolean (*OutputClose)(GsfOutput* output);
    void (*ObjectUnref)(gpointer object);
    void (*ErrorFree)(GError* error);
};

// Casts the dlsym result to the pointer's type. A missing symbol aborts loading with the XLS write
// error.
template <class F> void Resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (function == nullptr) {
        throw EExportError(kFehlerBeimSchreibenXls);
    }
}

const TGsf& Gsf() {
    // The static is initialised once, on the first call. If the lambda throws, it stays
    // uninitialised and the next export tries to load again.
    static const TGsf api = [] {
        // RTLD_NOW resolves all symbols when the library is opened, so a broken library fails here
        // and not in the middle of a write.
        void* library = ::dlopen("libgsf-1.so.114", RTLD_NOW | RTLD_LOCAL); // kept open for later exports
        if (library == nullptr) {
            throw EExportError(kFehlerBeimSchreibenXls);
        }
        TGsf loaded{};
        Resolve(library, "gsf_output_stdio_new", loaded.OutputStdioNew);
        Resolve(library, "gsf_outfile_msole_new", loaded.OutfileMsoleNew);
        Resolve(library, "gsf_outfile_new_child", loaded.OutfileNewChild);
        Resolve(library, "gsf_output_write", loaded.OutputWrite);
        Resolve(library, "gsf_output_close", loaded.OutputClose);
        Resolve(library, "g_object_unref", loaded.ObjectUnref);
        Resolve(library, "g_error_free", loaded.ErrorFree);
        return loaded;
    }();
    return api;
}

} // namespace

void WriteXls(const TExportTable& table, const std::string& fileName) {
    // The stream is built before libgsf is loaded or the file is opened, so a failure while
    // building touches neither.
    const std::vector<unsigned char> workbook = BuildWorkbookStream(table);
    const TGsf& gsf = Gsf();

    GError* error = nullptr;
    // libgsf writes to a temporary file beside the target and renames it when closed.
    GsfOutput* sink = gsf.OutputStdioNew(fileName.c_str(), &error);
    // Only the error object is freed; the caller gets the generic error that the file was not
    // created.
    if (sink == nullptr) {
        if (error != nullptr) {
            gsf.ErrorFree(error);
        }
        throw EExportError(kExportDateiNichtErzeugt);
    }
    GsfOutfile* compound = gsf.OutfileMsoleNew(sink);
    gsf.ObjectUnref(sink);
    GsfOutput* stream = gsf.OutfileNewChild(compound, "Workbook", FALSE);
    bool ok = stream != nullptr;
    if (ok) {
        ok = gsf.OutputWrite(stream, workbook.size(), workbook.data()) != FALSE;
        // The close comes before "&& ok", so it still runs after a failed write.
        ok = gsf.OutputClose(stream) != FALSE && ok;
        gsf.ObjectUnref(stream);
    }
    // The compound file is an output itself (GsfOutfile derives from GsfOutput).
    ok = gsf.OutputClose(reinterpret_cast<GsfOutput*>(compound)) != FALSE && ok;
    gsf.ObjectUnref(compound);
    if (!ok) {
        throw EExportError(kFehlerBeimSchreibenXls);
    }
}
