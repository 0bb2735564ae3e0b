// Saving, exporting and loading with storage that fails after every possible
// number of bytes: the old file survives, the failure is reported once, and a
// load that could not read its file reports nothing of its own.

#include "hardening_support.h"

#include "export/core/export_file.h"
#include "file_size_limit.h"
#include "log_capture.h"
#include "logfile/errors.h"
#include "logfile/file_streams.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "string_output.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

LogWriterOptions ExportDialect()
{
    LogWriterOptions options;
    options.separator = ";";
    options.exportMode = true;
    options.writeExtraLines = false;
    return options;
}

using WriteFile = std::function<bool(const wxString& path, const ChanSetList& list)>;

struct OutputCase
{
    const char* what;
    const char* name; // the extension decides compression
    WriteFile write;
};

std::vector<OutputCase> OutputCases()
{
    auto save = [](const wxString& path, const ChanSetList& list) {
        return SaveLogFile(path, list);
    };
    auto exportFile = [](const wxString& path, const ChanSetList& list) {
        return ExportLogFile(path, list, ExportDialect());
    };
    return {
        {"save", "data.txt", save},
        {"compressed save", "data.gz", save},
        {"export", "data.csv", exportFile},
        {"compressed export", "data.csv.gz", exportFile},
    };
}

} // namespace

TEST(FaultInjection, OutputFailingAfterAnyByteCountKeepsTheOldFileAndReportsOnce)
{
    const ChanSetList list = ListOf(SmallLogFile());
    ASSERT_EQ(list.size(), 2u);
    const std::string old = "the file as it was before\n";

    for (const OutputCase& c : OutputCases()) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const wxString target = tmp.File(c.name);

        // The size of a complete copy, written without a limit.
        {
            LogCapture log;
            ASSERT_TRUE(c.write(target, list));
        }
        const std::string complete = ReadAll(tmp.Path() / c.name);
        ASSERT_FALSE(complete.empty());
        WriteAll(tmp.Path() / c.name, old);

        std::vector<std::string> faults;
        for (size_t limit = 0; limit <= complete.size() && faults.size() < 5; ++limit) {
            bool written;
            LogCapture log;
            {
                FileSizeLimit fileSize(limit);
                written = c.write(target, list);
            }
            std::ostringstream fault;
            const std::string now = ReadAll(tmp.Path() / c.name);
            if (limit == complete.size()) {
                if (!written || now != complete || !log.messages.empty())
                    fault << "a limit of exactly the file's size must not fail it";
            } else if (written) {
                fault << "succeeded";
            } else if (now != old) {
                fault << "the old file was changed";
            } else if (log.messages.size() != 1) {
                fault << log.messages.size() << " messages";
            } else if (!log.messages[0].StartsWith("Cannot write '" + target +
                                                   "'; the file was not changed.") ||
                       !log.messages[0].Contains(wxString::Format("(error %d", kFileLimitError))) {
                fault << "message: " << log.messages[0].utf8_str().data();
            } else if (tmp.Entries() != std::vector<std::string>{c.name}) {
                fault << "a temporary file was left behind";
            }
            if (!fault.str().empty())
                faults.push_back("limit " + std::to_string(limit) + ": " + fault.str());
        }
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

TEST(FaultInjection, WriterStopsAtTheFirstShortWriteAndNeverSkipsBytes)
{
    const ChanSetList list = ListOf(SmallLogFile());
    for (const LogWriterOptions& options : {LogWriterOptions(), ExportDialect()}) {
        auto full = std::make_shared<StringOutputStream>();
        LogWriter(full, options).WriteLog(list);
        const std::string complete = full->Data();

        for (size_t capacity = 0; capacity < complete.size(); ++capacity) {
            auto out = std::make_shared<StringOutputStream>(capacity);
            LogWriter writer(out, options);
            EXPECT_THROW(writer.WriteLog(list), WriteError) << "capacity " << capacity;
            // What did get through is the beginning of the file, not a later part.
            ASSERT_EQ(out->Data(), complete.substr(0, capacity)) << "capacity " << capacity;
        }
    }
}

TEST(FaultInjection, ReadErrorAnywhereFailsTheLoadWithoutAMessage)
{
    // The first data set is malformed (a row too few), so a load that reads
    // to the end reports it; one that fails part-way must not report it.
    std::string text = SmallLogFile();
    text.erase(text.find("---,\r\n"), 6);
    const std::string packed = GzipOf(text);

    struct Source
    {
        const char* what;
        size_t size;
        std::function<std::shared_ptr<wxInputStream>(size_t failAt)> open;
    };
    const std::vector<Source> sources = {
        {"plain", text.size(),
         [&](size_t failAt) { return std::make_shared<FailingInput>(text, failAt); }},
        {"compressed", packed.size(),
         [&](size_t failAt) {
             return std::make_shared<GzipInputStream>(
                 std::make_unique<FailingInput>(packed, failAt), wxInvalidOffset);
         }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        for (size_t failAt = 0; failAt < source.size; ++failAt) {
            LogCapture log;
            ChanSetListPtr list;
            ASSERT_FALSE(LoadLogStream(source.open(failAt), "damaged", list))
                << "fails at " << failAt;
            ASSERT_TRUE(log.messages.empty()) << "fails at " << failAt << ": " << log.messages[0];
        }
        LogCapture log;
        ChanSetListPtr list;
        ASSERT_TRUE(LoadLogStream(source.open(source.size), "damaged", list));
        EXPECT_EQ(list->size(), 1u);
        EXPECT_GE(log.messages.size(), 2u); // the parse error and the summary
    }
}

// Damaged compressed data may inflate to garbage just before the damage, so
// such a file does not open; data that merely stops opens what came whole
// before the cut and says that the file was cut.
TEST(FaultInjection, CompressedFileDamagedOnDiskDoesNotOpenAndOneCutSaysSo)
{
    TempDir tmp;
    const std::string packed = GzipOf(SmallLogFile());
    std::string flipped = packed;
    flipped[packed.size() / 2] = char(flipped[packed.size() / 2] ^ 0x55);
    const std::vector<std::pair<const char*, std::string>> files = {
        {"cut in the middle", packed.substr(0, packed.size() / 2)},
        {"trailer cut", packed.substr(0, packed.size() - 3)},
        {"a byte changed", flipped},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteAll(tmp.Path() / "data.gz", bytes);
        LogCapture log;
        ChanSetListPtr list;
        int openError = 0;
        const bool cut = bytes.size() < packed.size();
        EXPECT_EQ(LoadLogFile(tmp.File("data.gz"), list, &openError), cut);
        EXPECT_EQ(openError, 0);
        EXPECT_EQ(log.messages.empty(), !cut);
    }
}
