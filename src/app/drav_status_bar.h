#pragma once

#include <wx/statusbr.h>

/// The frames' status bar: fixed-width fields grow to fit a longer text and
/// never shrink; variable-width fields behave as usual.
class DravStatusBar : public wxStatusBar
{
public:
    DravStatusBar() = default;

protected:
    /// Runs whenever a field's text changes, before the field is redrawn.
    void DoUpdateStatusText(int field) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DravStatusBar);
};
