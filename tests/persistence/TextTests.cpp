/*
 * Checks that AnsiString keeps byte strings of any length unchanged through copy, move and
 * assignment from its own bytes. It then checks the Windows-1252 conversions: all 256 bytes
 * survive the trip to UTF-8 and back, chosen bytes map to their code points and back, text outside
 * the code page is refused with the offending character reported, and upper and lower case follow
 * the expected bytes.
 */
#include "persistence/AnsiString.h"
#include "persistence/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiString, KeepsBytesInlineAndOnTheHeapAlike) {
    // The lengths are zero, one, three values around 16 (the object size asserted below) and one
    // long value, so both short and long contents are tried.
    for (const std::size_t length : {0, 1, 15, 16, 17, 300}) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) {
            // i % 128 keeps every byte in 0x80..0xFF and wraps for the long case, e.g. i = 129
            // gives 0x81.
            bytes += static_cast<char>(0x80 + i % 128); // high bytes survive
        }
        AnsiString text(bytes);
        EXPECT_EQ(text.size(), length);
        EXPECT_EQ(text.str(), bytes);
        AnsiString copy = text;
        AnsiString moved = std::move(text);
        EXPECT_EQ(copy, moved);
        EXPECT_TRUE(text.empty()); // NOLINT(bugprone-use-after-move): moved-from is empty by design
        copy = "kurz";
        EXPECT_EQ(copy, "kurz");
        // The view points into moved's own buffer, so the assignment must read it before it
        // releases that buffer; for length 17, substr(8) leaves 9 bytes.
        moved = moved.view().substr(length / 2); // from its own bytes
        EXPECT_EQ(moved.str(), bytes.substr(length / 2));
    }
    static_assert(sizeof(AnsiString) == 16);
}

TEST(Windows1252, EveryByteSurvivesTheWayToUnicodeAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const auto back = Utf8ToAnsi(AnsiToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Windows1252, MapsTheCodePageAndRefusesWhatItCannotHold) {
    struct Case {
        unsigned char Byte;
        char32_t Unicode;
    };
    // 0x81 and 0xA0 expect the code point equal to the byte, so both directions must hold for them
    // as for letters.
    const Case cases[] = {{0x80, U'€'}, {0x81, 0x81}, {0x84, U'„'}, {0x8A, U'Š'}, {0x9F, U'Ÿ'},
                          {0xC4, U'Ä'}, {0xDF, U'ß'}, {0xA0, 0xA0}, {'A', U'A'}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiCharToUnicode(c.Byte), c.Unicode) << int(c.Byte);
        EXPECT_EQ(UnicodeToAnsiChar(c.Unicode), c.Byte) << int(c.Byte);
    }
    char32_t offending = 0;
    EXPECT_FALSE(Utf8ToAnsi("Łukasz", &offending).has_value());
    EXPECT_EQ(offending, U'Ł');
    // A lone lead byte is invalid UTF-8 and is reported as U+FFFD.
    EXPECT_FALSE(Utf8ToAnsi("\xC3", &offending).has_value()) << "broken UTF-8";
    EXPECT_EQ(offending, 0xFFFDU);
    // The literal is split because a hex escape swallows every following hex digit, and "e" would
    // otherwise join "\xDF".
    EXPECT_EQ(Utf8ToAnsi("Grüße €").value(), "Gr\xFC\xDF"
                                             "e \x80");
}

TEST(Windows1252, LetterCaseFollowsTheAnsiFunctions) {
    // Bytes that appear unchanged on both sides must be left alone by the case functions, while z
    // and Z check the ASCII range.
    EXPECT_EQ(AnsiUpperCase("\xE4\xF6\xFC\xDF\x9A\x9C\x9E\xFF\xB5\xF7\xE9z"),
              "\xC4\xD6\xDC\xDF\x8A\x8C\x8E\x9F\xB5\xF7\xC9Z");
    EXPECT_EQ(AnsiLowerCase("\xC4\xD6\xDC\xDF\x8A\x8C\x8E\x9F\xD7\xC9Z"), "\xE4\xF6\xFC\xDF\x9A\x9C\x9E\xFF\xD7\xE9z");
}

} // namespace
