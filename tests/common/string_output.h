#pragma once

// An output stream into memory, optionally as small as a full device.

#include <wx/stream.h>

#include <string>

/// Output stream into a string; with `capacity`, it takes no byte past it.
class StringOutputStream : public wxOutputStream
{
public:
    explicit StringOutputStream(size_t capacity = std::string::npos) : m_capacity(capacity) {}
    const std::string& Data() const { return m_data; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;

private:
    std::string m_data;
    size_t m_capacity;
};
