/*
 * Turns a sequence of calls into JSON text, gathered in m_buf and passed to the stream once it
 * exceeds 1 MiB or on Flush(). A single flag, m_needComma, places the commas: values, keys and
 * opening brackets go through Separator(), while an opening bracket or a key clears the flag for
 * what follows. Balanced brackets and a key before each object member are up to the caller.
 */
#include "dravlog/json_writer.h"

#include "logfile/number_text.h"
#include "logfile/text_codec.h"

#include <cmath>

void JsonWriter::Raw(std::string_view text)
{
    m_buf.append(text.data(), text.size());
    if (m_buf.size() > (1u << 20))
        Flush();
}

bool JsonWriter::Flush()
{
    if (!m_buf.empty()) {
        if (std::fwrite(m_buf.data(), 1, m_buf.size(), m_out) != m_buf.size())
            m_failed = true;
        // Cleared after a failed write too, so the buffer cannot grow without end; m_failed keeps
        // the failure for every later result.
        m_buf.clear();
    }
    if (std::fflush(m_out) != 0)
        m_failed = true;
    return !m_failed;
}

void JsonWriter::Separator()
{
    if (m_needComma)
        m_buf += ',';
    m_needComma = true;
}

void JsonWriter::Open(char bracket)
{
    Separator();
    m_buf += bracket;
    m_needComma = false;
}

void JsonWriter::Close(char bracket)
{
    m_buf += bracket;
    // A closed container counts as a finished value, so its next sibling gets a comma, as in
    // [[1],2].
    m_needComma = true;
}

void JsonWriter::Key(const char* key)
{
    Separator();
    m_buf += '"';
    // The key is copied without escaping, so it must hold no quote, backslash or control
    // character.
    m_buf += key;
    m_buf += "\":";
    m_needComma = false;
}

void JsonWriter::String(const wxString& text)
{
    Separator();
    std::string utf8;
    AppendUtf8(utf8, text);
    m_buf += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters below.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            m_buf += "\\\"";
            break;
        case '\\':
            m_buf += "\\\\";
            break;
        case '\n':
            m_buf += "\\n";
            break;
        case '\r':
            m_buf += "\\r";
            break;
        case '\t':
            m_buf += "\\t";
            break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                m_buf += esc;
            } else {
                m_buf += char(c);
            }
        }
    }
    m_buf += '"';
    if (m_buf.size() > (1u << 20))
        Flush();
}

void JsonWriter::Number(double value)
{
    if (!std::isfinite(value)) {
        // Null() places its own comma; calling Separator() before this test would put two in a
        // row.
        Null();
        return;
    }
    Separator();
    char buf[32];
    Raw(std::string_view(buf, FormatRoundTrip(value, buf)));
}

void JsonWriter::Integer(long long value)
{
    Separator();
    Raw(std::to_string(value));
}

void JsonWriter::Bool(bool value)
{
    Separator();
    Raw(value ? "true" : "false");
}

void JsonWriter::Null()
{
    Separator();
    Raw("null");
}
