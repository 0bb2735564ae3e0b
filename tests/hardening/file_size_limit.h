#pragma once

// Storage that runs out: while a FileSizeLimit lives, no file this process
// writes may grow past a number of bytes, and the write that would take it
// past fails as a full disk fails it. POSIX form in file_size_limit_posix.cpp
// (the process's file-size limit), Windows form in file_size_limit_win.cpp.

#include <cstdint>
#include <memory>

/// The system's error code for a write refused at the limit, as a failed
/// save reports it in its message.
extern const int kFileLimitError;

class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};
