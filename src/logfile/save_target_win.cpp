// The Windows form of a save: the temporary file beside the target is
// written, flushed to the disk and moved over the target in one step, with
// the target's attributes. POSIX form in save_target_posix.cpp.

#include "logfile/platform_file.h"

#include "logfile/file_name_conv.h"
#include "logfile/windows_names.h"

#include <atomic>

#include <windows.h>

namespace {

// The longest name one folder entry takes, in UTF-16 units.
constexpr size_t kMaxName = 255;
// What a save puts back of the replaced file's attributes; the others (a
// folder, a compressed or sparse file) belong to how it was stored.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The folder part of a name, with its separator ("C:\dir\", "C:", or empty
// for the current folder), and the last part.
void SplitName(const std::wstring& name, std::wstring& folder, std::wstring& last)
{
    size_t cut = name.find_last_of(L"\\/");
    if (cut == std::wstring::npos && name.size() >= 2 && name[1] == L':')
        cut = 1; // "C:name", relative to the drive's current folder
    folder = cut == std::wstring::npos ? std::wstring() : name.substr(0, cut + 1);
    last = cut == std::wstring::npos ? name : name.substr(cut + 1);
}

// ".NAME.<tag>" and six letters: the name shortened, keeping its extension,
// when the whole would not fit a folder entry, so that what a killed run
// left is recovered under a name that is read (and compressed) as the
// original.
std::wstring TempStem(const std::wstring& last, const std::wstring& tag)
{
    const size_t added = 2 + tag.size() + 6;
    std::wstring name = last;
    if (name.size() + added > kMaxName) {
        const size_t room = kMaxName > added + 1 ? kMaxName - added : 1;
        const size_t dot = name.rfind(L'.');
        const std::wstring ext =
            dot != std::wstring::npos && dot > 0 && name.size() - dot <= room / 2 ? name.substr(dot)
                                                                                  : std::wstring();
        size_t keep = room - ext.size();
        // Never half of a surrogate pair.
        if (keep > 1 && name[keep] >= 0xDC00 && name[keep] <= 0xDFFF)
            --keep;
        name = name.substr(0, keep) + ext;
    }
    return L"." + name + L"." + tag;
}

// Six letters that differ from one try to the next and from one process to
// the next; CREATE_NEW makes the name unique, these only make a clash rare.
std::wstring TempLetters()
{
    static std::atomic<unsigned> counter{0};
    uint64_t mix = ::GetTickCount64() ^ (uint64_t(::GetCurrentProcessId()) << 20) ^
                   (uint64_t(counter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
    std::wstring letters;
    for (int i = 0; i < 6; ++i) {
        mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned v = unsigned(mix >> 33) % 62;
        letters += wchar_t(v < 10 ? L'0' + v : v < 36 ? L'A' + (v - 10) : L'a' + (v - 36));
    }
    return letters;
}

// The standard stream a name such as "/dev/stdout" stands for, or none.
DWORD StandardStreamNamed(const std::string& name)
{
    if (name == "/dev/stdout")
        return STD_OUTPUT_HANDLE;
    if (name == "/dev/stderr")
        return STD_ERROR_HANDLE;
    return 0;
}

int OpenDirect(const std::wstring& wide, SaveFile& save)
{
    save.direct = true;
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return int(::GetLastError());
    save.file = reinterpret_cast<SystemFile>(file);
    return 0;
}

// The target as a copy would be refused: another program holding it
// without letting others write, or a list of who may write that leaves us
// out. The move would only find out at the end.
int CheckWritable(const std::wstring& wide)
{
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return int(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

} // namespace

int OpenSaveFile(const std::string& name, const std::string& tempTag, SaveFile& save)
{
    save = SaveFile();
    save.target = name;
    if (const DWORD stream = StandardStreamNamed(name)) {
        // The caller's output is written where it stands.
        save.direct = true;
        HANDLE own = nullptr;
        HANDLE standard = ::GetStdHandle(stream);
        if (standard == INVALID_HANDLE_VALUE || !standard)
            return ERROR_INVALID_HANDLE;
        if (!::DuplicateHandle(::GetCurrentProcess(), standard, ::GetCurrentProcess(), &own, 0,
                               FALSE, DUPLICATE_SAME_ACCESS))
            return int(::GetLastError());
        save.file = reinterpret_cast<SystemFile>(own);
        return 0;
    }
    const std::wstring wide = FileNameWide(name);
    if (wide.empty())
        return ERROR_FILE_NOT_FOUND;
    if (IsWindowsDeviceName(wide) || IsWindowsPipeName(wide))
        return OpenDirect(wide, save);

    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND)
            return int(err);
        save.keep = FILE_ATTRIBUTE_ARCHIVE; // what a new file gets
    } else {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return kFolderNamedError;
        // Replacing would succeed: the folder, not the file, governs a move.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return ERROR_FILE_READ_ONLY;
        if (const int err = CheckWritable(wide))
            return err;
        save.keep = attributes & kKeptAttributes;
    }

    std::wstring folder, last;
    SplitName(wide, folder, last);
    const std::wstring stem = folder + TempStem(last, FileNameWide(tempTag));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp = stem + TempLetters();
        // Others may read it but not write it while it is being written,
        // which tells a later run looking for what killed runs left that it
        // is still in use. Deleting and moving it stay possible, so that an
        // interruption can remove it and a part of it can be kept.
        HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            save.file = reinterpret_cast<SystemFile>(file);
            save.temp = FileNameBytes(wxString(temp));
            return 0;
        }
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
            return int(err);
    }
    return ERROR_FILE_EXISTS;
}

int CommitSaveFile(SaveFile& save)
{
    HANDLE file = reinterpret_cast<HANDLE>(save.file);
    save.file = kNoFile;
    if (save.direct)
        return ::CloseHandle(file) ? 0 : int(::GetLastError());
    int err = 0;
    if (!::FlushFileBuffers(file))
        err = int(::GetLastError());
    if (!::CloseHandle(file) && !err)
        err = int(::GetLastError());
    if (err)
        return err;
    const std::wstring temp = FileNameWide(save.temp);
    const std::wstring target = FileNameWide(save.target);
    // The attributes first (the temporary file is hidden): the move then
    // puts the finished file in place in one step, on the disk when it
    // returns.
    if (!::SetFileAttributesW(temp.c_str(), save.keep ? save.keep : FILE_ATTRIBUTE_NORMAL))
        return int(::GetLastError());
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return int(::GetLastError());
    return 0;
}
