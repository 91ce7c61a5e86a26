/*
 * Fills a stamp from stat(), which follows symbolic links; an empty path or any failing stat gives
 * the default stamp with Exists false and every number zero, so a missing file and an unreadable
 * one compare equal.
 */
#include "TolvaneFileStamp.h"

#include <sys/stat.h>

TTolvaneFileStamp TTolvaneFileStamp::Of(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return {};
    }
    TTolvaneFileStamp stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<std::uint64_t>(status.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.Size = static_cast<std::int64_t>(status.st_size);
    stamp.ModifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    stamp.ModifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return stamp;
}
