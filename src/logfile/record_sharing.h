#pragma once

// The records a load shares between data sets. An instrument writes the same
// header fields, parameter blocks, common block and column headings into
// every data set of a file, so a file of many small data sets held the same
// texts a hundred thousand times. The parser passes every text and record
// through here; a text or record equal to the one in the same place of the
// data set before is not made again but shared with it. The records are
// constant once they are in a list, so sharing them changes nothing a reader
// can see.

#include "logfile/records.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LogReader;

/// A column heading taken apart, as the data section needs it.
struct HeadingParts
{
    SharedText text;    ///< the heading field as read
    SharedText heading; ///< the display form
    FieldValue unit;
    wxString channelKey; ///< the channel part, upper case, to look the channel block up
    bool total = false;  ///< the quantity is a totaliser
};

class RecordSharing
{
public:
    /// Starts a data set: its texts are matched with those in the same
    /// places of the data set read before.
    void BeginDataSet() { m_next = 0; }

    /// A field of the reader's current line (`bytes` lies in that line).
    FieldValue Field(LogReader& reader, std::string_view bytes, bool fixed = false);
    /// The reader's current field.
    FieldValue Field(LogReader& reader, bool fixed = false);
    SharedText Text(LogReader& reader, std::string_view bytes);
    SharedText Text(LogReader& reader);

    /// The parts of column `column`'s heading when it read `bytes` in the
    /// data set before too; else null.
    const HeadingParts* KnownHeading(size_t column, std::string_view bytes) const;
    /// Remembers the parts made of the column's heading.
    const HeadingParts& KeepHeading(size_t column, std::string_view bytes, HeadingParts parts);

    /// The record, or an equal one of the data set before.
    std::shared_ptr<const HeaderRec> Share(std::shared_ptr<const HeaderRec> header);
    std::shared_ptr<const CommonRec> Share(std::shared_ptr<const CommonRec> common);
    /// The parameter block of the data set's `index`-th channel.
    std::shared_ptr<const ParameterRec> Share(std::shared_ptr<const ParameterRec> param,
                                              size_t index);

private:
    // Beyond this many texts in one data set (thousands of channels) the
    // rest are made afresh: what is remembered stays small.
    static constexpr size_t kMaxSlots = 65536;
    static constexpr size_t kMaxChannels = 4096;

    struct Slot
    {
        std::string bytes; // as read; matched only when plain ASCII
        bool ascii = false;
        bool fixed = false;
        bool isText = false;
        FieldValue value;
        SharedText text;
    };
    struct HeadingSlot
    {
        std::string bytes;
        bool valid = false;
        HeadingParts parts;
    };
    Slot* NextSlot();
    static bool Matches(const Slot& slot, std::string_view bytes);
    static void Remember(Slot& slot, std::string_view bytes);

    std::vector<Slot> m_slots;
    size_t m_next = 0;
    std::vector<HeadingSlot> m_headings;
    std::shared_ptr<const HeaderRec> m_header;
    std::shared_ptr<const CommonRec> m_common;
    std::vector<std::shared_ptr<const ParameterRec>> m_params;
};

/// Whether two records hold the same texts (caches aside).
bool SameRecord(const HeaderRec& a, const HeaderRec& b);
bool SameRecord(const CommonRec& a, const CommonRec& b);
bool SameRecord(const ParameterRec& a, const ParameterRec& b);
