#pragma once

// Block parser of the log-file format: header, parameter blocks, data
// section, end line. A malformed data set is given up with a ParseError;
// calling Parse() again with the same reader continues at the next data set.

#include "logfile/records.h"

#include <wx/arrstr.h>

#include <vector>

class LogReader;
class RecordSharing;
struct FieldPos;

/// Most columns a data section may have. A table is as wide as the
/// instrument's channels (a thousand channels are 3,000 columns); every
/// column costs some hundred bytes, so a heading line of millions of empty
/// fields (a few megabytes, a few kilobytes compressed) would take gigabytes.
constexpr size_t kMaxDataColumns = 10000;

/// Parses data sets into `list` until the end line or the end of input.
void Parse(LogReader& reader, ChanSetList& list);
/// Parse() whose records share what repeats with those of earlier calls
/// given the same `sharing` (a load resumes after every broken data set).
void Parse(LogReader& reader, ChanSetList& list, RecordSharing& sharing);

void ParseHeader(LogReader& reader, HeaderRec& header, FieldPos& datePos);
void ParseParameterBlock(LogReader& reader, ParameterRec& param, CommonRec& common, bool compat);
void ParseData(LogReader& reader, MeasurementData& table, const CommonRec& common,
               const std::vector<FieldValue>& channels);

/// Splits a column heading into channel part, quantity and unit.
void SplitHeading(const wxString& heading, wxString& channel, wxString& quantity, wxString& unit);
