/*
 * Appends to a string up to a capacity: with 10 allowed and 8 held, writing 5 stores 2 and sets
 * the error.
 */
#include "string_output.h"

#include <algorithm>

size_t StringOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    const size_t room = m_capacity == std::string::npos ? size : m_capacity - m_data.size();
    const size_t n = std::min(size, room);
    m_data.append(static_cast<const char*>(buffer), n);
    if (n < size)
        m_lasterror = wxSTREAM_WRITE_ERROR;
    return n;
}
