// What a save replaces, creates or refuses: the file's identity (owner,
// group, mode, extended attributes), descriptors named as files, links,
// permissions, long names, and the temporary file on an interrupting signal.

#include "logfile/file_streams.h"
#include "logfile/interrupt_signals.h"
#include "logfile/log_writer.h"
#include "test_support.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each call parses kExample afresh through ListOf, so a parse error fails the calling test as
// well.
Saved Save(const wxString& name)
{
    return Save(name, ListOf(kExample));
}

// Gives the exact bytes a save of the example list writes; the descriptor test expects them
// between the journal's own lines.
std::string SavedBytes()
{
    TempDir dir;
    EXPECT_TRUE(Save(dir.File("x.log")).ok);
    return ReadBytes(dir.Path() / "x.log");
}

// An error comes back as text in angle brackets, so a missing attribute shows its reason in the
// failed comparison. The length is passed on because an access list holds zero bytes, and a link
// is asked for its own attributes, not its target's.
std::string Attribute(const fs::path& path, const char* name)
{
    char value[256];
    const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<" + std::string(std::strerror(errno)) + ">" : std::string(value, size_t(n));
}

std::vector<std::string> AttributeNames(const fs::path& path)
{
    char list[1024];
    const ssize_t n = ::llistxattr(path.c_str(), list, sizeof list);
    std::vector<std::string> names;
    // The kernel packs the names one after another, each ended by a zero byte: after "user.note"
    // at 0 the next name starts at 10.
    for (ssize_t pos = 0; pos < n; pos += ssize_t(std::strlen(list + pos)) + 1)
        names.emplace_back(list + pos);
    // The kernel promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// An access list in the kernel's form: the owner rw, user 65534 r, the
// group nothing, mask r, others nothing.
std::string AccessList()
{
    // Two 16-bit fields and one 32-bit field make 8 bytes without padding, so the entries can be
    // appended as raw memory. With the 4 bytes in front, the five entries give a value of 44
    // bytes.
    struct Entry
    {
        uint16_t tag, perm;
        uint32_t id;
    } const entries[] = {{0x01, 6, UINT32_MAX},
                         {0x02, 4, 65534},
                         {0x04, 0, UINT32_MAX},
                         {0x10, 4, UINT32_MAX},
                         {0x20, 0, UINT32_MAX}};
    // The explicit length keeps the zero bytes; as a plain C string the literal would end after
    // its first byte.
    std::string bytes("\x02\0\0\0", 4);
    for (const Entry& e : entries)
        bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st
    {
    };
    ::lstat(path.c_str(), &st);
    // The mask keeps the set-id and sticky bits beside the nine permission bits and drops the file
    // type.
    return st.st_mode & 07777;
}

} // namespace

TEST(SaveTargetPosix, KeepsTheOwnerGroupModeAndAttributesOfTheFileItReplaces)
{
    TempDir dir;
    const fs::path target = dir.Path() / "kept.log";
    WriteBytes(target, "old\n");
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
    const std::string acl = AccessList();
    ASSERT_EQ(::setxattr(target.c_str(), "user.note", "keep", 4, 0), 0) << std::strerror(errno);
    ASSERT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << std::strerror(errno);
    // Another group, when this process may give one (the super-user in CI).
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    ASSERT_EQ(::chown(target.c_str(), uid_t(-1), group), 0);
    // Read back only now, because the access list and the change of group can both alter the mode:
    // with a list present, the group bits show its mask.
    const mode_t mode = ModeOf(target);

    const Saved saved = Save(dir.File("kept.log"));
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.errors.empty());
    // Nine bytes are the whole first line. The example is written with bare line feeds, so the
    // carriage return also tells new content from a copy of the input.
    EXPECT_EQ(ReadBytes(target).substr(0, 9), "#HEADER\r\n");
    EXPECT_EQ(AttributeNames(target),
              (std::vector<std::string>{"system.posix_acl_access", "user.note"}));
    EXPECT_EQ(Attribute(target, "user.note"), "keep");
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl)
        << "the mask of the list survives the change of mode";
    EXPECT_EQ(ModeOf(target), mode);
    // The comparison above would still hold if the set-group bit had been lost during the setup,
    // since the mode was read after it; this line makes sure the bit was there to keep.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::set_gid, fs::perms::set_gid);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.log"});

    // What the folder would give a new file, the old file did not have.
    const std::string open = std::string("\x02\0\0\0", 4) +
                             std::string("\x01\0\x06\0\xff\xff\xff\xff", 8) +
                             std::string("\x04\0\x06\0\xff\xff\xff\xff", 8) +
                             std::string("\x20\0\x06\0\xff\xff\xff\xff", 8);
    ASSERT_EQ(
        ::setxattr(dir.Path().c_str(), "system.posix_acl_default", open.data(), open.size(), 0), 0)
        << std::strerror(errno);
    // Created under the folder's default list, this file takes its first permissions from that
    // list. The chmod and the removal bring it to mode 0600 with no list, the state the save must
    // reproduce although its own new file starts from the same default.
    WriteBytes(dir.Path() / "plain.log", "old\n");
    ::chmod((dir.Path() / "plain.log").c_str(), 0600);
    ::removexattr((dir.Path() / "plain.log").c_str(), "system.posix_acl_access");
    ASSERT_TRUE(Save(dir.File("plain.log")).ok);
    EXPECT_EQ(AttributeNames(dir.Path() / "plain.log"), std::vector<std::string>{});
    EXPECT_EQ(ModeOf(dir.Path() / "plain.log"), 0600u);
}

// Each case as an ordinary user, who is refused what cp is refused; the
// super-user sets the files up.
TEST(SaveTargetPosix, RefusesWhatTheUserMayNotWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting up files of other users needs the super-user";
    const uid_t nobody = 65534, stranger = 12345;
    const gid_t nogroup = 65534;
    TempDir dir;
    const fs::path shared = dir.Path() / "shared";
    fs::create_directory(shared);
    // Sticky and writable by everyone, like /tmp. In such a folder the outcome of the link cases
    // depends on who owns the link.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string oldContent = "precious\n";

    // The error is what the ordinary user should meet. In the foreign-group case the user may
    // write the file but may not give a new one group 0, hence EPERM instead of EACCES. The last
    // three cases have the same kind of file and differ only in the owner of the link.
    struct Case
    {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* link; // a link in the shared folder to the file, or null
        uid_t linkOwner;
        int error; // 0: the save goes through
    } const cases[] = {
        {"own-read-only.log", nobody, nogroup, 0444, nullptr, 0, EACCES},
        {"others.log", 0, 0, 0644, nullptr, 0, EACCES},
        {"foreign-group.log", nobody, 0, 0660, nullptr, 0, EPERM},
        {"set-id.log", nobody, nogroup, 04640, nullptr, 0, 0},
        {"own.log", nobody, nogroup, 0600, nullptr, 0, 0},
        {"planted.log", nobody, nogroup, 0600, "planted", stranger, EACCES},
        {"by-folder-owner.log", nobody, nogroup, 0600, "by-folder-owner", 0, 0},
        {"by-user.log", nobody, nogroup, 0600, "by-user", nobody, 0},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.Path() / c.name;
        WriteBytes(file, oldContent);
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        // The mode comes after the owner because a chown can clear the set-id bits, which the
        // 04640 case needs.
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.link) {
            fs::create_symlink(file, shared / c.link);
            // lchown changes the link itself; chown would follow it and give the target file to
            // the link's owner.
            ASSERT_EQ(::lchown((shared / c.link).c_str(), c.linkOwner, c.linkOwner), 0);
        }
    }
    // The user now may create and rename files in this folder, so a refusal must come from the
    // file or the link. The shared folder stays with the super-user, which is what makes owner 0
    // the folder owner in the link case.
    ASSERT_EQ(::chown(dir.Path().c_str(), nobody, nogroup), 0);

    RunAsUnprivileged([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path file = dir.Path() / c.name;
            // A link case saves through the link, but the checks below look at the file it leads
            // to.
            const wxString name = wxString::FromUTF8((c.link ? shared / c.link : file).string());
            const Saved saved = Save(name);
            if (c.error == 0) {
                EXPECT_TRUE(saved.ok);
                EXPECT_EQ(ReadBytes(file).substr(0, 9), "#HEADER\r\n");
                EXPECT_EQ(ModeOf(file), c.mode);
                continue;
            }
            EXPECT_FALSE(saved.ok);
            // A failed ASSERT leaves only this lambda: the remaining cases are skipped, while the
            // folder checks after it still run.
            ASSERT_EQ(saved.errors.size(), 1u);
            // The colon ends the number, so EPERM's "(error 1:" cannot match the "(error 13:" of
            // EACCES.
            EXPECT_NE(saved.errors[0].Find(wxString::Format("(error %d:", c.error)), wxNOT_FOUND)
                << Utf8(saved.errors[0]);
            EXPECT_EQ(ReadBytes(file), oldContent);
            struct stat st
            {
            };
            // An unchanged owner and group, with the old content, show that no new file took this
            // one's place.
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_gid, c.group);
        }
    });
    // No temporary file is left anywhere.
    std::vector<std::string> expected{"shared"};
    for (const Case& c : cases)
        expected.push_back(c.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
    EXPECT_EQ(fs::is_symlink(shared / "planted"), true);
    // The three link cases account for three entries; a fourth would be a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 3);
}

// A descriptor the caller opened may already hold the caller's own output;
// it is written on where it stands and never replaced.
TEST(SaveTargetPosix, NamedDescriptorIsWrittenWhereItStands)
{
    const std::string log = SavedBytes();
    // The last spelling has a doubled slash and a "." component, so it names a descriptor although
    // it does not begin with "/dev/fd/".
    struct Case
    {
        const char* spelling; // %d: the descriptor
        int flags;
    } const cases[] = {
        {"/dev/fd/%d", O_APPEND},
        {"/proc/self/fd/%d", 0},
        {"/dev//fd/./%d", O_APPEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        TempDir dir;
        const fs::path journal = dir.Path() / "journal.txt";
        WriteBytes(journal, "journal\n");
        const int fd = ::open(journal.c_str(), O_WRONLY | c.flags);
        ASSERT_GE(fd, 0);
        if (!(c.flags & O_APPEND)) {
            // Without O_APPEND the offset starts at 0 and the save would overwrite the journal;
            // the end is at 8, the length of "journal\n".
            ASSERT_EQ(::lseek(fd, 0, SEEK_END), off_t(8));
        }
        const Saved saved = Save(wxString::Format(c.spelling, fd));
        EXPECT_TRUE(saved.ok);
        EXPECT_TRUE(saved.errors.empty());
        // Writing through the same descriptor shows that the save left it open and positioned
        // behind the log. Had the journal been replaced by another file, this text would have gone
        // to the old one and be absent below.
        ASSERT_EQ(::write(fd, "after\n", 6), 6);
        ::close(fd);
        EXPECT_EQ(ReadBytes(journal), "journal\n" + log + "after\n");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"journal.txt"});
    }

    // A descriptor that is not open is an error, not a file of that name.
    int unused = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(unused, 0);
    ::close(unused);
    const Saved closed = Save(wxString::Format("/dev/fd/%d", unused));
    EXPECT_FALSE(closed.ok);
    ASSERT_EQ(closed.errors.size(), 1u);
    // 9 is EBADF on Linux.
    EXPECT_NE(closed.errors[0].Find("(error 9:"), wxNOT_FOUND) << Utf8(closed.errors[0]);
}

TEST(SaveTargetPosix, LinksThatNameNothingOrLoop)
{
    TempDir dir;
    const fs::path& d = dir.Path();
    // As cp does: the file the link names is created and the link stays.
    fs::create_directory(d / "sub");
    fs::create_symlink("sub/new.log", d / "dangling.log");
    // Each link is resolved from its own folder: sub/chain.log leads up to dangling.log, which
    // leads down to sub/new.log, the file the save has to create.
    fs::create_symlink("../dangling.log", d / "sub/chain.log");
    ASSERT_TRUE(Save(dir.File("sub/chain.log")).ok);
    EXPECT_TRUE(fs::is_symlink(d / "dangling.log"));
    EXPECT_TRUE(fs::is_symlink(d / "sub/chain.log"));
    EXPECT_EQ(ReadBytes(d / "sub/new.log").substr(0, 9), "#HEADER\r\n");

    // On Linux 40 is ELOOP and 2 is ENOENT. The last link differs from the dangling one above in
    // that the folder of its target is missing too, so there is nowhere to create the file.
    struct Case
    {
        const char* link;
        const char* to;
        int error;
    } const cases[] = {
        {"self.log", "self.log", 40},
        {"loop-a.log", "loop-b.log", 40},
        {"loop-b.log", "loop-a.log", 40},
        {"nowhere.log", "missing/x.log", 2},
    };
    // All links are made before the first save, because loop-a.log and loop-b.log form a loop only
    // once both exist.
    for (const Case& c : cases)
        fs::create_symlink(c.to, d / c.link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const Saved saved = Save(dir.File(c.link));
        EXPECT_FALSE(saved.ok);
        ASSERT_EQ(saved.errors.size(), 1u);
        EXPECT_NE(saved.errors[0].Find(wxString::Format("(error %d:", c.error)), wxNOT_FOUND)
            << Utf8(saved.errors[0]);
        EXPECT_TRUE(fs::is_symlink(d / c.link));
        EXPECT_EQ(fs::read_symlink(d / c.link), c.to);
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dangling.log", "loop-a.log", "loop-b.log",
                                                       "nowhere.log", "self.log", "sub"}));
}

TEST(SaveTargetPosix, NamesUpToTheLongestTheFolderTakes)
{
    TempDir dir;
    const std::string umlaut = "\xC3\xA4";
    std::vector<std::string> names;
    // The lengths count the four bytes of ".log" and run up to 255, where a temporary name that
    // adds anything to the target's name no longer fits uncut.
    for (size_t length : {240, 247, 248, 250, 254, 255})
        names.push_back(std::string(length - 4, 'n') + ".log");
    std::string wide;
    // The limit counts bytes, not characters: the loop stops at 125 umlauts, 250 bytes, and ".log"
    // makes it 254.
    while (wide.size() + umlaut.size() + 4 <= 255)
        wide += umlaut;
    names.push_back(wide + ".log");
    names.push_back(std::string(255, 'x'));
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        EXPECT_TRUE(Save(dir.File(name)).ok);
    }
    EXPECT_EQ(dir.Entries(), names);

    // What a killed run leaves must fit too, and still say whose it is.
    const std::string longest = wide + ".log";
    // Opened but not committed, the writer leaves its temporary file in the folder, as a killed
    // run would, so its name can be examined.
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File(longest), "download-")) << std::strerror(writer.Error());
    std::vector<std::string> hidden;
    for (const std::string& entry : dir.Entries())
        if (entry[0] == '.')
            hidden.push_back(entry);
    ASSERT_EQ(hidden.size(), 1u);
    const std::string& temp = hidden[0];
    EXPECT_LE(temp.size(), 255u);
    EXPECT_EQ(temp.substr(0, 3), "." + umlaut) << temp;
    // The last 20 bytes are these 14 and a six-byte ending, so the shortening has to come out of
    // the middle and spare the extension and the prefix given to Open.
    EXPECT_EQ(temp.substr(temp.size() - 20, 14), ".log.download-") << temp;
    // FromUTF8 returns an empty string for invalid UTF-8, so a cut through the middle of a
    // two-byte umlaut shows up here.
    EXPECT_TRUE(wxString::FromUTF8(temp).size() > 0) << "whole characters only: " << temp;
    writer.Discard();
    EXPECT_EQ(dir.Entries(), names);
}

// Ctrl-C, termination or a closed terminal in the middle of a save leaves
// the old file and no hidden temporary file.
TEST(SaveTargetPosix, InterruptingSignalRemovesTheTemporaryFile)
{
    struct Case
    {
        int sig;
        bool ignored; // as under nohup, or in a shell's background job
    } const cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}, {SIGINT, true}};
    for (const Case& k : cases) {
        const int sig = k.sig;
        SCOPED_TRACE(std::string(strsignal(sig)) + (k.ignored ? ", ignored" : ""));
        TempDir dir;
        WriteBytes(dir.Path() / "out.log", "old\n");
        // Over the first pipe the child reports that its temporary file exists; the second keeps
        // it waiting, with the save unfinished, until the signal arrives or the parent lets go.
        int ready[2], hold[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(hold), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends by the signal or by _exit, never by returning, so it neither runs the
        // remaining tests nor destroys its copies of the parent's objects. Status 3 means the
        // writer failed, 4 that the save was committed, 5 that the commit failed.
        if (child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            // Ignored before the cleanup object exists, as a process under nohup starts out; set
            // later, it would replace any handler installed for the signal.
            if (k.ignored)
                std::signal(sig, SIG_IGN);
            const RemoveTempFilesOnInterrupt cleanup;
            SafeFileWriter writer;
            if (!writer.Open(dir.File("out.log")) || !writer.Write("new\n", 4) || !writer.Flush())
                ::_exit(3);
            ::write(ready[1], "r", 1);
            // The child has closed its own writing end of this pipe; otherwise the parent's close
            // could not end the read.
            char c;
            ::read(hold[0], &c, 1); // until the signal ends the process
            ::_exit(writer.Commit() ? 4 : 5);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char c = 0;
        // If the child exits early, this returns 0 instead of blocking, because the parent has
        // closed its own writing end.
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child could not open its writer";
        EXPECT_EQ(dir.Entries().size(), 2u) << "the temporary file is there while it is written";
        ::kill(child, sig);
        // An ignored signal has no effect the child could report; its
        // letting go of the pipe ends the wait either way.
        ::close(hold[1]);
        int status = 0;
        // The folder is examined only after the child has ended, when its cleanup or commit is
        // over.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(ready[0]);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.log"});
        if (k.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4)
                << "the save went on to the end: status " << status;
            EXPECT_EQ(ReadBytes(dir.Path() / "out.log"), "new\n");
            continue;
        }
        // The process must die of the signal itself, not exit with a code, so that a shell or
        // parent sees the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << "the signal still ends the process: status " << status;
        EXPECT_EQ(ReadBytes(dir.Path() / "out.log"), "old\n");
    }
}
