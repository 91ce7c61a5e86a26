#pragma once

#include <cstdint>
#include <string>

// What a file on disk is at one moment: which file it is (device and inode), how big, and when its content was
// last written, to the nanosecond. Two stamps of one path differ when someone wrote, replaced or removed the file
// in between, so a program that keeps the stamp of the file it read can tell before it writes whether it would
// overwrite someone else's changes.
struct TTolvaneFileStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;

    // The stamp of the file `path` names, through symbolic links; Exists is false when it cannot be looked at.
    static TTolvaneFileStamp Of(const std::string& path);

    bool operator==(const TTolvaneFileStamp&) const = default;
};
