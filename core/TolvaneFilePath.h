#pragma once

#include "TolvaneClasses.h"

#include <functional>
#include <string>
#include <string_view>

// The parts of the registry a value can be read from.
enum class TTolvaneRootKey { CurrentUser, LocalMachine };

// Reads the string value `name` of `key` under the root key; empty when the key or the value is missing.
using TTolvaneRegStringReader =
    std::function<std::string(TTolvaneRootKey rootKey, const std::string& key, const std::string& name)>;

// Operations on file paths in Windows form (backslash separators, drive letters, \\server\share roots). Combine
// also joins a folder in POSIX form, such as a folder read from the settings on Linux, with a slash.
class TTolvaneFilePath : public TTolvaneStaticClass {
public:
    // The path with exactly one backslash at its end; the empty path gives a single backslash.
    static std::string AddBackslash(std::string_view path);
    // The path without its last character when that is a backslash.
    static std::string RemoveBackslash(std::string_view path);
    // "C:" for a path with a drive, "\\server\share" for a UNC path, else empty.
    static std::string GetRoot(std::string_view path);
    static bool HasRoot(std::string_view path) { return !GetRoot(path).empty(); }
    // After trimming blanks: starts with two backslashes, or a drive followed by ":\".
    static bool IsAbsolute(std::string_view path);
    // `rel` appended to `base` with one separator between them; `rel` alone when it has a root of its own. The
    // separator is the backslash, unless `base` is in POSIX form (slashes and no backslash).
    static std::string Combine(std::string_view base, std::string_view rel);

    // A string value from the registry, `defaultValue` when it is missing or empty. The registry belongs to the
    // platform, so the shell plugs in the reader; without one every value reads as missing.
    static std::string ReadRegString(TTolvaneRootKey rootKey, const std::string& key, const std::string& name,
                                     const std::string& defaultValue);
    // An empty function removes the reader.
    static void SetRegStringReader(TTolvaneRegStringReader reader);
};
