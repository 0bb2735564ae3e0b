#include "logfile/log_streams.h"

#include "logfile/file_streams.h"
#include "logfile/log_settings.h"
#include "logfile/read_ahead_stream.h"

namespace {

// Below this much content (decompressed, for a compressed file) a file is
// read on the caller's thread: a thread of its own would cost more than it
// saves. Only regular files are read ahead,
// as their reads never wait for a writer (the thread would outlive a load
// that gave up on a pipe).
constexpr wxFileOffset kReadAheadFrom = wxFileOffset(512) << 10;

} // namespace

std::shared_ptr<wxInputStream> OpenLogInput(const wxString& name, int* error, LoadObserver observer,
                                            InputKinds kinds)
{
    auto file = std::make_unique<SystemFileInputStream>(name, kinds);
    if (!file->IsOk()) {
        if (error)
            *error = file->Errno();
        return nullptr;
    }
    unsigned char magic[2] = {0, 0};
    file->Read(magic, 2);
    const size_t got = file->LastRead();
    if (file->GetLastError() == wxSTREAM_READ_ERROR) {
        if (error)
            *error = file->Errno();
        return nullptr;
    }
    if (got > 0)
        file->Ungetch(magic, got);
    SystemFileInputStream& fileStream = *file;
    const wxFileOffset packed = file->GetLength();
    wxFileOffset content = packed;
    std::unique_ptr<wxInputStream> stream;
    if (got == 2 && magic[0] == 0x1f && magic[1] == 0x8b) {
        // The gzip trailer holds the uncompressed size; it only guides how
        // much room the measurement table gets up front.
        wxFileOffset sizeHint = wxInvalidOffset;
        unsigned char tail[4];
        if (file->ReadTail(tail))
            sizeHint = wxFileOffset(tail[0]) | wxFileOffset(tail[1]) << 8 |
                       wxFileOffset(tail[2]) << 16 | wxFileOffset(tail[3]) << 24;
        // Deflate expands at most about 1032 times; a trailer that claims
        // more is not this stream's (a file cut short, or damaged), and would
        // have a small file reserve gigabytes.
        if (sizeHint != wxInvalidOffset && packed != wxInvalidOffset && sizeHint > packed * 1032)
            sizeHint = packed * 1032;
        content = packed == wxInvalidOffset ? wxInvalidOffset : sizeHint;
        stream = std::make_unique<GzipInputStream>(std::move(file), sizeHint);
    } else {
        stream = std::move(file);
    }
    // Set only now, so that a cancel cannot pass for a file that did not open.
    if (content == wxInvalidOffset || content < kReadAheadFrom) {
        fileStream.SetObserver(std::move(observer));
        return std::shared_ptr<wxInputStream>(std::move(stream));
    }
    auto ahead = std::make_shared<ReadAheadInputStream>(std::move(stream));
    if (observer)
        fileStream.SetObserver(ahead->Relay(std::move(observer)));
    return ahead;
}

bool InputCutShort(const wxInputStream& input)
{
    const wxInputStream* source = &input;
    if (const auto* ahead = dynamic_cast<const ReadAheadInputStream*>(source))
        source = &ahead->Source();
    const auto* gzip = dynamic_cast<const GzipInputStream*>(source);
    return gzip && gzip->CutShort();
}

bool IsCompressedName(const wxString& name)
{
    const wxString lower = name.Lower();
    if (lower.EndsWith(".gz"))
        return true;
    // The extension itself is not lowered: only a lower-case one can match.
    const wxString& ext = LogFileExt();
    return !ext.empty() && lower.EndsWith("." + ext);
}

std::shared_ptr<LogOutputStream> OpenLogOutput(const wxString& name, int* error,
                                               const std::string& tempTag)
{
    auto out = std::make_shared<LogOutputStream>(IsCompressedName(name));
    if (!out->Open(name, tempTag)) {
        if (error)
            *error = out->Error();
        return nullptr;
    }
    return out;
}
