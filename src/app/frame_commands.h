#pragma once

// Command handling shared by the main frame and the data-set windows.

class DetailBook;
class wxCommandEvent;
class wxKeyEvent;
class wxWindow;
class wxUpdateUIEvent;

/// Copy and select all go to the key window of the notebook's selected page.
void ForwardToKeyWindow(DetailBook* book, wxCommandEvent& event);
/// Disabled unless the key window of the selected page enables them.
void ForwardUpdateToKeyWindow(DetailBook* book, wxUpdateUIEvent& event);

/// F1 without modifiers asks the focused window for context help; what no
/// window answers reaches the application. Other keys go on.
void HandleHelpKey(wxWindow* frame, wxKeyEvent& event);
