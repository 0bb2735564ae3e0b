/*
 * Loads a property sheet from the XRC resources and fills its text controls from a document's file
 * and its list of channel sets. One walk over that list yields both counts and adds a page
 * whenever it meets an instrument it has not seen. The dialog must be loaded before it is filled,
 * and it is filled before it is shown, so the pages exist when the layout is computed.
 */
#include "docs/file_props_dlg.h"

#include "docs/control_text.h"
#include "docs/dravdata_doc.h"
#include "logfile/translate.h"

#include <wx/bookctrl.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/xrc/xmlres.h>

#include <set>

namespace {

// Also forms part of the key that tells instruments apart, so a change here can alter how many
// pages appear.
wxString RevisionText(const FieldValue& first, const FieldValue& second)
{
    return first.Display(true, true) + " " + second.Display(true, true);
}

void AddFlowmeterPage(wxBookCtrlBase& book, const HeaderRec& header)
{
    wxPanel* page = wxXmlResource::Get()->LoadPanel(&book, "panel_flowmeter");
    if (!page)
        return; // the resource loader has reported it
    SetControlText(*page, "text_model", header.model);
    SetControlText(*page, "text_serial", header.serial);
    SetControlText(*page, "text_hwrev", RevisionText(header.hwRev1, header.hwRev2));
    SetControlText(*page, "text_swrev", RevisionText(header.swRev1, header.swRev2));
    book.AddPage(page, Tr("Flowmeter"), false);
}

} // namespace

// The limits are compared as integers and only the displayed quotient is floating point: 1536 is
// not below 1024 but is below 1048576, so it gives 1536 / 1024 = "1.5 kB".
wxString HumanReadableSize(const wxULongLong& bytes)
{
    if (bytes == 0 || bytes == wxInvalidSize)
        return Tr("Not available");
    const wxULongLong kilo = 1024;
    const double size = bytes.ToDouble();
    if (bytes < kilo)
        return wxString::Format(Tr("%s B"), bytes.ToString());
    if (bytes < kilo * kilo)
        return wxString::Format(Tr("%.*f kB"), 1, size / 1024.0);
    if (bytes < kilo * kilo * kilo)
        return wxString::Format(Tr("%.*f MB"), 1, size / (1024.0 * 1024.0));
    if (bytes < kilo * kilo * kilo * kilo)
        return wxString::Format(Tr("%.*f GB"), 1, size / (1024.0 * 1024.0 * 1024.0));
    return wxString::Format(Tr("%.*f TB"), 1, size / (1024.0 * 1024.0 * 1024.0 * 1024.0));
}

void FillFileProperties(wxPropertySheetDialog& dialog, const DravDataDoc& doc)
{
    const wxString path = doc.GetFilename();
    SetControlText(dialog, "text_name", path);

    // A changed document no longer matches the file on disk, so the file's
    // date and size would describe something else.
    if (!doc.IsModified() && !path.empty() && wxFileName::FileExists(path)) {
        const wxFileName file(path);
        const wxDateTime modified = file.GetModificationTime();
        if (modified.IsValid())
            SetControlText(dialog, "text_date", modified.Format("%c"));
        const wxULongLong size = file.GetSize();
        SetControlText(
            dialog, "text_size",
            size == wxInvalidSize
                ? HumanReadableSize(size)
                : wxString::Format(Tr("%s (%s bytes)"), HumanReadableSize(size), size.ToString()));
    }

    int dataSets = 0;
    size_t channels = 0;
    bool first = true;
    const MeasurementData* previous = nullptr;
    std::set<wxString> instruments;
    wxBookCtrlBase* book = dialog.GetBookCtrl();
    for (const ChanSetPair& pair : *doc.List()) {
        ++channels;
        const ChanSet* set = pair.second.get();
        const MeasurementData* data = set ? set->data.get() : nullptr;
        // Channels of one data set share a MeasurementData object, so a new data set starts where
        // the pointer differs from the previous entry's. Pointers A, A, B count as 2 data sets and
        // 3 channels. The first flag is needed because a leading entry without data would equal
        // the initial null.
        if (first || data != previous)
            ++dataSets;
        first = false;
        previous = data;
        if (!set || !set->header)
            continue;
        const HeaderRec& header = *set->header;
        const wxString key = header.serial + " " + RevisionText(header.hwRev1, header.hwRev2) +
                             " " + RevisionText(header.swRev1, header.swRev2);
        // insert() reports true only for a new key, so later channels of the same instrument add
        // no page. The model is not part of the key.
        if (instruments.insert(key).second && book)
            AddFlowmeterPage(*book, header);
    }
    SetControlText(
        dialog, "text_dsnum",
        wxString::Format(Tr("%d (%d total channels)"), dataSets, static_cast<int>(channels)));
    // Runs last because the added pages and texts affect the size needed.
    dialog.LayoutDialog();
}

void ShowFileProperties(wxWindow* parent, DravDataDoc* doc)
{
    if (!doc)
        return;
    wxPropertySheetDialog dialog;
    if (!wxXmlResource::Get()->LoadObject(&dialog, parent, "dlg_fileprops",
                                          "wxPropertySheetDialog"))
        return; // the resource loader has reported it
    FillFileProperties(dialog, *doc);
    dialog.ShowModal();
}
