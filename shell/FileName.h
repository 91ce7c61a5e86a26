#pragma once

#include <QString>

#include <string>
#include <string_view>

// File names between the file system (bytes) and the screen (QString). A name is mostly UTF-8, but a file may
// bear any bytes: a byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte, which no valid
// name holds, and goes back to that byte. So every name round-trips, also one that QFile::decodeName would turn
// into U+FFFD for good; valid UTF-8 reads exactly as there.
QString DecodeFileName(std::string_view bytes);
std::string EncodeFileName(const QString& name);

// Whether the name stands for something that exists (a symbolic link counts by where it points).
bool FileNameExists(const QString& name);
// The absolute form of a name given relative to the working folder, without touching the file.
QString AbsoluteFileName(const QString& name);
