#pragma once

// Attaching a data set to the two grids of a detail book. The log-file view
// calls these whenever its current data set changes or a page appears.

#include "logfile/records.h"

class DetailBook;

/// Shows the parameter record of `set` on the book's parameter page; without
/// a data set the grid becomes empty. No page, no book: nothing happens.
void FillParameterGrid(DetailBook* book, const ChanSetPtr& set);

/// Shows the measurement table of `set` on the book's measurement page;
/// without a data set the grid becomes empty. No page, no book: nothing
/// happens. Costs the same for a million rows as for ten.
void FillMeasurementGrid(DetailBook* book, const ChanSetPtr& set);
