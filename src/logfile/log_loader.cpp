#include "logfile/log_loader.h"

#include "logfile/ascii_text.h"
#include "logfile/errors.h"
#include "logfile/file_streams.h"
#include "logfile/log_parser.h"
#include "logfile/log_reader.h"
#include "logfile/log_settings.h"
#include "logfile/log_streams.h"
#include "logfile/record_sharing.h"
#include "logfile/translate.h"

#include <wx/log.h>
#include <wx/stream.h>

#include <new>
#include <vector>

namespace {

bool DrainInput(wxInputStream& input)
{
    char buf[65536];
    while (input.GetLastError() == wxSTREAM_NO_ERROR) {
        input.Read(buf, sizeof buf);
        if (input.LastRead() == 0)
            break;
    }
    return input.GetLastError() != wxSTREAM_READ_ERROR;
}

// `cancelled` is looked at once the input is done with: a load its observer
// stopped fails like a read error, and must not report anything either.
bool LoadInput(std::shared_ptr<wxInputStream> input, const wxString& fileName, ChanSetListPtr& list,
               const bool& cancelled)
{
    auto reader = std::make_unique<LogReader>(input);
    list = std::make_shared<ChanSetList>();

    // Parse errors are reported once the whole file has been read: when the
    // input fails later, the file did not open, and messages about lines
    // before the failure would only confuse.
    std::vector<wxString> parseErrors;
    // A file of nothing but broken data sets would otherwise bury the user
    // (and memory) under millions of messages: the first ones tell what is
    // wrong, the count tells how much.
    uint64_t unlisted = 0;
    wxString truncated;
    const auto note = [&](const wxString& message) {
        if (parseErrors.size() < kMaxLoadMessages)
            parseErrors.push_back(message);
        else
            ++unlisted;
        reader->SetQuiet(parseErrors.size() >= kMaxLoadMessages);
    };
    RecordSharing sharing;
    for (;;) {
        try {
            Parse(*reader, *list, sharing);
            break;
        } catch (const ParseError& e) {
            // That the file was cut short concerns all of it: it is listed
            // after however many errors came before.
            if (reader->InputEnded())
                truncated = e.Message();
            else
                note(e.Message());
        } catch (const ReadError&) {
            return false;
        } catch (const std::bad_alloc&) {
            // The records of the data set were given back as the failure
            // unwound, so the rest of the file may well still fit.
            const int line =
                reader->DataSetStartLine() ? reader->DataSetStartLine() : reader->LineNo();
            note(wxString::Format(
                Tr("Not enough memory for the data set at line %d; it was left out."), line));
        }
    }
    unlisted += reader->QuietFailures();
    if (unlisted)
        parseErrors.push_back(wxString::Format(Tr("Further errors not listed: %llu."),
                                               static_cast<unsigned long long>(unlisted)));
    if (!truncated.empty())
        parseErrors.push_back(truncated);
    // The parser stops at the end line. Whatever follows is read too, so that
    // damaged or cut-off compressed data (a gzip trailer) is noticed however
    // the text happens to line up with the reader's buffer.
    if (!DrainInput(*input) || cancelled)
        return false;
    // Compressed data cut off inside the text is reported by the parser, as
    // any file that ends early; cut off after the end line, the text is whole
    // but the file is not, and the user should know before relying on it.
    if (InputCutShort(*input) && !reader->InputEnded())
        parseErrors.push_back(wxString::Format(
            Tr("The compressed data of '%s' ends early: the file was cut short after its end "
               "line."),
            fileName));

    for (const wxString& message : parseErrors)
        wxLogError("%s", message);
    if (!parseErrors.empty()) {
        wxString text = wxString::Format(Tr("Errors were detected in '%s'."), fileName);
        text << " "
             << (list->empty() ? Tr("No valid data sets were found.")
                               : Tr("The valid data sets have been recovered."));
        text << " "
             << wxString::Format(Tr("Please contact %s technical support if you require further "
                                    "assistance recovering data from this file."),
                                 VendorName());
        wxLogError("%s\n", WrapText(text));
    } else if (list->empty()) {
        wxLogError(Tr("No data sets found in '%s'"), fileName);
    }

    if (!reader->IntegrityMessage().empty()) {
        const wxString text =
            reader->IntegrityMessage() + " " +
            Tr("If you just downloaded the file, then retrying after checking for possible "
               "causes such electrical noise or a faulty cable may succeed.");
        wxLogError("%s\n", WrapText(text));
    }
    return true;
}

} // namespace

bool LoadLogFile(const wxString& fileName, ChanSetListPtr& list, int* openError, InputKinds kinds)
{
    std::shared_ptr<wxInputStream> input = OpenLogInput(fileName, openError, nullptr, kinds);
    if (!input)
        return false;
    return LoadLogStream(std::move(input), fileName, list);
}

LoadResult LoadLogFile(const wxString& fileName, ChanSetListPtr& list, LoadObserver observer,
                       int* openError)
{
    bool cancelled = false;
    LoadObserver watch = [&cancelled, observer = std::move(observer)](uint64_t read,
                                                                      uint64_t size) {
        if (observer && !observer(read, size))
            cancelled = true;
        return !cancelled;
    };
    std::shared_ptr<wxInputStream> input = OpenLogInput(fileName, openError, std::move(watch));
    if (!input)
        return LoadResult::Failed;
    const ChanSetListPtr previous = list;
    const bool loaded = LoadInput(std::move(input), fileName, list, cancelled);
    if (cancelled) {
        list = previous;
        return LoadResult::Cancelled;
    }
    return loaded ? LoadResult::Loaded : LoadResult::Failed;
}

bool LoadLogStream(std::shared_ptr<wxInputStream> input, const wxString& fileName,
                   ChanSetListPtr& list)
{
    return LoadInput(std::move(input), fileName, list, false);
}

wxString OpenErrorText(int openError)
{
    switch (openError) {
    case kOpenIsDevice:
        return Tr("it is a device, not a file");
    case kOpenIsPipe:
        return Tr("it is a pipe, not a file");
    case kOpenIsNotAFile:
        return Tr("it is not a regular file");
    default:
        return wxSysErrorMsgStr(openError);
    }
}

wxString WrapText(const wxString& text)
{
    constexpr size_t kWidth = 60;
    wxString result;
    wxString line;
    size_t i = 0;
    const size_t n = text.length();
    while (i < n) {
        while (i < n && IsLineBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        const size_t start = i;
        while (i < n && !IsLineBlank(text[i]))
            ++i;
        const wxString word = text.substr(start, i - start);
        if (!line.empty() && line.length() + 1 + word.length() > kWidth) {
            if (!result.empty())
                result << "\n";
            result << line;
            line.clear();
        }
        if (!line.empty())
            line << " ";
        line << word;
    }
    if (!line.empty()) {
        if (!result.empty())
            result << "\n";
        result << line;
    }
    return result;
}
