#include "comm/core/leftover_file.h"

#include <array>

#include <windows.h>

// Held without sharing reading or writing: a download still running has the
// file open for writing, so the open fails while it runs. Deleting is shared
// so that the file can be renamed or removed while it is held.

struct LeftoverFile::Handle
{
    HANDLE file = INVALID_HANDLE_VALUE;
    std::uint64_t size = 0;

    void Close()
    {
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
};

LeftoverFile::LeftoverFile() : m_handle(std::make_unique<Handle>()) {}

LeftoverFile::~LeftoverFile()
{
    m_handle->Close();
}

std::vector<wxString> LeftoverFile::List(const wxString& folder)
{
    std::vector<wxString> names;
    const std::wstring pattern = (folder.empty() ? wxString(".") : folder).ToStdWstring() + L"\\*";
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(wxString(entry.cFileName));
    while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

bool LeftoverFile::Open(const wxString& path)
{
    // A link is not followed: what it points to is no leftover of this folder.
    const HANDLE file =
        ::CreateFileW(path.ToStdWstring().c_str(), GENERIC_READ | DELETE, FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return false;
    }
    m_handle->Close();
    m_handle->file = file;
    m_handle->size = static_cast<std::uint64_t>(size.QuadPart);
    m_path = path;
    return true;
}

std::uint64_t LeftoverFile::Size() const
{
    return m_handle->size;
}

bool LeftoverFile::ReadAll(std::string& bytes)
{
    bytes.clear();
    std::array<char, 65536> buffer;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(m_handle->file, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr))
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer.data(), got);
    }
}

bool LeftoverFile::Remove()
{
    // Through the handle held: deleting by name would have to share it.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(m_handle->file, FileDispositionInfo, &disposition,
                                      sizeof disposition))
        return false;
    m_handle->Close();
    return true;
}

LeftoverFile::Rename LeftoverFile::RenameTo(const wxString& to)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
    if (::MoveFileExW(m_path.ToStdWstring().c_str(), to.ToStdWstring().c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
        m_path = to;
        return Rename::Done;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Rename::Taken
                                                                       : Rename::Failed;
}
