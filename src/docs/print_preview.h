#pragma once

// The print preview of the graph and the frame that shows it.

#include <wx/print.h>

#include <memory>

class wxPreviewFrame;

/// A preview whose print button prints on the document manager's print
/// settings, so that choices made there are kept for the next print.
class PrintPreview : public wxPrintPreview
{
public:
    /// Takes both printouts; `shared` must outlive the preview.
    PrintPreview(wxPrintout* display, wxPrintout* forPrinting, wxPrintDialogData& shared);

    bool Print(bool interactive) override;

private:
    wxPrintDialogData& m_shared;
};

/// Opens a preview frame on `preview` over `viewFrame`, sized after it. A
/// preview that cannot work (no printer) is destroyed and the user told so;
/// then the result is nullptr.
wxPreviewFrame* ShowPreviewFrame(std::unique_ptr<wxPrintPreview> preview, wxWindow* viewFrame);

/// The preview frame's size for a view frame of `viewFrameSize`.
wxSize PreviewFrameSize(const wxSize& viewFrameSize);
