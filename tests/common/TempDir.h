/*
 * Gives each test a private folder made by mkdtemp and removes it with all its contents when the
 * TempDir goes, plus helpers that read or overwrite a whole file as raw bytes. Path is set once in
 * the constructor; File only builds a name inside it and creates nothing.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

// A fresh temporary folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "notaro-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern string becomes the
        // folder's name; a failure throws instead of leaving Path empty.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        Path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may leave the folder read-only, as chmod 0555 does; owner rights come back first
        // so remove_all can delete the entries, and errors are swallowed so the destructor never
        // throws.
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (Path / name).string(); }
    // Names of everything in the folder.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path Path;
};

inline std::vector<unsigned char> ReadFileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& fileName, const std::vector<unsigned char>& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
