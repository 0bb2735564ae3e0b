#pragma once

// A log file opened as a document: its data sets, loaded and saved through
// the log-file layer, and the two edits the browsing views make.

#include "logfile/records.h"

#include <wx/docview.h>

#include <cstddef>
#include <utility>
#include <vector>

/// Pairs of a document's list, each with its position in that list.
using PlacedPairs = std::vector<std::pair<std::size_t, ChanSetPair>>;

class DravDataDoc : public wxDocument
{
public:
    DravDataDoc();

    const ChanSetListPtr& List() const { return m_list; }

    /// Removes every pair whose channel set is one of these (by identity).
    /// Returns the pairs removed, with the positions they had.
    PlacedPairs RemoveDataSets(const std::vector<ChanSetPtr>& sets);
    /// Adds channel sets, usually of another document, under new numbers:
    /// all channels of one data set get one number, counted on from the
    /// last pair's; the list is then sorted by number and channel and
    /// freed of duplicates. Returns the pairs that were not there before,
    /// with their positions.
    PlacedPairs AddDataSets(const std::vector<ChanSetPtr>& sets);
    /// Puts pairs back where they were (undo and redo): a pair already in
    /// the list is skipped, a number another data set took meanwhile is
    /// replaced by a new one.
    void RestoreDataSets(const PlacedPairs& pairs);

    /// The printable name, after "*" while the document is modified.
    wxString Label() const;

    /// Clearing the flag (loading, saving) makes the list the saved state.
    void Modify(bool modified) override;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    /// Modified exactly while the list differs from what was loaded or
    /// last saved, so undoing back to it clears the flag.
    void NoteEdit();

    ChanSetListPtr m_list;
    ChanSetList m_saved;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DravDataDoc);
};
