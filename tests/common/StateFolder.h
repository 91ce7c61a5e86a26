#pragma once

#include "common/TempDir.h"
#include "common/Unprivileged.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

// While alive, the user's state folder (crash copies, journals of saves written in place) is a fresh folder of
// the test's own, owned by TestUser(), so that also a save run as that user can keep its journal there.
class TestStateFolder {
public:
    TestStateFolder() {
        if (const char* previous = std::getenv("XDG_STATE_HOME")) {
            FPrevious = previous;
        }
        [[maybe_unused]] const int owned = ::chown(Dir.Path.c_str(), TestUser(), TestGroup());
        ::setenv("XDG_STATE_HOME", Dir.Path.c_str(), 1);
    }
    ~TestStateFolder() {
        if (FPrevious) {
            ::setenv("XDG_STATE_HOME", FPrevious->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
    }
    TestStateFolder(const TestStateFolder&) = delete;
    TestStateFolder& operator=(const TestStateFolder&) = delete;

    // The folder the program keeps its state in.
    std::string Folder() const { return Dir.File("Notaro"); }

    TempDir Dir;

private:
    std::optional<std::string> FPrevious;
};
