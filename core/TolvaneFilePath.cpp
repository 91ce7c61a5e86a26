/*
 * Implements the path helpers on string views. The private separator helpers serve both the
 * backslash methods and Combine, which picks a slash or a backslash from its base. The registry
 * reader lives in one function-local static, so a reader set through SetRegStringReader is the one
 * every later ReadRegString call uses.
 */
#include "TolvaneFilePath.h"

#include "TolvaneUtils.h"

namespace {

// Built on first call, so setting or reading the reader works whatever order the statics of other
// files are initialised in.
TTolvaneRegStringReader& RegStringReader() {
    static TTolvaneRegStringReader reader;
    return reader;
}

// Windows paths use backslashes; a base that has slashes and no backslash at all is a POSIX path.
char SeparatorOf(std::string_view base) {
    // "/home/u" and "C:/data" give '/'; "a/b\c" and "data", which has no separator at all, give
    // '\'.
    const bool posix = base.find('/') != std::string_view::npos && base.find('\\') == std::string_view::npos;
    return posix ? '/' : '\\';
}

std::string AddSeparator(std::string_view path, char separator) {
    std::string result(path);
    // Adds at most one separator: "" gives "\", and "C:\x\" comes back unchanged.
    if (result.empty() || result.back() != separator) {
        result += separator;
    }
    return result;
}

std::string RemoveSeparator(std::string_view path, char separator) {
    // Takes off a single separator only: "a\\" gives "a\".
    if (!path.empty() && path.back() == separator) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

} // namespace

std::string TTolvaneFilePath::AddBackslash(std::string_view path) {
    return AddSeparator(path, '\\');
}

std::string TTolvaneFilePath::RemoveBackslash(std::string_view path) {
    return RemoveSeparator(path, '\\');
}

std::string TTolvaneFilePath::GetRoot(std::string_view path) {
    // Any character before ':' counts as a drive, so "C:\x" and "C:" both give "C:".
    if (path.size() >= 2 && path[1] == ':') {
        return std::string(path.substr(0, 2));
    }
    if (path.starts_with("\\\\")) {
        // Server and share: up to the second backslash after the leading two.
        const std::size_t afterServer = path.find('\\', 2);
        // For "\\srv\share\dir" the backslashes after "srv" and "share" lie at 5 and 11, so the
        // root is the first 11 characters, "\\srv\share".
        if (afterServer != std::string_view::npos) {
            const std::size_t afterShare = path.find('\\', afterServer + 1);
            if (afterShare != std::string_view::npos) {
                return std::string(path.substr(0, afterShare));
            }
        }
        // Without a backslash after the share, the whole path is the root, less one trailing
        // backslash: "\\srv\" gives "\\srv".
        return RemoveBackslash(path);
    }
    return {};
}

bool TTolvaneFilePath::IsAbsolute(std::string_view path) {
    const std::string trimmed = Trim(path);
    // A drive alone is not enough: "C:foo" and "C:/x" have a root but are not absolute.
    return trimmed.starts_with("\\\\") || (trimmed.size() >= 3 && trimmed[1] == ':' && trimmed[2] == '\\');
}

std::string TTolvaneFilePath::Combine(std::string_view base, std::string_view rel) {
    if (base.empty()) {
        return std::string(rel);
    }
    if (rel.empty()) {
        return std::string(base);
    }
    // A rooted `rel` replaces the base: Combine("C:\a", "D:b") gives "D:b".
    if (HasRoot(rel)) {
        return std::string(rel);
    }
    const char separator = SeparatorOf(base);
    // The base loses its trailing separator so that only one remains: "C:\a\" and "\b" give
    // "C:\a\b".
    if (rel.front() == separator) {
        return RemoveSeparator(base, separator) + std::string(rel);
    }
    // Combine("/home/u", "cfg") gives "/home/u/cfg".
    return AddSeparator(base, separator) + std::string(rel);
}

std::string TTolvaneFilePath::ReadRegString(TTolvaneRootKey rootKey, const std::string& key, const std::string& name,
                                            const std::string& defaultValue) {
    const TTolvaneRegStringReader& reader = RegStringReader();
    // An empty std::function tests false, so without a reader the empty string goes to IfEmpty and
    // `defaultValue` is what the caller gets.
    return IfEmpty(reader ? reader(rootKey, key, name) : std::string(), defaultValue);
}

void TTolvaneFilePath::SetRegStringReader(TTolvaneRegStringReader reader) {
    RegStringReader() = std::move(reader);
}
