#pragma once

// Building the graph page of a detail book: one series per measurement
// column of the current data set and of every compatible data set of the
// same log file, one value axis per unit, one time axis.

#include "logfile/records.h"

class DetailBook;

/// True when two data sets were logged under the same conditions: same
/// identifier and tag number, outside diameter, fluid, units and interval.
bool CompatibleDataSets(const ChanSet& a, const ChanSet& b);

/// Rebuilds the graph and its series list for `current` (number `number`)
/// from the data sets of `sets`; the current data set's series start shown,
/// the others hidden. No graph page: nothing happens. Without a data set
/// the graph and the list become empty.
void FillGraph(DetailBook* book, const ChanSetList* sets, int number, const ChanSetPtr& current);

/// Milliseconds since 1970-01-01 00:00 UTC of a time stamp (0 when invalid).
double EpochMs(const wxDateTime& when);
