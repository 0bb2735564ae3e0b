#pragma once

// The program's printer: prints on the document manager's print settings
// and keeps the choices of the print dialog there for the next print.

#include <wx/print.h>

#include <optional>

class wxDC;

class Printer : public wxPrinter
{
public:
    /// `shared` must outlive the printer; it receives the dialog's choices.
    explicit Printer(wxPrintDialogData& shared);

    /// With `prompt` the print dialog is shown first; cancelling it prints
    /// nothing, returns false and leaves the shared settings unchanged.
    bool Print(wxWindow* parent, wxPrintout* printout, bool prompt = true) override;

private:
    wxPrintDialogData& m_shared;
};

/// The colour choice a printer context was made with; nothing for contexts
/// that do not print (screen, memory, preview).
std::optional<bool> PrinterDcColour(wxDC& dc);
