// Linked into the suites without a display. A failed toolkit assertion is a
// fault of the program (the desktop program would show its alert), so it
// fails the test that set it off. On Windows the toolkit would otherwise
// open a message box and wait for a click that never comes.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace {

void FailOnAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion \"" << cond << "\" failed in " << func << ": " << msg;
}

[[maybe_unused]] const bool g_installed = [] {
    wxSetAssertHandler(FailOnAssertion);
    return true;
}();

} // namespace
