#include "TolvaneLockFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file without readable content is being written by the process that makes it, for a moment; once it is
// older than this it was left half-written and counts as stale.
constexpr std::time_t kUnreadableGraceSeconds = 10;
constexpr std::size_t kMaxLockSize = 4096;

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string UserName() {
    std::string buffer(4096, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool ProcessAlive(std::int64_t pid) {
    if (pid <= 0 || pid > INT_MAX) {
        return false;
    }
    // EPERM: it exists, it only belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The content of a regular lock file, at most a few kilobytes; nothing for anything else, so that a FIFO put in
// its place cannot block the reader.
std::optional<std::string> ReadLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char chunk[512];
        ssize_t got = 0;
        while (text.size() < kMaxLockSize && (got = ::read(fd, chunk, sizeof chunk)) > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

std::optional<TTolvaneLockOwner> Parse(const std::string& text) {
    TTolvaneLockOwner owner;
    bool pidRead = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "user") {
            owner.User = value;
        } else if (key == "host") {
            owner.Host = value;
        } else if (key == "since") {
            owner.Since = value;
        } else if (key == "pid") {
            try {
                std::size_t used = 0;
                owner.Pid = std::stoll(value, &used);
                pidRead = used == value.size();
            } catch (const std::exception&) {
                pidRead = false;
            }
        }
    }
    if (!pidRead || owner.Host.empty()) {
        return std::nullopt;
    }
    return owner;
}

std::string Content() {
    return "Notaro\nuser=" + UserName() + "\nhost=" + HostName() + "\npid=" + std::to_string(::getpid()) +
           "\nsince=" + LocalTimeNow() + "\n";
}

bool IsOurs(const std::optional<TTolvaneLockOwner>& owner) {
    return owner && owner->Pid == ::getpid() && owner->Host == HostName();
}

// Creates `path`, which must not exist yet, with `content`; on failure nothing is left behind.
bool WriteNew(const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        written += static_cast<std::size_t>(put);
    }
    const bool complete = ::close(fd) == 0 && written == content.size();
    if (!complete) {
        ::unlink(path.c_str());
    }
    return complete;
}

} // namespace

TTolvaneLockFile::~TTolvaneLockFile() {
    Release();
}

std::string TTolvaneLockFile::PathFor(const std::string& dataFile) {
    const std::filesystem::path data(dataFile);
    return (data.parent_path() / (".~lock." + data.filename().string() + "#")).string();
}

TTolvaneLockInfo TTolvaneLockFile::Inspect(const std::string& dataFile) {
    const std::string path = PathFor(dataFile);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        // Missing, or a folder that cannot be looked into: nothing to go by.
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        return {TTolvaneLockState::Foreign, std::nullopt}; // not ours to judge, never ours to remove
    }
    const std::optional<std::string> text = ReadLock(path);
    std::optional<TTolvaneLockOwner> owner = text ? Parse(*text) : std::nullopt;
    if (!owner) {
        const bool old = std::time(nullptr) - status.st_mtim.tv_sec > kUnreadableGraceSeconds;
        return {old ? TTolvaneLockState::Stale : TTolvaneLockState::Foreign, std::nullopt};
    }
    TTolvaneLockState state = TTolvaneLockState::Foreign;
    if (owner->Host == HostName()) {
        if (owner->Pid == ::getpid()) {
            state = TTolvaneLockState::Ours;
        } else if (!ProcessAlive(owner->Pid)) {
            state = TTolvaneLockState::Stale;
        }
    }
    return {state, std::move(owner)};
}

bool TTolvaneLockFile::Acquire(const std::string& dataFile) {
    if (FHeld && dataFile == FDataFile) {
        return true;
    }
    Release();
    const TTolvaneLockState state = Inspect(dataFile).State;
    if (state == TTolvaneLockState::Foreign) {
        return false;
    }
    const std::string path = PathFor(dataFile);
    bool made = state == TTolvaneLockState::Ours;
    if (!made) {
        // The lock appears complete or not at all: written under a name of this process, then linked (or, when
        // stale, renamed) to its place. Linking fails when another process was quicker.
        const std::string content = Content();
        const std::string temporary = path + '.' + std::to_string(::getpid());
        if (WriteNew(temporary, content)) {
            if (state == TTolvaneLockState::Stale) {
                made = ::rename(temporary.c_str(), path.c_str()) == 0;
            } else if (::link(temporary.c_str(), path.c_str()) == 0) {
                made = true;
            } else if (errno != EEXIST) {
                made = WriteNew(path, content); // a file system without hard links
            }
            ::unlink(temporary.c_str());
        } else if (state == TTolvaneLockState::None) {
            made = WriteNew(path, content);
        }
    }
    if (made) {
        FDataFile = dataFile;
        FHeld = true;
    }
    return made;
}

void TTolvaneLockFile::Release() {
    if (!FHeld) {
        return;
    }
    FHeld = false;
    const std::string path = PathFor(FDataFile);
    // Someone may have replaced it meanwhile; only our own lock goes.
    const std::optional<std::string> text = ReadLock(path);
    if (text && IsOurs(Parse(*text))) {
        ::unlink(path.c_str());
    }
    FDataFile.clear();
}
