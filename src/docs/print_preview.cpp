/*
 * Prints from a preview on the shared print settings and opens the preview's frame. Print() hands
 * the printing printout to a temporary Printer built on those settings, which writes the dialog's
 * choices back.
 */
#include "docs/print_preview.h"

#include "docs/printer.h"
#include "logfile/translate.h"

#include <wx/msgdlg.h>

PrintPreview::PrintPreview(wxPrintout* display, wxPrintout* forPrinting, wxPrintDialogData& shared)
    : wxPrintPreview(display, forPrinting, &shared), m_shared(shared)
{
}

bool PrintPreview::Print(bool interactive)
{
    // Without a printout for printing, the preview can only be looked at.
    if (!GetPrintoutForPrinting())
        return false;
    Printer printer(m_shared);
    return printer.Print(GetFrame(), GetPrintoutForPrinting(), interactive);
}

wxSize PreviewFrameSize(const wxSize& viewFrameSize)
{
    // Only the width counts: a view 1000 wide gives 900 by 675, whatever its height.
    const int width = viewFrameSize.x * 9 / 10;
    return {width, width * 3 / 4};
}

wxPreviewFrame* ShowPreviewFrame(std::unique_ptr<wxPrintPreview> preview, wxWindow* viewFrame)
{
    if (!preview)
        return nullptr;
    if (!preview->IsOk()) {
        preview.reset();
        wxMessageBox(Tr("Sorry, a printer needs to be installed for print preview."), "Message",
                     wxOK | wxCENTRE, nullptr);
        return nullptr;
    }
    // Without a view frame, the toolkit picks the size.
    const wxSize size = viewFrame ? PreviewFrameSize(viewFrame->GetSize()) : wxDefaultSize;
    // The frame owns the preview from here on.
    auto* frame =
        new wxPreviewFrame(preview.release(), viewFrame, Tr("Print Preview"), wxDefaultPosition,
                           size, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE, "frame");
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show();
    return frame;
}
