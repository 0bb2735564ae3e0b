// What a killed download left is found again when its name had to be
// shortened to fit beside the longest name the folder takes.

#include "comm/core/download_session.h"
#include "logfile/file_streams.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DownloadRecovery, LeftoverOfTheLongestNameIsKeptUnderAPartName)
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
