// Linked into the Windows builds of the suites without a display. A
// failed toolkit assertion there would open a message box and wait for a
// click that never comes; it is printed instead, as a console program on
// Linux prints it, so that the run goes on and the log shows it.
#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

namespace {

void PrintAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg)
{
    std::fprintf(stderr, "toolkit assertion \"%s\" failed in %s (%s:%d): %s\n",
                 cond.utf8_str().data(), func.utf8_str().data(), file.utf8_str().data(), line,
                 msg.utf8_str().data());
}

[[maybe_unused]] const bool g_installed = [] {
    wxSetAssertHandler(PrintAssertion);
    return true;
}();

} // namespace
