#pragma once

// The program's log target: what went wrong during one action is shown in
// one dialog, every message in full.

#include <wx/dialog.h>
#include <wx/log.h>

#include <functional>

class wxStaticText;
class wxTextCtrl;

/// Breaks `text` into lines no wider than `width` as `measure` reckons:
/// at blanks, and inside a word too wide for a line (after a '/', '\\', '_'
/// or '-' where there is one), so that a long file name never runs off.
/// Line breaks already in the text are kept.
wxString WrapToWidth(const wxString& text, int width,
                     const std::function<int(const wxString&)>& measure);

/// The dialog of one flush: the last message as the headline, and when
/// there are several, all of them in a scrolling box below.
class MessageLogDialog : public wxDialog
{
public:
    MessageLogDialog(wxWindow* parent, const wxArrayString& messages, const wxString& title,
                     int style);

    wxStaticText* Headline() const { return m_headline; }
    /// Null when there is one message.
    wxTextCtrl* Details() const { return m_details; }

private:
    wxStaticText* m_headline = nullptr;
    wxTextCtrl* m_details = nullptr;
};

/// The toolkit's graphical log target, with the dialog above for both one
/// and several messages (its own cuts long texts off).
class MessageLog : public wxLogGui
{
private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title,
                                   int style) override;
};
