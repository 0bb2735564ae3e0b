/*
 * Shows logged messages in a dialog that wraps long texts instead of cutting them. The log target
 * receives either one message or a batch and passes both to ShowDialog, which runs a
 * MessageLogDialog modally. The wrapping is plain text work: WrapToWidth splits the text at its
 * line breaks, WrapParagraph fills lines word by word, and FittingHead cuts words that are too
 * wide. Widths come from a caller's function, so each control measures with its own font.
 */
#include "app/message_log.h"

#include "logfile/translate.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

bool IsWordBreak(wxUniChar c)
{
    return c == '/' || c == '\\' || c == '_' || c == '-';
}

// The longest head of `word` that fits, ending after a word break when one
// lies in it; never empty, so the wrap always makes progress.
size_t FittingHead(const wxString& word, int width,
                   const std::function<int(const wxString&)>& measure)
{
    // One character is accepted unmeasured, so there is a head even when the width is less than a
    // letter.
    size_t fits = 1;
    while (fits < word.length() && measure(word.Left(fits + 1)) <= width)
        ++fits;
    // Looks back for the last break within the fitting part. If 10 characters of "logs/station_07"
    // fit, the head is "logs/" and not "logs/stati".
    for (size_t at = fits; at > 1; --at) {
        if (IsWordBreak(word[at - 1]))
            return at;
    }
    return fits;
}

// Adds words to the line while the joined text fits; runs of blanks become one space. With a width
// of 5 characters, "ab cdefgh" gives "ab", "cdefg" and "h".
void WrapParagraph(const wxString& paragraph, int width,
                   const std::function<int(const wxString&)>& measure, wxArrayString& lines)
{
    wxString line;
    wxStringTokenizer words(paragraph, " \t", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        wxString word = words.GetNextToken();
        const wxString joined = line.empty() ? word : line + " " + word;
        if (measure(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // The length test ends the loop at a single character, however narrow the width. The rest
        // of the word becomes the open line, so the next word may follow on it.
        while (word.length() > 1 && measure(word) > width) {
            const size_t head = FittingHead(word, width, measure);
            lines.push_back(word.Left(head));
            word.erase(0, head);
        }
        line = word;
    }
    // Also runs for a paragraph without words, which is how an empty line in the text stays an
    // empty line.
    lines.push_back(line);
}

wxArtID ArtFor(int style)
{
    // The style is a set of flags, so errors are tested first and win over warnings.
    if (style & wxICON_ERROR)
        return wxART_ERROR;
    if (style & wxICON_WARNING)
        return wxART_WARNING;
    return wxART_INFORMATION;
}

// Null when there is no application object or its top window is hidden or being destroyed, as can
// happen during startup and shutdown. The dialog then opens without a parent.
wxWindow* DialogParent()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() && !top->IsBeingDeleted() ? top : nullptr;
}

void ShowDialog(const wxArrayString& messages, const wxString& title, int style)
{
    MessageLogDialog dialog(DialogParent(), messages, title, style);
    dialog.ShowModal();
}

} // namespace

wxString WrapToWidth(const wxString& text, int width,
                     const std::function<int(const wxString&)>& measure)
{
    wxArrayString lines;
    // Empty pieces are returned too: "a\n\nb" gives three paragraphs.
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens())
        WrapParagraph(paragraphs.GetNextToken(), width, measure, lines);
    return wxJoin(lines, '\n', '\0');
}

MessageLogDialog::MessageLogDialog(wxWindow* parent, const wxArrayString& messages,
                                   const wxString& title, int style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Wide enough for a sentence of a message, narrow enough to read; the
    // texts are wrapped to it rather than cut.
    const int display =
        parent ? wxDisplay(parent).GetClientArea().width : wxGetClientDisplayRect().width;
    // Half the display, kept between 30 and 64 character widths. With characters 8 pixels wide the
    // limits are 240 and 512, so a display of 1920 gives 512 and one of 800 gives 400.
    const int width = std::max(GetCharWidth() * 30, std::min(display / 2, GetCharWidth() * 64));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(ArtFor(style), wxART_MESSAGE_BOX)),
             wxSizerFlags().Top().Border(wxRIGHT, 2 * wxSizerFlags::GetDefaultBorder()));
    // Created empty because its own font has to measure the text that it will show.
    m_headline = new wxStaticText(this, wxID_ANY, wxString());
    const wxString headline = messages.empty() ? wxString() : messages.Last().Strip(wxString::both);
    // SetLabelText shows an ampersand in a message as it is, where SetLabel would take it for a
    // mnemonic.
    m_headline->SetLabelText(WrapToWidth(
        headline, width, [this](const wxString& s) { return m_headline->GetTextExtent(s).x; }));
    top->Add(m_headline, wxSizerFlags(1));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, wxSizerFlags().Expand().Border());

    // With a single message the headline says it all, and m_details stays null.
    if (messages.size() > 1) {
        // A blank line between messages: most take several lines.
        wxString text;
        for (const wxString& message : messages)
            text << (text.empty() ? "" : "\n\n") << message.Strip(wxString::both);
        column->Add(new wxStaticText(this, wxID_ANY, Tr("Details:")),
                    wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
        // The box wraps and scrolls by itself; its height follows the text
        // up to a dozen lines.
        m_details = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
        // Wraps the text only to count its lines. The NUL turns off wxSplit's escape character;
        // with the default one, a line ending in a backslash, as a wrapped path can, would be
        // joined to the next and not counted.
        const int lines =
            static_cast<int>(wxSplit(WrapToWidth(text, width,
                                                 [this](const wxString& s) {
                                                     return m_details->GetTextExtent(s).x;
                                                 }),
                                     '\n', '\0')
                                 .size());
        // 40 lines are held to 12, and one more row is added to the height.
        const int shown = std::clamp(lines, 3, 12);
        m_details->SetMinSize(
            wxSize(width + 2 * GetCharWidth(), (shown + 1) * m_details->GetCharHeight()));
        column->Add(m_details, wxSizerFlags(1).Expand().Border());
    }

    column->Add(CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border());
    SetSizerAndFit(column);
    Centre();
}

void MessageLog::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style)
{
    // Wraps the one message in an array, so both kinds of flush use the same dialog.
    ShowDialog(wxArrayString(1, &message), title, style);
}

void MessageLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&,
                                           const wxArrayLong&, const wxString& title, int style)
{
    ShowDialog(messages, title, style);
}
