#pragma once

// The properties of one data set (one channel of it): identification,
// pipe, medium, sensor and row count.

#include "logfile/records.h"

class wxDialog;
class wxWindow;

/// Fills "dlg_dsprops", already loaded, from the channel set.
void FillDataSetProperties(wxDialog& dialog, const ChanSet& set);

/// Loads, fills and shows the data-set properties modally; nothing happens
/// without a channel set. The number is the data set's, as the list shows it.
void ShowDataSetProperties(wxWindow* parent, const ChanSetPtr& set, int number);
