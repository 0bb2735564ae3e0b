#include "dravdata_doc.h"

#include "export_command.h"
#include "file_props_dlg.h"
#include "load_progress_dlg.h"
#include "main_window.h"

#include "log_loader.h"
#include "log_writer.h"
#include "translate.h"

#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <map>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(DravDataDoc, wxDocument);

DravDataDoc::DravDataDoc() : m_list(std::make_shared<ChanSetList>())
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowFileProperties(MainWindow(), this); }, wxID_PROPERTIES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportDocument(MainWindow(), *m_list); },
         wxXmlResource::GetXRCID("cmd_export"));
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
        return true;
    }
    // The user who cancelled knows why nothing appeared.
    if (result == LoadResult::Cancelled)
        return false;
    // The loader is silent about files it cannot read; the user who asked
    // to open one must hear why nothing appeared.
    if (openError != 0)
        wxLogError(Tr("Cannot open '%s': %s"), file, wxSysErrorMsgStr(openError));
    else
        wxLogError(Tr("Cannot read '%s'."), file);
    return false;
}

bool DravDataDoc::DoSaveDocument(const wxString& file)
{
    // A failed save reports itself and leaves the document modified.
    return SaveLogFile(file, *m_list);
}

void DravDataDoc::RemoveDataSets(const std::vector<ChanSetPtr>& sets)
{
    const std::set<const ChanSet*> gone = [&] {
        std::set<const ChanSet*> s;
        for (const ChanSetPtr& set : sets)
            s.insert(set.get());
        return s;
    }();
    ChanSetList& list = *m_list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ChanSetPair& pair) { return gone.count(pair.second.get()) != 0; }),
               list.end());
    Modify(true);
}

void DravDataDoc::AddDataSets(const std::vector<ChanSetPtr>& sets)
{
    ChanSetList& list = *m_list;
    std::map<const MeasurementData*, int> numbers;
    for (const ChanSetPair& pair : list)
        numbers.emplace(pair.second->data.get(), pair.first);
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
        return a.second->param->channel.Display(true, true) < b.second->param->channel.Display(true, true);
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const ChanSetPair& a, const ChanSetPair& b) {
                               return a.first == b.first && a.second == b.second;
                           }),
               list.end());
    Modify(true);
}
