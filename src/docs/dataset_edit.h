#pragma once

// Delete, copy and move of data sets as entries of a document's command
// history, so Undo and Redo can take them back and do them again.

#include "docs/dravdata_doc.h"

#include <wx/cmdproc.h>
#include <wx/weakref.h>

/// One edit, already done when it is recorded: the pairs it took out of one
/// document and the pairs it put into another. A delete only takes, a copy
/// only puts, a move does both.
class DataSetEdit : public wxCommand
{
public:
    DataSetEdit(DravDataDoc* from, PlacedPairs taken, DravDataDoc* to, PlacedPairs put);

    /// Records the edit in the history of the document it is undone from:
    /// the receiving one, or for a delete the one it deleted from.
    static void Record(DataSetEdit* edit);

    /// Does the edit again (Redo).
    bool Do() override;
    bool Undo() override;
    /// Not once a document it changed has been closed.
    bool CanUndo() const override;

private:
    bool BothOpen() const;
    DravDataDoc* Owner() const;
    /// Shows the owner's list with these data sets selected.
    void Show(const PlacedPairs& pairs) const;

    wxWeakRef<DravDataDoc> m_from;
    wxWeakRef<DravDataDoc> m_to;
    bool m_hasFrom;
    bool m_hasTo;
    PlacedPairs m_taken;
    PlacedPairs m_put;
};
