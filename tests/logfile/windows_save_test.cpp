// Saves on Windows: the finished file takes the target's place with the
// target's attributes, a read-only target is refused and kept, and a name
// outside any code page (a folder "Prüfstand") opens, saves and reloads.

#include "logfile/file_name_conv.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

DWORD Attributes(const fs::path& path)
{
    return ::GetFileAttributesW(path.c_str());
}

// "Prüfstand" spelt so that the source's own encoding cannot change it.
const std::string kTestStand = "Pr\xc3\xbc"
                               "fstand";

} // namespace

TEST(SafeSaveWindows, ReplacesTheTargetAndKeepsItsAttributes)
{
    TempDir dir;
    const wxString name = dir.WriteFile("kept.log", "old");
    const fs::path path = dir.Path() / "kept.log";
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

    const Saved saved = Save(name, ListOf(kExample));
    ASSERT_TRUE(saved.ok) << (saved.errors.empty() ? wxString() : saved.errors[0]);
    EXPECT_NE(ReadBytes(path), "old");
    ChanSetListPtr list;
    ASSERT_TRUE(LoadLogFile(name, list));
    EXPECT_EQ(Tags(*list), std::vector<wxString>{"T01"});
    const DWORD kept = Attributes(path);
    EXPECT_TRUE(kept & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(kept & FILE_ATTRIBUTE_ARCHIVE);
    // The temporary file is gone: the folder holds the target alone.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.log"});

    // A new file is an ordinary, visible one.
    ASSERT_TRUE(Save(dir.File("new.log"), ListOf(kExample)).ok);
    EXPECT_FALSE(Attributes(dir.Path() / "new.log") & FILE_ATTRIBUTE_HIDDEN);
}

TEST(SafeSaveWindows, ReadOnlyTargetIsRefusedAndKept)
{
    TempDir dir;
    const std::string oldContent = WithEnd(kExample);
    const wxString name = dir.WriteFile("locked.log", oldContent);
    const fs::path path = dir.Path() / "locked.log";
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    const Saved saved = Save(name, ListOf(kExample + Tagged("T02")));
    EXPECT_FALSE(saved.ok);
    ASSERT_EQ(saved.errors.size(), 1u);
    EXPECT_NE(saved.errors[0].find("locked.log"), wxString::npos) << saved.errors[0];
    EXPECT_EQ(ReadBytes(path), oldContent);
    EXPECT_TRUE(Attributes(path) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"locked.log"});
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SafeSaveWindows, NonAsciiFolderRoundTrip)
{
    TempDir dir;
    dir.MakeDir(kTestStand);
    const wxString name = dir.File(kTestStand + "/log.dlog");
    // The name reaches the system as the very UTF-16 it was given in.
    EXPECT_EQ(FileNameWide(FileNameBytes(name)), name.ToStdWstring());

    ASSERT_TRUE(Save(name, ListOf(kExample + Tagged("T02"))).ok);
    EXPECT_TRUE(fs::exists(dir.Path() / fs::u8path(kTestStand) / "log.dlog"));
    ChanSetListPtr list;
    LogCapture capture;
    ASSERT_TRUE(LoadLogFile(name, list));
    EXPECT_EQ(capture.Errors(), std::vector<wxString>{});
    EXPECT_EQ(Tags(*list), (std::vector<wxString>{"T01", "T02"}));
}
