/*
 * Holds numbered channel sets as a document and tracks whether they differ from the state last
 * loaded or saved. Loading and saving copy the list to m_saved; each edit changes the list and
 * then calls NoteEdit, which compares the two. The edits return the pairs they removed or added
 * with their positions, which is what RestoreDataSets needs to put pairs back. Edits change the
 * list object in place, so holders of the pointer from List() see them.
 */
#include "docs/dravdata_doc.h"

#include "docs/file_props_dlg.h"
#include "docs/load_progress_dlg.h"
#include "docs/main_window.h"
#include "export/export_command.h"
#include "views/command_ids.h"

#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "logfile/translate.h"

#include <wx/log.h>

#include <algorithm>
#include <map>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(DravDataDoc, wxDocument);

DravDataDoc::DravDataDoc() : m_list(std::make_shared<ChanSetList>())
{
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowFileProperties(MainWindow(), this); },
        wxID_PROPERTIES);
    // The handler reads m_list when the command arrives, so it exports the list as loaded and
    // edited by then.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ExportDocument(MainWindow(), *m_list); },
        cmd::Id(cmd::Export));
}

bool DravDataDoc::DoOpenDocument(const wxString& file)
{
    int openError = 0;
    ChanSetListPtr list = m_list;
    const LoadResult result = [&] {
        // Closed as soon as the load ends: the messages of a load are shown
        // after it and must not sit behind the bar.
        LoadProgressDlg progress(MainWindow(), file);
        return LoadLogFile(
            file, list,
            [&progress](uint64_t read, uint64_t size) { return progress.OnProgress(read, size); },
            &openError);
    }();
    if (result == LoadResult::Loaded) {
        m_list = list;
        m_saved = *m_list;
        return true;
    }
    // The user who cancelled knows why nothing appeared.
    if (result == LoadResult::Cancelled)
        return false;
    // The loader is silent about files it cannot read; the user who asked
    // to open one must hear why nothing appeared.
    if (openError != 0)
        wxLogError(Tr("Cannot open '%s': %s"), file, OpenErrorText(openError));
    else
        wxLogError(Tr("Cannot read '%s'."), file);
    return false;
}

bool DravDataDoc::DoSaveDocument(const wxString& file)
{
    // A failed save reports itself and leaves the document modified.
    if (!SaveLogFile(file, *m_list))
        return false;
    m_saved = *m_list;
    return true;
}

void DravDataDoc::Modify(bool modified)
{
    if (!modified)
        m_saved = *m_list;
    wxDocument::Modify(modified);
}

void DravDataDoc::NoteEdit()
{
    // Calls the base directly: when the flag clears, the override would copy a list that already
    // equals m_saved.
    wxDocument::Modify(*m_list != m_saved);
}

wxString DravDataDoc::Label() const
{
    return (IsModified() ? "*" : "") + GetUserReadableName();
}

PlacedPairs DravDataDoc::RemoveDataSets(const std::vector<ChanSetPtr>& sets)
{
    const std::set<const ChanSet*> gone = [&] {
        std::set<const ChanSet*> s;
        for (const ChanSetPtr& set : sets)
            s.insert(set.get());
        return s;
    }();
    // Positions count in the list before the removal and rise from pair to pair. Taking B and D
    // out of A B C D records 1 and 3; inserting B at 1 and then D at 3 rebuilds the same order.
    PlacedPairs removed;
    ChanSetList kept;
    for (std::size_t i = 0; i < m_list->size(); ++i) {
        const ChanSetPair& pair = (*m_list)[i];
        if (gone.count(pair.second.get()))
            removed.emplace_back(i, pair);
        else
            kept.push_back(pair);
    }
    m_list->swap(kept);
    NoteEdit();
    return removed;
}

PlacedPairs DravDataDoc::AddDataSets(const std::vector<ChanSetPtr>& sets)
{
    ChanSetList& list = *m_list;
    std::set<const ChanSet*> before;
    std::map<const MeasurementData*, int> numbers;
    for (const ChanSetPair& pair : list) {
        before.insert(pair.second.get());
        numbers.emplace(pair.second->data.get(), pair.first);
    }
    // The list is ordered by number, so its last pair has the highest. If that is 3, two channels
    // of one new data set both get 4 and the next data set gets 5; a data set already in the list
    // keeps its number.
    int last = list.empty() ? 0 : list.back().first;

    for (const ChanSetPtr& set : sets) {
        auto found = numbers.find(set->data.get());
        if (found == numbers.end())
            found = numbers.emplace(set->data.get(), ++last).first;
        list.emplace_back(found->second, set);
    }

    std::stable_sort(list.begin(), list.end(), [](const ChanSetPair& a, const ChanSetPair& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->param->channel.Display(true, true) <
               b.second->param->channel.Display(true, true);
    });
    // std::unique compares neighbours only, so it has to follow the sort.
    list.erase(std::unique(list.begin(), list.end(),
                           [](const ChanSetPair& a, const ChanSetPair& b) {
                               return a.first == b.first && a.second == b.second;
                           }),
               list.end());
    NoteEdit();

    PlacedPairs added;
    // Positions are read after sorting and erasing, so they fit the final list. Adding each
    // reported set to `before` keeps it from being reported twice.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!before.count(list[i].second.get())) {
            added.emplace_back(i, list[i]);
            before.insert(list[i].second.get());
        }
    }
    return added;
}

void DravDataDoc::RestoreDataSets(const PlacedPairs& pairs)
{
    ChanSetList& list = *m_list;
    std::set<const ChanSet*> present;
    std::map<int, const MeasurementData*> owners;
    std::map<const MeasurementData*, int> numbers;
    int last = 0;
    for (const ChanSetPair& pair : list) {
        present.insert(pair.second.get());
        owners.emplace(pair.first, pair.second->data.get());
        numbers.emplace(pair.second->data.get(), pair.first);
        last = std::max(last, pair.first);
    }
    // The numbers of the returning pairs count too; otherwise a fresh number could be one that a
    // later pair still brings with it.
    for (const auto& [position, pair] : pairs)
        last = std::max(last, pair.first);

    for (const auto& [position, pair] : pairs) {
        if (!present.insert(pair.second.get()).second)
            continue;
        const MeasurementData* data = pair.second->data.get();
        int number = pair.first;
        const auto owner = owners.find(number);
        // If number 2 now belongs to another data set and the highest number is 3, the returning
        // data set gets 4. Its next channel finds 4 in `numbers` and joins it there.
        if (owner != owners.end() && owner->second != data) {
            const auto known = numbers.find(data);
            number = known != numbers.end() ? known->second : ++last;
        }
        owners.emplace(number, data);
        numbers.emplace(data, number);
        // The position is capped at the end, because the list may have become shorter since it was
        // recorded.
        list.insert(list.begin() + std::min(position, list.size()),
                    ChanSetPair(number, pair.second));
    }
    // Only edits in between can have put a pair out of its number's place.
    const auto byNumber = [](const ChanSetPair& a, const ChanSetPair& b) {
        return a.first < b.first;
    };
    if (!std::is_sorted(list.begin(), list.end(), byNumber))
        std::stable_sort(list.begin(), list.end(), byNumber);
    NoteEdit();
}
