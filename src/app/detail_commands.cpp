/*
 * Connects a frame's menu commands to the pages of a detail notebook. A table pairs each toggle
 * command with the member function that shows or hides its page and with the caption that finds
 * it, and one loop binds the handlers from it. No check state is stored: the update handlers ask
 * the book afresh.
 */
#include "app/detail_commands.h"

#include "app/frame_commands.h"
#include "views/command_ids.h"
#include "views/detail_book.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

namespace {

struct PageToggle
{
    const char* command;
    void (DetailBook::*show)(bool);
    // A member pointer, not a text: the caption is read through Captions() when an update event
    // arrives.
    wxString DetailCaptions::*caption;
};

const PageToggle kPageToggles[] = {
    {cmd::PreviewParam, &DetailBook::ShowParameterPage, &DetailCaptions::parameters},
    {cmd::PreviewTable, &DetailBook::ShowMeasurementPage, &DetailCaptions::measurements},
    {cmd::PreviewGraph, &DetailBook::ShowGraphPage, &DetailCaptions::graph},
};

} // namespace

void BindDetailCommands(wxFrame& frame, DetailBook& book, DetailPagesChanged changed)
{
    // The book is the frame's child, so it lasts as long as the handlers
    // bound on the frame.
    wxFrame* const owner = &frame;
    DetailBook* const pages = &book;

    // The field count is tested because field 1 does not exist in a bar with a single field.
    pages->SetStatusTextSink([owner](const wxString& text) {
        if (owner->GetStatusBar() && owner->GetStatusBar()->GetFieldsCount() > 1)
            owner->SetStatusText(text, 1);
    });

    for (const int id : {int(wxID_COPY), int(wxID_SELECTALL)}) {
        frame.Bind(
            wxEVT_MENU, [pages](wxCommandEvent& e) { ForwardToKeyWindow(pages, e); }, id);
        frame.Bind(
            wxEVT_UPDATE_UI, [pages](wxUpdateUIEvent& e) { ForwardUpdateToKeyWindow(pages, e); },
            id);
    }

    // The handlers keep a reference to the table entry, so the table must have static lifetime.
    for (const PageToggle& toggle : kPageToggles) {
        const int id = cmd::Id(toggle.command);
        frame.Bind(
            wxEVT_MENU,
            [pages, &toggle, changed](wxCommandEvent& e) {
                (pages->*toggle.show)(e.IsChecked());
                // An empty std::function throws when called, and the parameter is empty by
                // default.
                if (changed)
                    changed(e.IsChecked());
            },
            id);
        frame.Bind(
            wxEVT_UPDATE_UI,
            [pages, &toggle](wxUpdateUIEvent& e) {
                e.Check(pages->KeyWindowByCaption(Captions().*toggle.caption) != nullptr);
            },
            id);
    }

    const int all = cmd::Id(cmd::PreviewAll);
    frame.Bind(
        wxEVT_MENU,
        [pages, changed](wxCommandEvent&) {
            pages->ShowAllPages();
            if (changed)
                changed(true);
        },
        all);
    frame.Bind(
        wxEVT_UPDATE_UI, [pages](wxUpdateUIEvent& e) { e.Enable(!pages->AllPagesShown()); }, all);
}
