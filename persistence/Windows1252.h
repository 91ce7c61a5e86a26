#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 code page of the data file's texts, and its letter case.
//
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 control characters of the
// same value, as Windows does, so that every byte of a file survives the way to the screen and back.

// The Unicode character of one byte.
char32_t AnsiCharToUnicode(unsigned char byte) noexcept;

// The byte of a Unicode character, or -1 when Windows-1252 cannot hold it.
int UnicodeToAnsiChar(char32_t character) noexcept;

// Windows-1252 bytes as UTF-8.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 as Windows-1252 bytes; nothing when the text holds a character the code page cannot hold or is not
// valid UTF-8. When `offending` is given it receives the first such character (U+FFFD for broken UTF-8).
std::optional<std::string> Utf8ToAnsi(std::string_view utf8, char32_t* offending = nullptr);

// Upper and lower case as the Windows ANSI functions do it for this code page: umlauts, accented letters,
// Š/š, Œ/œ, Ž/ž and Ÿ/ÿ change; ß, µ and everything that is no letter stay.
unsigned char AnsiUpperChar(unsigned char byte) noexcept;
unsigned char AnsiLowerChar(unsigned char byte) noexcept;
std::string AnsiUpperCase(std::string_view ansi);
std::string AnsiLowerCase(std::string_view ansi);
