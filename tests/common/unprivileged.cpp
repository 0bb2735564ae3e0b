/*
 * Forks, runs a test body in the child and replays its results in the parent. As root,
 * RunAsUnprivileged first hands over the paths; RunChild then drops the privileges, checks the
 * paths and calls the body. PipeReporter sends each result as raw integers and length-prefixed
 * texts, which ReadAll collects until the pipe closes and ReportAgain decodes in the same field
 * order, so writer and reader have to change together.
 */
#include "unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Native byte order is enough, as both ends of the pipe are the same program.
void PutNumber(std::string& out, int32_t n)
{
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

void PutText(std::string& out, const std::string& text)
{
    PutNumber(out, int32_t(text.size()));
    out += text;
}

void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than offered, so the loop goes on from what was taken.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3); // the parent sees the status even when it sees no result
        done += size_t(n);
    }
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that every write end is closed; on an error, what was read so far is
        // returned.
        if (n <= 0)
            return bytes;
        bytes.append(buf, size_t(n));
    }
}

// In the child: sends every result to the parent the moment it is recorded,
// so what failed before a crash is not lost with the child.
class PipeReporter : public ::testing::ScopedFakeTestPartResultReporter
{
public:
    // Only the child's current thread is intercepted: failures the body records on other threads
    // do not pass through the pipe. No result array is needed, as the override below does not use
    // one.
    explicit PipeReporter(int fd)
        : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, nullptr), m_fd(fd)
    {
    }

    void ReportTestPartResult(const ::testing::TestPartResult& result) override
    {
        std::string record;
        PutNumber(record, int32_t(result.type()));
        PutNumber(record, int32_t(result.line_number()));
        PutText(record, result.file_name() ? result.file_name() : "");
        PutText(record, result.message());
        WriteAll(m_fd, record);
    }

private:
    int m_fd;
};

// Groups and gid are dropped before the uid, since without root's uid they could no longer be
// changed.
void RunChild(int fd, const std::function<void()>& body, bool drop, uid_t uid, gid_t gid,
              const std::vector<std::filesystem::path>& handOver)
{
    // Has to exist before the first ADD_FAILURE below, or that failure would stay in the child.
    PipeReporter reporter(fd);
    // Without clearing the groups, root's group membership would stay.
    if (drop && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
        ADD_FAILURE() << "cannot become user " << uid << ": " << std::strerror(errno);
        return;
    }
    if (drop && setuid(0) == 0) {
        ADD_FAILURE() << "user " << uid << " could become the super-user again";
        return;
    }
    // Checked after the change of user, so that it shows what the body will be able to reach.
    for (const std::filesystem::path& path : handOver) {
        if (access(path.c_str(), F_OK) != 0) {
            ADD_FAILURE() << path << " is out of reach (a folder above it is closed to others?): "
                          << std::strerror(errno);
            return;
        }
    }
    // An exception let through would unwind into the child's copy of the calling test and miss the
    // _exit() after RunChild.
    try {
        body();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "exception: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "unknown exception";
    }
}

// Reads the child's records and records each again in this process.
void ReportAgain(const std::string& bytes, bool dropped)
{
    size_t pos = 0;
    auto number = [&](int32_t& n) {
        if (bytes.size() - pos < sizeof n)
            return false;
        std::memcpy(&n, bytes.data() + pos, sizeof n);
        pos += sizeof n;
        return true;
    };
    auto text = [&](std::string& t) {
        int32_t size = 0;
        // A negative or too large length means a damaged record; refusing it keeps assign() and
        // pos within the bytes.
        if (!number(size) || size < 0 || bytes.size() - pos < size_t(size))
            return false;
        t.assign(bytes, pos, size_t(size));
        pos += size_t(size);
        return true;
    };
    const std::string who = dropped ? "as user nobody: " : "in the child process: ";
    while (pos < bytes.size()) {
        int32_t type = 0, line = 0;
        std::string file, message;
        if (!number(type) || !number(line) || !text(file) || !text(message)) {
            ADD_FAILURE() << "the child's results broke off";
            return;
        }
        const auto resultType = ::testing::TestPartResult::Type(type);
        if (resultType == ::testing::TestPartResult::kSuccess)
            continue;
        // Passing the type on keeps fatal failures fatal.
        GTEST_MESSAGE_AT_(file.empty() ? nullptr : file.c_str(), line, (who + message).c_str(),
                          resultType);
    }
}

} // namespace

void RunAsUnprivileged(const std::function<void()>& body,
                       const std::vector<std::filesystem::path>& handOver)
{
    const bool drop = geteuid() == 0;
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    if (drop) {
        for (const std::filesystem::path& path : handOver) {
            // Changes a symbolic link itself, not its target, and does not descend into folders.
            if (lchown(path.c_str(), uid, gid) != 0) {
                ADD_FAILURE() << "cannot give " << path << " to user " << uid << ": "
                              << std::strerror(errno);
                return;
            }
        }
    }

    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // The body works on a copy of memory: variables it changes stay unchanged in the parent.
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], body, drop, uid, gid, handOver);
        // Straight out: no test teardown, destructors or exit handlers of the parent's state.
        _exit(0);
    }
    // While the parent held this end open, ReadAll would never see the end of the pipe.
    close(fds[1]);
    // Read before waiting: a child with more output than the pipe holds would block in write() and
    // never exit.
    const std::string records = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ReportAgain(records, drop);
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the unprivileged part was ended by signal " << WTERMSIG(status);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the unprivileged part ended with status " << WEXITSTATUS(status);
}
