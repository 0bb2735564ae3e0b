#include "docs/printer.h"

#include <wx/dcprint.h>

#if defined(__WXGTK__) && wxUSE_GTKPRINT
#include <wx/gtk/print.h>
#endif

Printer::Printer(wxPrintDialogData& shared) : wxPrinter(&shared), m_shared(shared) {}

bool Printer::Print(wxWindow* parent, wxPrintout* printout, bool prompt)
{
    // GTK's print dialog is part of its print operation and cannot be shown
    // on its own, so the dialog runs inside the base printer's print. Its
    // choices end in the GTK print settings, which every copy of a print
    // data object shares, and from there in the shared print data.
    GetPrintDialogData() = m_shared;
    if (!wxPrinter::Print(parent, printout, prompt))
        return false;
    if (prompt) {
        m_shared = GetPrintDialogData();
        m_shared.GetPrintData().ConvertFromNative();
    }
    return true;
}

#if defined(__WXGTK__) && wxUSE_GTKPRINT
namespace {

// The GTK printer context keeps its print data behind a protected accessor;
// a pointer to it named through a derived class reaches it without touching
// the toolkit.
struct GtkPrinterDcAccess : wxGtkPrinterDCImpl
{
    static constexpr auto PrintData = &GtkPrinterDcAccess::GetPrintData;
};

} // namespace
#endif

std::optional<bool> PrinterDcColour(wxDC& dc)
{
    // IsKindOf before any cast: the toolkit's cast macro converts first and
    // checks afterwards, which is undefined for a context of another kind.
    if (!dc.IsKindOf(wxCLASSINFO(wxPrinterDC)))
        return std::nullopt;
#if defined(__WXGTK__) && wxUSE_GTKPRINT
    // The printer context holds the settings of the print dialog that made
    // it, while the shared print data learns them only after printing.
    wxDCImpl* impl = dc.GetImpl();
    if (impl && impl->IsKindOf(wxCLASSINFO(wxGtkPrinterDCImpl)))
        return (static_cast<wxGtkPrinterDCImpl*>(impl)->*GtkPrinterDcAccess::PrintData)()
            .GetColour();
#endif
    return std::nullopt;
}
