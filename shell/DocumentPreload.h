#pragma once

#include "core/TolvaneFileStamp.h"

#include <exception>
#include <optional>
#include <string>

// Reads the file that is opened at start while Qt sets up the application and the main window is built, on a
// second thread: with a big school the teacher sees the summary sooner. The read goes into the (new, empty)
// document and is complete, or has failed, before anything looks at the document: the main window waits for it
// as the first step of opening a file. Nothing else runs on that thread.
class TDocumentPreload {
public:
    // Creates the empty document and starts reading `fileName` into it.
    static void Start(const std::string& fileName);
    // Whether a read was started and its result not yet taken.
    static bool Pending();
    // Waits until a started read is complete, leaving its result to Finish.
    static void Wait();

    struct TResult {
        std::string FileName;
        std::exception_ptr Error; // why the file could not be read; none when it was read
        TTolvaneFileStamp Stamp;  // the file as it was on disk before the read began
    };
    // Waits for the started read; nothing when none is pending.
    static std::optional<TResult> Finish();
};
