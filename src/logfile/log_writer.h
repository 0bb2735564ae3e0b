#pragma once

// Writes a ChanSetList as a log file with a valid end line, and, with its
// options switched on, as an export file in the user's dialect.

#include "logfile/records.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LogOutputStream;
class wxOutputStream;

struct LogWriterOptions
{
    wxString separator = ",";
    bool formatNumber = false;   ///< numbers in the user's notation
    bool localeDate = false;     ///< dates in the user's notation ("%x")
    bool formatText = false;     ///< texts translated through the log-text catalogue
    bool exportMode = false;     ///< each row begins with its time stamp
    bool writeExtraLines = true; ///< unrecognised lines of the records are written
};

/// A data set a save leaves out, because no log file can hold it so that it
/// reads back as it is.
struct LeftOutDataSet
{
    int number = 0;
    wxString tag;
    wxString reason; ///< translated, to follow a colon
};

/// The data sets of the list that a saved log file can hold so that each
/// reads back as it is, in their order; the others are added to `leftOut`.
/// A data set read without a STOP line is written without one when it ends
/// the file; anywhere else it needs a STOP line that its rows match.
ChanSetList WritableDataSets(const ChanSetList& list, std::vector<LeftOutDataSet>* leftOut);

class LogWriter
{
public:
    explicit LogWriter(std::shared_ptr<wxOutputStream> output,
                       const LogWriterOptions& options = LogWriterOptions());

    void WriteField(const wxString& text);
    void WriteValue(const FieldValue& value);
    void WriteText(const wxString& text);
    void WriteNumber(double value);
    void WriteLine();
    void WriteVerbatim(const wxString& text);
    /// Writes all data sets and the end line; a log file (not an export)
    /// without the data sets WritableDataSets() leaves out.
    void WriteLog(const ChanSetList& list);
    /// The data sets the last WriteLog() left out.
    const std::vector<LeftOutDataSet>& LeftOutDataSets() const { return m_leftOutDataSets; }
    /// Whether the last WriteLog() wrote any data set.
    bool WroteDataSets() const { return m_wroteDataSets; }
    /// The software revision of the data set that leads the written file,
    /// which decides whether it is read strictly.
    const wxString& LeadingRevision() const { return m_leadingRevision; }

    /// Unrecognised lines and row texts a strictly read file cannot hold,
    /// left out by WriteLog() (see IsReadStrictly()).
    size_t LeftOut() const { return m_leftOut; }

    /// Adler-32 of every byte written so far.
    uint32_t Checksum() const { return m_checksum; }
    /// Bytes written so far.
    uint32_t ByteCount() const { return m_byteCount; }

private:
    void WriteDataSet(ChanSetList::const_iterator first, ChanSetList::const_iterator last,
                      bool leading, bool endsFile);
    void WriteRows(const MeasurementData& data, const std::vector<size_t>& columns,
                   const wxString& datePattern);
    void AppendField(std::string_view utf8);
    void EndRow(size_t rowStart);
    void FlushLines();
    void AppendEncoded(const wxString& text);
    const std::string& MarkText(const MarkTablePtr& table, uint32_t id);
    class StampFormatter;

    std::shared_ptr<wxOutputStream> m_output;
    LogWriterOptions m_options;
    std::string m_separator; // UTF-8
    std::string m_line;
    bool m_lineEmpty = true;
    uint32_t m_checksum = 1;
    uint32_t m_byteCount = 0;
    std::unordered_map<const MarkTable*, std::unordered_map<uint32_t, std::string>> m_markCache;
    bool m_strict = false;
    size_t m_leftOut = 0;
    std::vector<LeftOutDataSet> m_leftOutDataSets;
    wxString m_leadingRevision;
    bool m_wroteDataSets = false;
    std::string m_scratch;
};

/// Whether a log file of these data sets is read with the strict checks: its
/// first data set comes from a software revision below 3.0. Such a file
/// holds no unrecognised line after its first header and no row text the
/// reader does not know from the start (StrictReaderAccepts()); the reader
/// fails the data set at the first one. A data set read leniently (a newer
/// one led its file), or whose texts a failed data set had introduced, holds
/// them, so the writer leaves them out rather than write a data set that
/// would not open again.
bool IsReadStrictly(const ChanSetList& list);

/// The document's save: writes the list to the file, replacing it only when
/// all was written. Reports failures through the error log; false then, and
/// the old file is unchanged. What a strictly read file cannot hold, and the
/// data sets no log file can hold (WritableDataSets()), are left out with a
/// warning; when that leaves none of a list that had some, nothing is written.
bool SaveLogFile(const wxString& fileName, const ChanSetList& list);

/// The error a save or an export reports when writing `path` through
/// `output` failed, with the system's reason where there is one; the target
/// is untouched whatever went wrong.
void ReportWriteFailure(const LogOutputStream& output, const wxString& path);
