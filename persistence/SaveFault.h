#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The places where a save puts bytes into a file.
enum class TSaveStage : std::uint8_t {
    Temporary,  // the new file beside the target that replaces it
    Journal,    // the copy of the new content in the state folder before a file is written in place
    InPlace,    // the target itself, written over
    Completion, // the target written over from the journal when it is next opened
};

// A fault for tests to make a save meet, so that every moment of a save can be shown to leave either the old or
// the new file: once `AfterBytes` bytes of `Stage` are written, the next write of that stage fails with `Error`,
// or the process is killed on the spot (`Dies`: only in a child process). The steps after a stage's last write
// count as further bytes: syncing (and cutting to size) at the content's end, the step after it (renaming the
// temporary file or the journal, removing the journal) one byte past it.
struct TSaveFault {
    TSaveStage Stage = TSaveStage::Temporary;
    std::uint64_t AfterBytes = 0;
    bool Dies = false;
    int Error = EIO;
};

// Sets the faults saves meet from now on, each once, the first of a stage first; for tests only, and not while
// a save runs. None: saves go as they should.
void SetSaveFaults(std::vector<TSaveFault> faults);
inline void SetSaveFault(const std::optional<TSaveFault>& fault) {
    SetSaveFaults(fault ? std::vector<TSaveFault>{*fault} : std::vector<TSaveFault>{});
}

namespace SaveFaults {
// Asked before `count` bytes of `stage` are written at `position` (a step that writes nothing asks with 0):
// returns 0 and the bytes that may be written now in `count` (fewer when the fault lies within them), or the
// errno the step fails with. Costs one test of a flag when no fault is set.
int Before(TSaveStage stage, std::uint64_t position, std::size_t& count);
// The same for a step that writes nothing.
int Step(TSaveStage stage, std::uint64_t position);
// Writes all `count` bytes at `offset` of the file (pwrite), meeting the fault on the way; 0 or the errno.
int WriteAt(int descriptor, TSaveStage stage, const void* data, std::size_t count, std::uint64_t offset);
} // namespace SaveFaults
