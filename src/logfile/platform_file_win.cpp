#include "logfile/platform_file.h"

#include "logfile/file_name_conv.h"
#include "logfile/windows_names.h"

#include <algorithm>
#include <cwctype>

#include <windows.h>

const int kFileExistsError = ERROR_FILE_EXISTS;
const int kCancelledError = ERROR_CANCELLED;
const int kNoFileError = ERROR_FILE_NOT_FOUND;
const int kIoError = ERROR_WRITE_FAULT;

namespace {

// One call moves at most this much; larger blocks are split.
constexpr DWORD kMaxChunk = DWORD(1) << 30;

std::wstring Upper(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towupper(c)); });
    return text;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

HANDLE AsHandle(SystemFile file)
{
    return reinterpret_cast<HANDLE>(file);
}

// 0 when a file of this type is read, else the kOpenIs... value saying why not.
int RefusedType(DWORD type, InputKinds kinds)
{
    if (type == FILE_TYPE_DISK)
        return 0;
    if (type == FILE_TYPE_PIPE)
        return kinds == InputKinds::FilesAndPipes ? 0 : kOpenIsPipe;
    if (type == FILE_TYPE_CHAR)
        return kOpenIsDevice;
    return kOpenIsNotAFile;
}

int64_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size))
        return -1;
    return int64_t(size.QuadPart);
}

} // namespace

bool IsWindowsPipeName(const std::wstring& name)
{
    return StartsWith(Upper(name), L"\\\\.\\PIPE\\");
}

bool IsWindowsDeviceName(const std::wstring& name)
{
    if (StartsWith(name, L"\\\\.\\"))
        return true;
    const size_t slash = name.find_last_of(L"\\/:");
    std::wstring last = Upper(slash == std::wstring::npos ? name : name.substr(slash + 1));
    // "NUL.txt" and "COM1 " are the devices too.
    last = last.substr(0, last.find(L'.'));
    while (!last.empty() && last.back() == L' ')
        last.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (last == device)
            return true;
    return last.size() == 4 && (StartsWith(last, L"COM") || StartsWith(last, L"LPT")) &&
           last[3] >= L'0' && last[3] <= L'9';
}

// A device is refused by its name before it is opened (opening a serial
// port may wait for a modem); what was opened is checked again by type.
int OpenForReading(const std::string& path, InputKinds kinds, SystemFile& file, int64_t& size)
{
    file = kNoFile;
    size = -1;
    const std::wstring wide = FileNameWide(path);
    if (wide.empty())
        return ERROR_FILE_NOT_FOUND;
    const bool pipe = IsWindowsPipeName(wide);
    if (pipe && kinds != InputKinds::FilesAndPipes)
        return kOpenIsPipe;
    if (!pipe && IsWindowsDeviceName(wide))
        return kOpenIsDevice;
    if (!pipe) {
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return int(::GetLastError());
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return kFolderNamedError;
    }
    // Others may go on writing or even remove the file, as on POSIX.
    HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return int(::GetLastError());
    if (const int refused = RefusedType(::GetFileType(opened), kinds)) {
        ::CloseHandle(opened);
        return refused;
    }
    file = reinterpret_cast<SystemFile>(opened);
    size = SizeOf(opened);
    return 0;
}

int OpenStandardInput(SystemFile& file, int64_t& size)
{
    file = kNoFile;
    size = -1;
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || !in)
        return ERROR_INVALID_HANDLE;
    HANDLE own = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), in, ::GetCurrentProcess(), &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return int(::GetLastError());
    file = reinterpret_cast<SystemFile>(own);
    size = SizeOf(own);
    return 0;
}

int64_t ReadSome(SystemFile file, void* buffer, size_t size, int& error)
{
    DWORD got = 0;
    if (::ReadFile(AsHandle(file), buffer, DWORD(std::min<size_t>(size, kMaxChunk)), &got, nullptr))
        return int64_t(got);
    const DWORD err = ::GetLastError();
    // A pipe whose writer has gone has ended, as on POSIX.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF)
        return 0;
    error = int(err);
    return -1;
}

// A read at an offset moves the position of a handle opened for ordinary
// reading, so the position is put back.
bool ReadAt(SystemFile file, void* buffer, size_t size, int64_t offset)
{
    HANDLE handle = AsHandle(file);
    LARGE_INTEGER zero{}, here{};
    if (size > kMaxChunk || !::SetFilePointerEx(handle, zero, &here, FILE_CURRENT))
        return false;
    OVERLAPPED at{};
    at.Offset = DWORD(uint64_t(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(uint64_t(offset) >> 32);
    DWORD got = 0;
    const bool ok = ::ReadFile(handle, buffer, DWORD(size), &got, &at) && got == size;
    return ::SetFilePointerEx(handle, here, nullptr, FILE_BEGIN) && ok;
}

int WriteAll(SystemFile file, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD put = 0;
        if (!::WriteFile(AsHandle(file), p, DWORD(std::min<size_t>(size, kMaxChunk)), &put,
                         nullptr))
            return int(::GetLastError());
        if (put == 0)
            return ERROR_WRITE_FAULT;
        p += put;
        size -= put;
    }
    return 0;
}

int SyncFile(SystemFile file)
{
    return ::FlushFileBuffers(AsHandle(file)) ? 0 : int(::GetLastError());
}

void CloseFile(SystemFile file)
{
    if (file != kNoFile)
        ::CloseHandle(AsHandle(file));
}

void RemoveFile(const std::string& path)
{
    const std::wstring wide = FileNameWide(path);
    if (!wide.empty())
        ::DeleteFileW(wide.c_str());
}

int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    const std::wstring source = FileNameWide(from);
    const std::wstring target = FileNameWide(to);
    if (source.empty() || target.empty())
        return ERROR_FILE_NOT_FOUND;
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name in use.
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return 0;
    const DWORD err = ::GetLastError();
    return err == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : int(err);
}

// A move made with MOVEFILE_WRITE_THROUGH is on the disk when it returns;
// the folder itself cannot be synced here.
void SyncFolderOf(const std::string&) {}
