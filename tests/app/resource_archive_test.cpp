/*
 * Writes small zip archives and unusable files to temporary directories and checks what scanning
 * and reading them gives. A scan returns the names of the settings entry and the splash entry,
 * empty when there is none, and a read takes such a name and fetches the bytes. Failures must show
 * only in these results: two tests with bad files also capture the log and expect it to stay
 * empty.
 */
#include "app/core/resource_archive.h"
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fstream>
#include <iterator>

namespace {

// An archive's entries, in the order they are written, and the two names the scan must give; an
// empty string means that nothing is found.
struct ScanCase
{
    const char* why;
    ZipMembers members;
    const char* settings;
    const char* splash;
};

TEST(ResourceArchive, ScanFindsSettingsAndSplash)
{
    // The splash rows compare the name without folder and extension: "img/boot_splash.bmp" becomes
    // "boot_splash" and matches, while "splash/readme.txt" becomes "readme" and does not.
    const ScanCase cases[] = {
        {"plain archive",
         {{"a.xrc", "<x/>"}, {"dravdata.ini", "k=v"}, {"splash.png", "p"}},
         "dravdata.ini",
         "splash.png"},
        {"two .ini entries: the first in archive order wins",
         {{"second.ini", "a=1"}, {"first.ini", "b=2"}},
         "second.ini",
         ""},
        {"splash.ini is the settings entry, never the splash",
         {{"splash.ini", "a=1"}, {"other.ini", "b=2"}},
         "splash.ini",
         ""},
        {"after splash.ini a real splash is still found",
         {{"splash.ini", "a=1"}, {"mysplash.png", "p"}},
         "splash.ini",
         "mysplash.png"},
        {"mysplash.png ends in splash", {{"mysplash.png", "p"}}, "", "mysplash.png"},
        {"upper-case INI is not recognised", {{"dravdata.INI", "a=1"}}, "", ""},
        {"Splash is matched case-sensitively", {{"Splash.png", "p"}, {"SPLASH.bmp", "p"}}, "", ""},
        {"splashscreen does not end in splash", {{"splashscreen.png", "p"}}, "", ""},
        {"the folder is not part of the name",
         {{"splash/readme.txt", "r"}, {"img/boot_splash.bmp", "p"}},
         "",
         "img/boot_splash.bmp"},
        {"an entry without extension", {{"splash", "p"}}, "", "splash"},
        {"the first splash wins",
         {{"a_splash.png", "1"}, {"b_splash.png", "2"}},
         "",
         "a_splash.png"},
        {"an .ini entry in a folder counts", {{"cfg/install.ini", "a=1"}}, "cfg/install.ini", ""},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir tmp;
        const wxString path = tmp.File("test.xrs");
        WriteZip(path, c.members);
        const ArchiveScan scan = ScanResourceArchive(path);
        EXPECT_EQ(scan.path, path);
        EXPECT_EQ(scan.settingsEntry, c.settings);
        EXPECT_EQ(scan.splashEntry, c.splash);
    }
}

TEST(ResourceArchive, UnusableFilesGiveNoEntriesAndLogNothing)
{
    TempDir tmp;
    const wxString notZip = tmp.WriteFile("bad.xrs", "this is not a zip archive at all");
    const wxString empty = tmp.WriteFile("empty.xrs", "");
    const wxString folder = tmp.MakeDir("folder.xrs");
    LogCapture log;
    for (const wxString& path : {wxString(), tmp.File("missing.xrs"), notZip, empty, folder}) {
        SCOPED_TRACE(path.utf8_string());
        const ArchiveScan scan = ScanResourceArchive(path);
        EXPECT_EQ(scan.settingsEntry, "");
        EXPECT_EQ(scan.splashEntry, "");
        std::vector<unsigned char> data;
        EXPECT_FALSE(ReadArchiveEntry(path, "dravdata.ini", data));
    }
    EXPECT_TRUE(log.messages.empty());
}

TEST(ResourceArchive, ReadsAnEntryCompletely)
{
    TempDir tmp;
    std::string big;
    // The values run 0, 138, 25 and so on, repeating only after 251 bytes. That is no divisor of a
    // power-of-two buffer, so a block lost or read twice would change the result.
    for (int i = 0; i < 100000; ++i)
        big += static_cast<char>((i * 7919) % 251);
    const wxString path = tmp.File("test.xrs");
    WriteZip(path, {{"first.txt", "one"}, {"img/splash.bin", big}, {"empty.ini", ""}});

    std::vector<unsigned char> data;
    ASSERT_TRUE(ReadArchiveEntry(path, "img/splash.bin", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), big);
    // The vector still holds the large entry, so this also shows that a read replaces old content
    // and does not append.
    ASSERT_TRUE(ReadArchiveEntry(path, "first.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "one");
    // An empty entry is a successful read of no bytes, unlike the absent one below.
    ASSERT_TRUE(ReadArchiveEntry(path, "empty.ini", data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadArchiveEntry(path, "absent.txt", data));
    EXPECT_FALSE(ReadArchiveEntry(path, "", data));
}

TEST(ResourceArchive, DamagedEntryIsNotRead)
{
    // A stored (uncompressed) entry with one byte changed fails its CRC check.
    TempDir tmp;
    const wxString path = tmp.File("test.xrs");
    {
        wxFFileOutputStream file(path);
        // Level 0 leaves the text readable in the file, so that the search below can find it.
        wxZipOutputStream zip(file, 0);
        zip.PutNextEntry("dravdata.ini");
        const std::string text = "vendor=SomeVendorName\n";
        zip.Write(text.data(), text.size());
        ASSERT_TRUE(zip.Close());
    }
    std::string bytes;
    {
        std::ifstream in(path.utf8_string(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = bytes.find("SomeVendorName");
    ASSERT_NE(at, std::string::npos);
    // One letter replaces another, so sizes and offsets in the archive still hold and only the
    // checksum is wrong.
    bytes[at] = 'X';
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;

    LogCapture log;
    // The scan goes by entry names, so the damage shows only when the content is read.
    EXPECT_EQ(ScanResourceArchive(path).settingsEntry, "dravdata.ini");
    std::vector<unsigned char> data;
    EXPECT_FALSE(ReadArchiveEntry(path, "dravdata.ini", data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(log.messages.empty());
}

TEST(ResourceArchive, XrcLocation)
{
    EXPECT_EQ(ArchiveXrcLocation("/a/b.xrs"), "/a/b.xrs#zip:*.xrc");
}

} // namespace
