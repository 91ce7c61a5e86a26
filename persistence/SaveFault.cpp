/*
 * Makes saves meet faults under test. SetSaveFaults stores a list, and each write or step of a
 * save asks Before first. Before either shortens the write so it stops exactly at a fault's byte
 * count or, once that count is reached, kills the process or returns the fault's errno and removes
 * the fault so it fires once. WriteAt loops pwrite through Before until every byte is written.
 */
#include "SaveFault.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

std::vector<TSaveFault> gFaults;

} // namespace

void SetSaveFaults(std::vector<TSaveFault> faults) {
    gFaults = std::move(faults);
}

int SaveFaults::Before(TSaveStage stage, std::uint64_t position, std::size_t& count) {
    if (gFaults.empty()) {
        return 0;
    }
    const auto fault =
        std::find_if(gFaults.begin(), gFaults.end(), [stage](const TSaveFault& f) { return f.Stage == stage; });
    if (fault == gFaults.end()) {
        return 0;
    }
    // For example, with AfterBytes 100, position 60 and count 80, count is cut to 40, so the next
    // call starts at 100 and meets the fault.
    if (position < fault->AfterBytes) {
        if (count > fault->AfterBytes - position) {
            count = static_cast<std::size_t>(fault->AfterBytes - position);
        }
        return 0;
    }
    if (fault->Dies) {
        ::raise(SIGKILL); // as a crash: nothing is cleaned up
    }
    const int error = fault->Error;
    gFaults.erase(fault);
    return error;
}

int SaveFaults::Step(TSaveStage stage, std::uint64_t position) {
    std::size_t none = 0;
    return Before(stage, position, none);
}

int SaveFaults::WriteAt(int descriptor, TSaveStage stage, const void* data, std::size_t count, std::uint64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        std::size_t n = count - done;
        if (const int error = Before(stage, offset + done, n)) {
            return error;
        }
        const ssize_t written = ::pwrite(descriptor, bytes + done, n, static_cast<off_t>(offset + done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // Without this check, a write that stores nothing would keep the loop going forever.
        if (written == 0) {
            return EIO;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}
