#pragma once

// Texts of the resources are translated as they are loaded; these walks add
// the installation placeholders ("{{key}}") to what the resources show.

class wxMenu;
class wxMenuBar;
class wxWindow;

/// Expands titles, labels, help texts and tool tips of a window and its
/// descendants, and its frame's menu bar.
void ExpandResourceTexts(wxWindow* window);
void ExpandMenuTexts(wxMenu* menu);
void ExpandMenuBarTexts(wxMenuBar* menuBar);
