// Which data sets a saved log file can hold so that they read back as they
// were read. The reader recognises some lines by their first field whatever
// the context, and a STOP line must match the rows; a table that breaks
// either would take the data set, or the rest of the file, with it.

#include "logfile/log_writer.h"

#include "logfile/translate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

bool IsKeyword(const wxString& text, const char* keyword)
{
    return text.CmpNoCase(wxString::FromAscii(keyword)) == 0;
}

// The column whose heading and values a save writes first on each line of the
// data section: the first one of a channel the data set's pairs name.
const DataColumn* FirstWrittenColumn(ChanSetList::const_iterator first,
                                     ChanSetList::const_iterator last)
{
    std::set<wxString> channels;
    for (auto it = first; it != last; ++it)
        channels.insert(it->second->param->channel.Text());
    for (const DataColumn& column : first->second->data->columns)
        if (channels.count(column.channel.Text()))
            return &column;
    return nullptr;
}

// The ids of the texts a row may not begin with, per mark table: a table
// serves every data set of its file.
using KeywordMarks = std::map<const MarkTable*, std::vector<uint32_t>>;

const std::vector<uint32_t>& KeywordIds(const MarkTable& table, KeywordMarks& known)
{
    auto found = known.find(&table);
    if (found != known.end())
        return found->second;
    std::vector<uint32_t>& ids = known[&table];
    for (uint32_t id = 1; id < table.Size(); ++id)
        if (IsKeyword(table.Text(id), "STOP") || IsKeyword(table.Text(id), "#END"))
            ids.push_back(id);
    return ids;
}

// A line the reader would take for a line of its own: "#END" is the end line
// wherever it stands, and a row beginning with "STOP" ends the table. A data
// set can hold such a first field when the reader met the end line where a
// name or the heading belongs (it reads them whatever they hold, and goes on
// reading past the end line as they ask), and a row can begin with a mark
// of another column when the first channel is saved without the others.
wxString FirstFieldReason(ChanSetList::const_iterator first, ChanSetList::const_iterator last,
                          KeywordMarks& known)
{
    const auto endLine = [] { return Tr("one of its lines would read as the end of the file"); };
    if (IsKeyword(first->second->header->tagNo, "#END"))
        return endLine();
    for (auto it = first; it != last; ++it)
        if (IsKeyword(it->second->param->channel.Text(), "#END"))
            return endLine();
    const DataColumn* column = FirstWrittenColumn(first, last);
    if (!column)
        return wxString();
    const wxString heading = column->headingText.empty() ? column->heading : column->headingText;
    if (IsKeyword(wxString(heading).Trim(true).Trim(false), "#END"))
        return endLine();
    const MarkTablePtr& table = column->marks.Table();
    if (!table)
        return wxString();
    const std::vector<uint32_t>& keywords = KeywordIds(*table, known);
    if (keywords.empty())
        return wxString();
    for (size_t row = 0; row < column->marks.size(); ++row)
        if (std::find(keywords.begin(), keywords.end(), column->marks.IdAt(row)) != keywords.end())
            return Tr("one of its rows would read as the end of its table");
    return wxString();
}

int64_t WholeSeconds(const wxDateTime& t)
{
    const int64_t ms = t.GetValue().GetValue();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Whether a STOP line at the table's computed stop time, in the whole seconds
// the line holds, gives back the table's rows.
bool StopLineFits(const MeasurementData& data)
{
    if (data.rows == 0 || !(data.interval > 0) || !std::isfinite(data.interval) ||
        !data.start.IsValid() || !data.stop.IsValid())
        return false;
    // A date of five digits, or before year 0, does not read back.
    const int year = data.stop.GetYear();
    if (year < 0 || year > 9999)
        return false;
    const int64_t seconds = WholeSeconds(data.stop) - WholeSeconds(data.start);
    return seconds >= 0 && RowsFitSpan(data.rows, seconds, data.interval);
}

} // namespace

ChanSetList WritableDataSets(const ChanSetList& list, std::vector<LeftOutDataSet>* leftOut)
{
    struct Run
    {
        ChanSetList::const_iterator first, last;
        wxString reason;
    };
    std::vector<Run> runs;
    KeywordMarks known;
    for (auto first = list.begin(); first != list.end();) {
        auto last = first + 1;
        while (last != list.end() && last->second->data == first->second->data)
            ++last;
        runs.push_back({first, last, FirstFieldReason(first, last, known)});
        first = last;
    }
    // Only the data set that ends the saved file may do without a STOP line.
    size_t ending = runs.size();
    for (size_t i = runs.size(); i-- > 0;)
        if (runs[i].reason.empty()) {
            ending = i;
            break;
        }
    for (size_t i = 0; i < runs.size(); ++i) {
        const MeasurementData& data = *runs[i].first->second->data;
        if (runs[i].reason.empty() && data.noStopLine && i != ending && !StopLineFits(data))
            runs[i].reason = Tr("it was read without a STOP line, and no STOP line fits its "
                                "rows and interval, so only the end of a file can hold it");
    }

    ChanSetList kept;
    for (const Run& run : runs) {
        if (run.reason.empty()) {
            kept.insert(kept.end(), run.first, run.last);
        } else if (leftOut) {
            leftOut->push_back({run.first->first, run.first->second->header->tagNo, run.reason});
        }
    }
    return kept;
}
