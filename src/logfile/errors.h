#pragma once

#include <wx/string.h>

#include <exception>
#include <string>

/// Failure of the log-file layer; carries a user-visible message.
class Exception : public std::exception
{
public:
    explicit Exception(const wxString& message)
        : m_message(message), m_narrow(message.utf8_str().data())
    {
    }
    const char* what() const noexcept override { return m_narrow.c_str(); }
    const wxString& Message() const { return m_message; }

private:
    wxString m_message;
    std::string m_narrow;
};

/// Malformed log-file content.
class ParseError : public Exception
{
public:
    using Exception::Exception;
};

/// The input stream failed.
class ReadError : public Exception
{
public:
    using Exception::Exception;
};

/// The output stream failed.
class WriteError : public Exception
{
public:
    using Exception::Exception;
};
