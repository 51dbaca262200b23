#pragma once
// Kills a save at a moment of its choosing: the save runs in a child process that the file
// helpers stop there (QUARZENO_SAVE_STOP_AT), and the child is killed with SIGKILL, as a crash or
// a power cut would end the program. The child may first become an ordinary user.

#include "ordinaryuser.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// True when the save got to the moment, and was killed there.
inline bool KillSaveAt(const char* moment, const std::function<void()>& save, const TOrdinaryUser* user = nullptr) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (user && !user->Become()) ::_exit(2);
        ::setenv("QUARZENO_SAVE_STOP_AT", moment, 1);
        try {
            save();
        } catch (...) {
        }
        ::_exit(3);  // the save ended without stopping there
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    const bool stopped = WIFSTOPPED(status);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return stopped;
}
