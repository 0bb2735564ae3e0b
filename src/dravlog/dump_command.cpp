/*
 * Writes one log file as a single JSON object on standard output. RunDump() loads the file, writes
 * its name, load result and messages, then walks the channel-set pairs, handing each record to a
 * helper that writes one complete value. All helpers share one writer and depend on call order: a
 * key comes directly before its value, and each begin needs its end.
 */
#include "dravlog/commands.h"

#include "dravlog/json_writer.h"
#include "dravlog/tool_load.h"

namespace {

void DateTime(JsonWriter& json, const wxDateTime& dt)
{
    // An invalid time has no fields to format, so it becomes null. A valid one is written with
    // milliseconds and no time zone, such as 2024-03-05T14:07:09.250.
    if (dt.IsValid())
        json.String(dt.Format("%Y-%m-%dT%H:%M:%S.%l"));
    else
        json.Null();
}

// No lines give an empty array, not null, so readers can always iterate.
void Texts(JsonWriter& json, const wxArrayString& lines)
{
    json.BeginArray();
    for (const wxString& line : lines)
        json.String(line);
    json.EndArray();
}

// An entry is an array of three texts in fixed order, name, value, unit; readers tell them apart
// by position only.
void Entry(JsonWriter& json, const ParamEntry& entry)
{
    json.BeginArray();
    json.String(entry.name.Text());
    json.String(entry.value.Text());
    json.String(entry.unit.Text());
    json.EndArray();
}

// A template, so that the parameter and common records may keep their entries in different
// container types.
template <class Entries> void EntryList(JsonWriter& json, const Entries& entries)
{
    json.BeginArray();
    for (const ParamEntry& entry : entries)
        Entry(json, entry);
    json.EndArray();
}

void Header(JsonWriter& json, const HeaderRec& h)
{
    json.BeginObject();
    json.Key("tagNo");
    json.String(h.tagNo);
    json.Key("identifier");
    json.String(h.identifier);
    json.Key("dateTime");
    DateTime(json, h.dateTime);
    json.Key("model");
    json.String(h.model);
    json.Key("serial");
    json.String(h.serial);
    // Both revisions go out by position, hardware here and software below, even when one is an
    // empty text.
    json.Key("hwRev");
    json.BeginArray();
    json.String(h.hwRev1.Text());
    json.String(h.hwRev2.Text());
    json.EndArray();
    json.Key("swRev");
    json.BeginArray();
    json.String(h.swRev1.Text());
    json.String(h.swRev2.Text());
    json.EndArray();
    json.Key("extraLines");
    Texts(json, h.extraLines);
    json.EndObject();
}

void Param(JsonWriter& json, const ParameterRec& p)
{
    json.BeginObject();
    json.Key("channel");
    json.String(p.channel.Text());
    json.Key("sensorType");
    json.String(p.sensorType);
    json.Key("sensorSerial");
    json.String(p.sensorSerial);
    json.Key("outsideDiameter");
    Entry(json, p.outsideDiameter);
    json.Key("wallThickness");
    Entry(json, p.wallThickness);
    json.Key("fluid");
    Entry(json, p.fluid);
    json.Key("units");
    Entry(json, p.units);
    json.Key("entries");
    EntryList(json, p.entries);
    json.Key("extraLines");
    Texts(json, p.extraLines);
    json.EndObject();
}

void Common(JsonWriter& json, const CommonRec& c)
{
    json.BeginObject();
    json.Key("dateFormat");
    json.String(c.dateFormat);
    json.Key("interval");
    Entry(json, c.interval);
    json.Key("entries");
    EntryList(json, c.entries);
    json.Key("extraLines");
    Texts(json, c.extraLines);
    json.EndObject();
}

// With `summary` set, the per-row values and marks are left out, while the row count and each
// column's heading, unit, channel, minimum and maximum stay.
void Data(JsonWriter& json, const MeasurementData& d, bool summary)
{
    json.BeginObject();
    json.Key("start");
    DateTime(json, d.start);
    json.Key("stop");
    DateTime(json, d.stop);
    json.Key("interval");
    json.Number(d.interval);
    json.Key("rows");
    json.Integer(d.rows);
    json.Key("extraLines");
    Texts(json, d.extraLines);
    json.Key("columns");
    json.BeginArray();
    for (const DataColumn& column : d.columns) {
        json.BeginObject();
        json.Key("heading");
        json.String(column.heading);
        json.Key("unit");
        json.String(column.unit.Text());
        json.Key("channel");
        json.String(column.channel.Text());
        json.Key("min");
        json.Number(column.min);
        json.Key("max");
        json.Number(column.max);
        if (!summary) {
            json.Key("values");
            json.BeginArray();
            for (double v : column.values)
                json.Number(v);
            json.EndArray();
            json.Key("marks");
            json.BeginArray();
            // Runs to the marks' own count, so this array's length follows the marks and not the
            // values above.
            for (size_t r = 0; r < column.marks.size(); ++r)
                json.String(column.marks[r]);
            json.EndArray();
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

int RunDump(const wxString& file, bool summary)
{
    LogCollector log;
    const ToolLoad load = LoadForTool(file, log);

    JsonWriter json(stdout);
    json.BeginObject();
    json.Key("file");
    json.String(file);
    json.Key("opened");
    json.Bool(load.opened);
    json.Key("messages");
    json.BeginArray();
    for (const wxString& message : load.messages)
        json.String(message);
    json.EndArray();
    json.Key("pairs");
    json.BeginArray();
    // Without a list the pairs array stays empty, and the output is still a complete JSON
    // document.
    if (load.list) {
        for (const ChanSetPair& pair : *load.list) {
            // The set and its four records are dereferenced unchecked, so a list may only hold
            // pairs in which all of them are present.
            const ChanSet& set = *pair.second;
            json.BeginObject();
            json.Key("number");
            json.Integer(pair.first);
            json.Key("header");
            Header(json, *set.header);
            json.Key("param");
            Param(json, *set.param);
            json.Key("common");
            Common(json, *set.common);
            json.Key("data");
            Data(json, *set.data, summary);
            json.EndObject();
        }
    }
    json.EndArray();
    json.EndObject();
    json.Newline();
    // Flushed before the status is chosen, because a failed write returns 2 even when the file
    // loaded without messages.
    if (!json.Flush())
        return 2;
    if (!load.opened)
        return 2;
    return load.messages.empty() ? 0 : 1;
}
