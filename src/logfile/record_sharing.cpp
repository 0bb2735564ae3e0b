/*
 * Compares each text, column heading and record of a load with the one last kept in the same
 * place, and hands back the kept object when they are equal. Texts are matched by call order:
 * Field() and Text() draw slots from one running counter that BeginDataSet() sets back to zero, so
 * without that call for each data set the places no longer line up. Headings are kept by column
 * and parameter blocks by channel index, while header and common record have one place each.
 * Whatever differs replaces what was kept, and earlier holders keep their own shared pointers.
 */
#include "logfile/record_sharing.h"

#include "logfile/log_reader.h"
#include "logfile/text_codec.h"

namespace {

// SameAs() only compares pointers, which settles fields already shared. The fixed flag counts as
// well as the text, because it changes how a number is displayed.
bool Same(const FieldValue& a, const FieldValue& b)
{
    return a.SameAs(b) || (a.Fixed() == b.Fixed() && a.Text() == b.Text());
}

bool Same(const SharedText& a, const SharedText& b)
{
    return a.SameAs(b) || a.str() == b.str();
}

bool Same(const ParamEntry& a, const ParamEntry& b)
{
    return Same(a.name, b.name) && Same(a.value, b.value) && Same(a.unit, b.unit);
}

// The vector's own == would go through ParamEntry::operator==, which builds and compares display
// texts; here the stored texts decide.
bool Same(const std::vector<ParamEntry>& a, const std::vector<ParamEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

bool Same(const wxArrayString& a, const wxArrayString& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

// Validity is compared first because wxDateTime must not compare invalid times; two invalid ones
// count as equal.
bool SameRecord(const HeaderRec& a, const HeaderRec& b)
{
    return Same(a.tagNo, b.tagNo) && Same(a.identifier, b.identifier) &&
           a.dateTime.IsValid() == b.dateTime.IsValid() &&
           (!a.dateTime.IsValid() || a.dateTime == b.dateTime) && Same(a.model, b.model) &&
           Same(a.serial, b.serial) && Same(a.hwRev1, b.hwRev1) && Same(a.hwRev2, b.hwRev2) &&
           Same(a.swRev1, b.swRev1) && Same(a.swRev2, b.swRev2) && Same(a.extraLines, b.extraLines);
}

bool SameRecord(const CommonRec& a, const CommonRec& b)
{
    return Same(a.entries, b.entries) && a.dateFormat == b.dateFormat &&
           Same(a.interval, b.interval) && Same(a.extraLines, b.extraLines);
}

bool SameRecord(const ParameterRec& a, const ParameterRec& b)
{
    return Same(a.entries, b.entries) && Same(a.channel, b.channel) &&
           a.sensorType == b.sensorType && a.sensorSerial == b.sensorSerial &&
           Same(a.outsideDiameter, b.outsideDiameter) && Same(a.wallThickness, b.wallThickness) &&
           Same(a.fluid, b.fluid) && Same(a.units, b.units) && Same(a.extraLines, b.extraLines);
}

// The pointer holds only until the next call, since growing the vector may move the slots. Null
// means that all 65536 places of this data set are used up.
RecordSharing::Slot* RecordSharing::NextSlot()
{
    if (m_next >= kMaxSlots)
        return nullptr;
    if (m_next == m_slots.size())
        m_slots.emplace_back();
    return &m_slots[m_next++];
}

bool RecordSharing::Matches(const Slot& slot, std::string_view bytes)
{
    // Plain ASCII reads the same whatever the line's encoding; other bytes
    // are compared once decoded.
    return slot.ascii && slot.bytes.size() == bytes.size() && std::string_view(slot.bytes) == bytes;
}

void RecordSharing::Remember(Slot& slot, std::string_view bytes)
{
    slot.ascii = IsAscii(bytes);
    if (slot.ascii)
        slot.bytes.assign(bytes.data(), bytes.size());
    else
        slot.bytes.clear();
}

FieldValue RecordSharing::Field(LogReader& reader, std::string_view bytes, bool fixed)
{
    // An empty field takes its place too, so the fields after it meet those
    // of the data set before.
    Slot* slot = NextSlot();
    // Returning here leaves the slot's old content alone, so "A", empty, "A" in three successive
    // data sets still shares the first "A".
    if (bytes.empty())
        return FieldValue(wxString(), fixed);
    if (!slot)
        return FieldValue(reader.DecodeInLine(bytes), fixed);
    if (!slot->isText && slot->fixed == fixed && Matches(*slot, bytes))
        return slot->value;
    const wxString text = reader.DecodeInLine(bytes);
    // When only the decoded text matches, the old value stays, and with it its cached number and
    // display text. The test needs the slot's old flags, so they are updated after it.
    if (!(!slot->isText && slot->fixed == fixed && slot->value.Text() == text))
        slot->value = FieldValue(text, fixed);
    slot->isText = false;
    slot->fixed = fixed;
    slot->text = SharedText();
    Remember(*slot, bytes);
    return slot->value;
}

FieldValue RecordSharing::Field(LogReader& reader, bool fixed)
{
    return Field(reader, reader.FieldBytes(), fixed);
}

SharedText RecordSharing::Text(LogReader& reader, std::string_view bytes)
{
    Slot* slot = NextSlot();
    if (bytes.empty())
        return SharedText();
    if (!slot)
        return SharedText(reader.DecodeInLine(bytes));
    if (slot->isText && Matches(*slot, bytes))
        return slot->text;
    const wxString text = reader.DecodeInLine(bytes);
    if (!(slot->isText && slot->text.str() == text))
        slot->text = SharedText(text);
    slot->isText = true;
    // A slot holds one kind at a time; resetting the other member releases what it held.
    slot->value = FieldValue();
    Remember(*slot, bytes);
    return slot->text;
}

SharedText RecordSharing::Text(LogReader& reader)
{
    return Text(reader, reader.FieldBytes());
}

const HeadingParts* RecordSharing::KnownHeading(size_t column, std::string_view bytes) const
{
    if (column >= m_headings.size())
        return nullptr;
    const HeadingSlot& slot = m_headings[column];
    // Resizing for column 3 first also creates columns 0 to 2 with empty bytes; `valid` keeps an
    // empty heading from matching those.
    if (!slot.valid || slot.bytes.size() != bytes.size() || std::string_view(slot.bytes) != bytes)
        return nullptr;
    return &slot.parts;
}

const HeadingParts& RecordSharing::KeepHeading(size_t column, std::string_view bytes,
                                               HeadingParts parts)
{
    // Gives the returned reference something to refer to when nothing is kept; the next unkept
    // heading on the same thread overwrites it.
    static thread_local HeadingParts unkept;
    // Only plain ASCII headings are matched by their bytes (see Matches).
    if (column >= kMaxSlots || !IsAscii(bytes)) {
        unkept = std::move(parts);
        return unkept;
    }
    if (column >= m_headings.size())
        m_headings.resize(column + 1);
    HeadingSlot& slot = m_headings[column];
    slot.bytes.assign(bytes.data(), bytes.size());
    slot.valid = true;
    slot.parts = std::move(parts);
    return slot.parts;
}

// `header` must not be null once a header is kept, as it is dereferenced for the comparison.
std::shared_ptr<const HeaderRec> RecordSharing::Share(std::shared_ptr<const HeaderRec> header)
{
    if (m_header && SameRecord(*m_header, *header))
        return m_header;
    m_header = std::move(header);
    return m_header;
}

std::shared_ptr<const CommonRec> RecordSharing::Share(std::shared_ptr<const CommonRec> common)
{
    if (m_common && SameRecord(*m_common, *common))
        return m_common;
    m_common = std::move(common);
    return m_common;
}

std::shared_ptr<const ParameterRec> RecordSharing::Share(std::shared_ptr<const ParameterRec> param,
                                                         size_t index)
{
    // Channels from index 4096 on are returned unshared, which bounds the table.
    if (index >= kMaxChannels)
        return param;
    if (index >= m_params.size())
        m_params.resize(index + 1);
    std::shared_ptr<const ParameterRec>& known = m_params[index];
    // `known` is null for a channel not seen before, including gaps left by the resize.
    if (known && SameRecord(*known, *param))
        return known;
    known = std::move(param);
    return known;
}
