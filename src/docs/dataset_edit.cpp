/*
 * Turns a recorded edit back and forth: Undo takes out the sets that were put and restores those
 * that were taken, and Do repeats the edit. Each removal's result replaces the stored pairs, so
 * the next restore works from the latest removal.
 */
#include "docs/dataset_edit.h"

#include "docs/dravdata_view.h"

#include <utility>

namespace {

std::vector<ChanSetPtr> SetsOf(const PlacedPairs& pairs)
{
    std::vector<ChanSetPtr> sets;
    for (const auto& placed : pairs)
        sets.push_back(placed.second.second);
    return sets;
}

} // namespace

DataSetEdit::DataSetEdit(DravDataDoc* from, PlacedPairs taken, DravDataDoc* to, PlacedPairs put)
    : wxCommand(true), m_from(from), m_to(to), m_hasFrom(from != nullptr), m_hasTo(to != nullptr),
      m_taken(std::move(taken)), m_put(std::move(put))
{
}

// Takes ownership: the history keeps the edit, or it is deleted here, so the caller must not use
// it afterwards.
void DataSetEdit::Record(DataSetEdit* edit)
{
    wxCommandProcessor* history = edit->Owner() ? edit->Owner()->GetCommandProcessor() : nullptr;
    if (!history || (edit->m_taken.empty() && edit->m_put.empty())) {
        delete edit;
        return;
    }
    // Store() does not call Do(), as Submit() would; that would repeat the finished edit.
    history->Store(edit);
}

bool DataSetEdit::BothOpen() const
{
    // A weak reference turns null when its document is destroyed; the flags tell that from a side
    // the edit never had.
    return (!m_hasFrom || m_from) && (!m_hasTo || m_to);
}

DravDataDoc* DataSetEdit::Owner() const
{
    return m_hasTo ? m_to.get() : m_from.get();
}

bool DataSetEdit::CanUndo() const
{
    return BothOpen();
}

bool DataSetEdit::Do()
{
    // A closed document cannot give its data sets or take them back.
    if (!BothOpen())
        return false;
    if (m_from)
        m_taken = m_from->RemoveDataSets(SetsOf(m_taken));
    if (m_to)
        m_to->RestoreDataSets(m_put);
    Show(m_hasTo ? m_put : PlacedPairs());
    return true;
}

bool DataSetEdit::Undo()
{
    if (!BothOpen())
        return false;
    if (m_to)
        m_put = m_to->RemoveDataSets(SetsOf(m_put));
    if (m_from)
        m_from->RestoreDataSets(m_taken);
    // Undoing a copy or move leaves the owner, the receiver, without the sets, so none is
    // selected.
    Show(m_hasTo ? PlacedPairs() : m_taken);
    return true;
}

void DataSetEdit::Show(const PlacedPairs& pairs) const
{
    if (auto* view = dynamic_cast<DravDataView*>(Owner()->GetFirstView()))
        view->ShowDataSets(SetsOf(pairs));
}
