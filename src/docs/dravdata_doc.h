#pragma once

// A log file opened as a document: its data sets, loaded and saved through
// the log-file layer, and the two edits the browsing views make.

#include "records.h"

#include <wx/docview.h>

#include <vector>

class DravDataDoc : public wxDocument
{
public:
    DravDataDoc();

    const ChanSetListPtr& List() const { return m_list; }

    /// Removes every pair whose channel set is one of these (by identity).
    void RemoveDataSets(const std::vector<ChanSetPtr>& sets);
    /// Adds channel sets, usually of another document, under new numbers:
    /// all channels of one data set get one number, counted on from the
    /// last pair's; the list is then sorted by number and channel and
    /// freed of duplicates.
    void AddDataSets(const std::vector<ChanSetPtr>& sets);

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    ChanSetListPtr m_list;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DravDataDoc);
};
