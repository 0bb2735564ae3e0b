// What a killed download left beside its destination is found again and
// kept under a part name; a download still running is left alone.

#include "comm/core/download_session.h"
#include "logfile/file_streams.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DownloadRecovery, LeftoversAreKeptOrRemovedAndARunningDownloadIsLeftAlone)
{
    TempDir dir;
    const wxString destination = dir.File("down.log");
    // What killed runs left: one with data, one killed before any arrived,
    // and a save's temporary file, which is none of the download's business.
    dir.WriteFile(".down.log.download-Ab3xYz", "cut off by a crash");
    dir.WriteFile(".down.log.download-Zz0000", "");
    dir.WriteFile(".down.log.save-Qq1234", "a save in progress");
    // An earlier part keeps its name: the new one takes the next number.
    dir.WriteFile("down.part-1.log", "an earlier part");

    // A download running now holds its temporary file.
    SafeFileWriter running;
    ASSERT_TRUE(running.Open(dir.File("other.log"), "download-"));
    ASSERT_TRUE(running.Write("still coming", 12) && running.Flush());
    std::vector<std::string> before = dir.Entries();

    const std::vector<wxString> recovered = DownloadSession::RecoverInterrupted(destination);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0], dir.File("down.part-2.log"));
    EXPECT_EQ(Read(dir.Path() / "down.part-2.log"), "cut off by a crash");
    EXPECT_EQ(Read(dir.Path() / "down.part-1.log"), "an earlier part");

    std::vector<std::string> expected;
    for (const std::string& name : before)
        if (name.rfind(".down.log.download-", 0) != 0)
            expected.push_back(name);
    expected.push_back("down.part-2.log");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected) << "the running download's file and the save's stay";

    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(Read(dir.Path() / "other.log"), "still coming");
}

#ifndef _WIN32
TEST(DownloadRecovery, LeftoverOfTheLongestNameIsKeptUnderAPartNamePosix)
{
    TempDir dir;
    const std::string name = std::string(251, 'n') + ".log";
    const std::string destination = (dir.Path() / name).string();
    // A run killed while it wrote: no destructor removes its temporary file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SafeFileWriter writer;
        const bool written = writer.Open(wxString::FromUTF8(destination), "download-") &&
                             writer.Write("cut off by a crash", 18) && writer.Flush();
        ::_exit(written ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer could not open";

    const std::vector<wxString> recovered =
        DownloadSession::RecoverInterrupted(wxString::FromUTF8(destination));
    ASSERT_EQ(recovered.size(), 1u);
    const std::filesystem::path part(recovered[0].utf8_string());
    EXPECT_EQ(part.parent_path(), dir.Path());
    EXPECT_EQ(part.extension(), ".log") << "read (and compressed) as the original";
    EXPECT_EQ(Read(part), "cut off by a crash");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{part.filename().string()}) << "no leftover";
}
#endif
