#pragma once

// The commands of a detail notebook, the same in the main window and in
// every data-set window.

#include <functional>

class DetailBook;
class wxFrame;

/// Runs after a View menu command showed pages (`shown`) or hid one.
using DetailPagesChanged = std::function<void(bool shown)>;

/// Binds on `frame` the View menu's page toggles and "all pages" with their
/// check marks, and copy and select all for the selected page's key window;
/// the book's status texts go to the frame's second status field.
/// `changed` lets the frame follow, e.g. a pane that holds the book.
void BindDetailCommands(wxFrame& frame, DetailBook& book, DetailPagesChanged changed = {});
