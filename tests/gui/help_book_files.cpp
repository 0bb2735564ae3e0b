/*
 * Reads a help book into memory and lets its first four bytes pick the parser: a compiled book is
 * walked here chunk by chunk, anything else is handed to the toolkit's zip reader. Reader does the
 * bounds checks and number decoding for that walk. Failure is reported only as an empty set, so a
 * caller cannot tell an unreadable book from one without files.
 */
#include "help_book_files.h"

#include <wx/ffile.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

/// Little-endian reads that refuse to run past the end.
class Reader
{
public:
    explicit Reader(const Bytes& bytes) : m_bytes(bytes) {}

    bool Has(uint64_t at, uint64_t size) const
    {
        // Subtracting instead of adding keeps huge offsets from wrapping: with 100 bytes, at 98
        // and size 4, 4 <= 2 fails.
        return at <= m_bytes.size() && size <= m_bytes.size() - at;
    }
    bool Magic(uint64_t at, const char (&magic)[5]) const
    {
        return Has(at, 4) && std::equal(magic, magic + 4, m_bytes.begin() + at);
    }
    // Does no bounds check of its own, so callers must have passed Has() for the range first. The
    // bytes 10 02 give 0x0210.
    uint64_t Number(uint64_t at, int size) const
    {
        uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | m_bytes[at + i];
        return value;
    }
    /// The directory's variable-length numbers: seven bits a byte, most
    /// significant first, the top bit set on all bytes but the last.
    bool Encoded(uint64_t& at, uint64_t end, uint64_t& value) const
    {
        value = 0;
        // Nine bytes carry 63 bits, so the value cannot overflow. The bytes 81 05 give 1 * 128 + 5
        // = 133.
        for (int used = 0; used < 9 && at < end; ++used) {
            const unsigned char byte = m_bytes[at++];
            value = value << 7 | (byte & 0x7f);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    const unsigned char* At(uint64_t at) const { return m_bytes.data() + at; }

private:
    // Only a reference: the bytes must outlive the Reader.
    const Bytes& m_bytes;
};

std::set<wxString> CompiledHelpFiles(const Bytes& bytes)
{
    std::set<wxString> names;
    const Reader in(bytes);
    // The file header names the directory's place; the directory is a row
    // of equal chunks, of which the listing chunks hold the file entries.
    if (!in.Magic(0, "ITSF") || !in.Has(0x48, 16))
        return names;
    const uint64_t directory = in.Number(0x48, 8);
    if (!in.Magic(directory, "ITSP") || !in.Has(directory, 0x30))
        return names;
    const uint64_t headerSize = in.Number(directory + 0x08, 4);
    const uint64_t chunkSize = in.Number(directory + 0x10, 4);
    const uint64_t chunks = in.Number(directory + 0x2c, 4);
    // Keeps the subtraction of 0x14 below from wrapping, and makes each chunk big enough for the
    // fields read at its start.
    if (chunkSize < 0x14)
        return names;
    for (uint64_t chunk = 0; chunk < chunks; ++chunk) {
        const uint64_t start = directory + headerSize + chunk * chunkSize;
        // A damaged chunk discards the names gathered so far, so a partial list is never returned.
        if (!in.Has(start, chunkSize))
            return {};
        if (!in.Magic(start, "PMGL"))
            continue; // an index chunk
        const uint64_t unused = in.Number(start + 4, 4);
        if (unused > chunkSize - 0x14)
            return {};
        // Entries stop where the chunk's unused tail begins.
        const uint64_t end = start + chunkSize - unused;
        uint64_t at = start + 0x14;
        while (at < end) {
            uint64_t length = 0, section = 0, offset = 0, size = 0;
            if (!in.Encoded(at, end, length) || length > end - at)
                return {};
            const wxString name = wxString::FromUTF8(reinterpret_cast<const char*>(in.At(at)),
                                                     static_cast<size_t>(length));
            at += length;
            // The three numbers are decoded only to move on to the next entry.
            if (!in.Encoded(at, end, section) || !in.Encoded(at, end, offset) ||
                !in.Encoded(at, end, size))
                return {};
            // Files of the book sit below the root; the rest is bookkeeping.
            if (name.length() > 1 && name[0] == '/' && name[1] != '#' && name[1] != '$' &&
                !name.EndsWith("/"))
                names.insert(name.Mid(1));
        }
    }
    return names;
}

} // namespace

std::set<wxString> HelpBookFiles(const wxString& path)
{
    std::set<wxString> names;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return names;
    // A failed Length() is negative; clamped to 0, it ends in the empty check below.
    Bytes bytes(static_cast<size_t>(std::max<wxFileOffset>(file.Length(), 0)));
    if (bytes.empty() || file.Read(bytes.data(), bytes.size()) != bytes.size())
        return names;
    if (Reader(bytes).Magic(0, "ITSF"))
        return CompiledHelpFiles(bytes);
    wxFFileInputStream stream(path);
    wxZipInputStream zip(stream);
    // The caller owns each entry; a null one ends the loop.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
         entry.reset(zip.GetNextEntry()))
        names.insert(entry->GetName());
    return names;
}
