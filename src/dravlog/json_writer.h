#pragma once

// A small streaming JSON writer for the tool's dump: strings in UTF-8, numbers
// that read back to the same double, NaN as null.

#include <wx/string.h>

#include <cstdio>
#include <string>
#include <string_view>

class JsonWriter
{
public:
    explicit JsonWriter(FILE* out) : m_out(out) {}
    ~JsonWriter() { Flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(const char* key);
    void String(const wxString& text);
    void Number(double value);
    void Integer(long long value);
    void Bool(bool value);
    void Null();
    void Newline() { m_buf += '\n'; }
    /// Writes what is buffered; false when the output failed.
    bool Flush();

private:
    void Open(char bracket);
    void Close(char bracket);
    void Separator();
    void Raw(std::string_view text);

    FILE* m_out;
    std::string m_buf;
    bool m_needComma = false;
    bool m_failed = false;
};
