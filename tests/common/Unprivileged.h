#pragma once

#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Permission tests: root may write anywhere, so where the tests run as root the attempt runs in a child process
// under this unprivileged user; otherwise it runs as the user running the tests.
inline constexpr uid_t kUnprivilegedId = 65534;

// The user a permission test acts as: files it should own are given to it.
inline uid_t TestUser() {
    return ::geteuid() == 0 ? kUnprivilegedId : ::geteuid();
}

inline gid_t TestGroup() {
    return ::geteuid() == 0 ? kUnprivilegedId : ::getegid();
}

// Runs `attempt` as TestUser() and returns its result: empty when all went as expected, else what went wrong.
// As root the attempt runs in a child process, so changes it makes to memory are not seen afterwards.
inline std::string RunAsTestUser(const std::function<std::string()>& attempt) {
    if (::geteuid() != 0) {
        return attempt();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return "no child process";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string problem;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) {
            problem = "no user to switch to";
        } else {
            problem = attempt();
        }
        const char* text = problem.c_str();
        std::size_t left = problem.size();
        while (left > 0) {
            const ssize_t written = ::write(channel[1], text, left);
            if (written <= 0) {
                break;
            }
            text += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string problem;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        problem.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        return "the child process ended abnormally";
    }
    return problem;
}
