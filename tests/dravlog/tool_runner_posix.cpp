// Runs the tool through fork and exec, waiting on a process descriptor.

#include "tool_runner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The child writes its output to files in a temporary folder, which the parent reads back after
// reaping it, so no full pipe can block the child. Arguments reach the program unchanged, since no
// shell is involved.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const RunOptions& options)
{
    TempDir capture;
    const std::string outPath = (capture.Path() / "out").string();
    const std::string errPath = (capture.Path() / "err").string();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit rather than exit: the forked copy must not run the test's exit handlers or flush
        // its buffered output a second time.
        if (out < 0 || err < 0 || chdir(workDir.c_str()) != 0)
            _exit(127);
        if (!options.input.empty()) {
            // Opened after chdir, so a relative input path counts from workDir, as a relative
            // program path does.
            const int in = open(options.input.c_str(), O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0)
                _exit(127);
        }
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The child's end is awaited on a process descriptor, so the wait
    // returns the moment it exits and a hung child is killed at the deadline.
    int status = 0;
    bool timedOut = false;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd exited{pidfd, POLLIN, 0};
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(options.deadline).count();
        int ready;
        do
            ready = poll(&exited, 1, int(milliseconds));
        while (ready < 0 && errno == EINTR);
        // Zero means the deadline passed without the child ending.
        if (ready == 0) {
            kill(pid, SIGKILL);
            timedOut = true;
        }
        close(pidfd);
    }
    // Needed after a kill too: it reaps the child and fills in the status.
    waitpid(pid, &status, 0);
    ToolResult result;
    // The time-out is asked first, as the SIGKILL would otherwise show as 128 + 9 = 137.
    result.status = timedOut            ? kTimedOut
                    : WIFEXITED(status) ? WEXITSTATUS(status)
                                        : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}
