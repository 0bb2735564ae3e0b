// Windows has no limit on the size of a process's files, so the limit is put
// between this program and the system: its entries for WriteFile in its
// import table lead, while a limit lives, to a version that lets no disk file
// grow past it and then fails as a full disk does. The program's own code is
// linked in, so every write of a save or an export goes through them.

#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include <windows.h>

const int kFileLimitError = ERROR_DISK_FULL;

namespace {

using WriteFileCall = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

WriteFileCall SystemWriteFile()
{
    return reinterpret_cast<WriteFileCall>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "WriteFile")));
}

std::atomic<std::uint64_t> g_limit{0};

BOOL WINAPI LimitedWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                             LPOVERLAPPED overlapped)
{
    static const WriteFileCall write = SystemWriteFile();
    LARGE_INTEGER zero{}, at{};
    if (overlapped || ::GetFileType(file) != FILE_TYPE_DISK ||
        !::SetFilePointerEx(file, zero, &at, FILE_CURRENT))
        return write(file, data, size, written, overlapped);
    const std::uint64_t limit = g_limit.load();
    const std::uint64_t from = std::uint64_t(at.QuadPart);
    if (from + size <= limit)
        return write(file, data, size, written, nullptr);
    // Up to the limit it is written, as the disk takes what fits; a write
    // that can put nothing down fails.
    if (from >= limit) {
        if (written)
            *written = 0;
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return write(file, data, DWORD(limit - from), written, nullptr);
}

// The program's import slots that hold `function`.
std::vector<void**> ImportSlotsOf(void* function)
{
    std::vector<void**> slots;
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return slots;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name != 0; ++dll)
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
             slot->u1.Function != 0; ++slot)
            if (reinterpret_cast<void*>(slot->u1.Function) == function)
                slots.push_back(reinterpret_cast<void**>(&slot->u1.Function));
    return slots;
}

void Point(const std::vector<void**>& slots, void* to)
{
    for (void** slot : slots) {
        DWORD old = 0;
        ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
        *slot = to;
        ::VirtualProtect(slot, sizeof *slot, old, &old);
    }
}

} // namespace

struct FileSizeLimit::Saved
{
    std::vector<void**> slots;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : m_saved(std::make_unique<Saved>())
{
    g_limit.store(bytes);
    m_saved->slots = ImportSlotsOf(reinterpret_cast<void*>(SystemWriteFile()));
    EXPECT_FALSE(m_saved->slots.empty()) << "the program does not call WriteFile itself";
    Point(m_saved->slots, reinterpret_cast<void*>(&LimitedWriteFile));
}

FileSizeLimit::~FileSizeLimit()
{
    Point(m_saved->slots, reinterpret_cast<void*>(SystemWriteFile()));
}
