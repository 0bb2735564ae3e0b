/*
 * Rewrites, in place, the shown texts that contain "{{", passing each through the program's
 * expander. The window walk goes depth first through the children and hands menu bars and toolbars
 * to their own walks, because their texts belong to items that are not child windows. Texts
 * without the marker are never set again.
 */
#include "app/resource_texts.h"

#include "app/core/placeholders.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

bool HasPlaceholder(const wxString& text)
{
    return text.find("{{") != wxString::npos;
}

wxString Expand(const wxString& text)
{
    return ProgramExpander().Expand(text);
}

void ExpandToolBar(wxToolBar* toolBar)
{
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
        // The tool is only read here; changes go through the toolbar by id, so that it can update
        // what it shows.
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(int(i));
        const int id = tool->GetId();
        if (HasPlaceholder(tool->GetShortHelp()))
            toolBar->SetToolShortHelp(id, Expand(tool->GetShortHelp()));
        if (HasPlaceholder(tool->GetLongHelp()))
            toolBar->SetToolLongHelp(id, Expand(tool->GetLongHelp()));
    }
}

} // namespace

void ExpandMenuTexts(wxMenu* menu)
{
    if (!menu)
        return;
    if (HasPlaceholder(menu->GetTitle()))
        menu->SetTitle(Expand(menu->GetTitle()));
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        // GetItemLabel keeps the mnemonic and the accelerator, so both survive being written back;
        // GetItemLabelText would drop them.
        if (HasPlaceholder(item->GetItemLabel()))
            item->SetItemLabel(Expand(item->GetItemLabel()));
        if (HasPlaceholder(item->GetHelp()))
            item->SetHelp(Expand(item->GetHelp()));
        // Null for an item without a submenu, which the check at the top turns into the end of the
        // recursion.
        ExpandMenuTexts(item->GetSubMenu());
    }
}

void ExpandMenuBarTexts(wxMenuBar* menuBar)
{
    if (!menuBar)
        return;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
        if (HasPlaceholder(menuBar->GetMenuLabel(i)))
            menuBar->SetMenuLabel(i, Expand(menuBar->GetMenuLabel(i)));
        ExpandMenuTexts(menuBar->GetMenu(i));
    }
}

void ExpandResourceTexts(wxWindow* window)
{
    if (!window)
        return;
    // A frame without a menu bar gives null, which ExpandMenuBarTexts accepts.
    if (auto* frame = dynamic_cast<wxFrame*>(window))
        ExpandMenuBarTexts(frame->GetMenuBar());
    if (auto* toolBar = dynamic_cast<wxToolBar*>(window))
        ExpandToolBar(toolBar);
    // A text field's label is its contents, which belong to the user.
    if (!dynamic_cast<wxTextCtrl*>(window) && HasPlaceholder(window->GetLabel()))
        window->SetLabel(Expand(window->GetLabel()));
    if (HasPlaceholder(window->GetHelpText()))
        window->SetHelpText(Expand(window->GetHelpText()));
    if (HasPlaceholder(window->GetToolTipText()))
        window->SetToolTip(Expand(window->GetToolTipText()));
    for (wxWindow* child : window->GetChildren())
        ExpandResourceTexts(child);
}
