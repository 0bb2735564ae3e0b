// The helper that runs part of a test as an ordinary user: what the part
// checks must count, or every test built on it passes whatever happens.

#include "temp_dir.h"
#include "unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds copies, since the results they come from are gone when RelayedBy returns.
struct Relayed
{
    ::testing::TestPartResult::Type type;
    std::string message;
};

// What reaches this process from the part, recorded instead of reported.
std::vector<Relayed> RelayedBy(const std::function<void()>& part)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Only results reported on this thread are caught, so the helper has to report the part's
        // failures from the calling thread.
        RunAsUnprivileged(part);
    }
    std::vector<Relayed> relayed;
    for (int i = 0; i < results.size(); ++i)
        relayed.push_back(
            {results.GetTestPartResult(i).type(), results.GetTestPartResult(i).message()});
    return relayed;
}

// Runs each part through the helper and compares the number, order, type and text of the failures
// that arrive. An empty list means that a passing part must add none.
TEST(RunAsUnprivilegedPosix, FailuresOfThePartFailTheTest)
{
    using R = ::testing::TestPartResult;
    struct Case
    {
        std::function<void()> part;
        std::vector<std::pair<R::Type, const char*>> expected; // type, part of the message
        const char* why;
    } cases[] = {
        {[] {}, {}, "a part that passes"},
        {[] { EXPECT_EQ(1, 2) << "relayed"; }, {{R::kNonFatalFailure, "relayed"}}, "non-fatal"},
        {[] {
             // A fatal assertion only returns from the lambda. The single expected entry proves
             // that the line after it did not run.
             ASSERT_TRUE(false) << "stops the part";
             ADD_FAILURE() << "never reached";
         },
         {{R::kFatalFailure, "stops the part"}},
         "fatal, and it ends the part"},
        {[] {
             ADD_FAILURE() << "before the crash";
             // SIGKILL cannot be handled, so the part gets no chance to pass anything on at its
             // end: the failure before it must already have left the process. The death itself
             // then counts as a second failure.
             std::raise(SIGKILL);
         },
         {{R::kNonFatalFailure, "before the crash"}, {R::kNonFatalFailure, "signal 9"}},
         "a crash keeps what failed before it"},
        {[] { throw std::runtime_error("thrown"); },
         {{R::kNonFatalFailure, "exception: thrown"}},
         "an exception"},
        {[] { _exit(4); }, {{R::kNonFatalFailure, "status 4"}}, "an exit of its own"},
    };
    for (const Case& c : cases) {
        const std::vector<Relayed> relayed = RelayedBy(c.part);
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(relayed.size(), c.expected.size()) << c.why;
        for (size_t i = 0; i < relayed.size(); ++i) {
            EXPECT_EQ(relayed[i].type, c.expected[i].first) << c.why;
            EXPECT_NE(relayed[i].message.find(c.expected[i].second), std::string::npos)
                << c.why << ": " << relayed[i].message;
        }
    }
}

TEST(RunAsUnprivilegedPosix, ThePartIsRefusedWhatAnOrdinaryUserIsRefused)
{
    // Taken before the part starts, because inside it the effective user is no longer root.
    const bool root = geteuid() == 0;
    TempDir dir;
    const auto locked = dir.Path() / "locked";
    // The temporary stream closes at the end of this statement, before the modes change. The file
    // must be made first: a folder with mode 0500 takes no new entries from an ordinary user.
    std::ofstream(locked) << "secret";
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0500), 0);
    RunAsUnprivileged(
        [&] {
            EXPECT_NE(geteuid(), 0u);
            if (root) {
                // With a size of 0, getgroups returns the number of groups and stores none.
                // Checked only for a start as root, since an ordinary user cannot drop groups.
                EXPECT_EQ(getgroups(0, nullptr), 0) << "root's groups were kept";
            }
            // Shows that the folder itself can be entered, so the refusals below come from the
            // modes of the file and the folder, not from an unreachable path.
            EXPECT_EQ(access(dir.Path().c_str(), R_OK | X_OK), 0) << "the folder handed over";
            EXPECT_FALSE(std::ifstream(locked).is_open()) << "an unreadable file was read";
            EXPECT_FALSE(std::ofstream(dir.Path() / "new").is_open())
                << "a read-only folder took a new file";
        },
        {dir.Path()});
}

} // namespace
