#pragma once

// Lock files of other instances of the program, as they write them beside a data file, and process ids to put
// into them.

#include <cstdint>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

inline std::string ThisHost() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// Writes the lock file of `dataFile` as another instance would.
inline void WriteForeignLock(const std::string& dataFile, const std::string& user, const std::string& host,
                             std::int64_t pid, const std::string& since) {
    const std::size_t slash = dataFile.rfind('/');
    const std::string lock = dataFile.substr(0, slash + 1) + ".~lock." + dataFile.substr(slash + 1) + "#";
    std::ofstream(lock, std::ios::binary | std::ios::trunc)
        << "Notaro\nuser=" << user << "\nhost=" << host << "\npid=" << pid << "\nsince=" << since << "\n";
}

// The id of a process that has ended and been reaped: no process has it now.
inline pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}
