// main() of the GUI test programs: the toolkit is started once with the
// desktop program's application object, whose start-up the tests run
// against the build tree's installation or made-up ones.

#include "app/dravdata_app.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>
#include <wx/log.h>
#include <wx/utils.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register them) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Messages go to stderr unless a test records them; a message box would
    // wait for a click that never comes (also when starting fails below).
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A display shared by many short test programs now and then refuses one
    // connection; a second attempt a moment later succeeds.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0)
            wxMilliSleep(500);
        wxApp::SetInstance(new DravDataApp); // a failed start deletes the object
        started = wxEntryStart(argc, argv);
        // A failed start leaves the colour database and the stock pens,
        // brushes and fonts it made (the leak check reports them); the next
        // attempt makes new ones.
        if (!started) {
            wxDeleteStockLists();
            wxDELETE(wxTheColourDatabase);
        }
    }
    if (!started) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    // A failed toolkit assertion fails the test instead of waiting for a
    // click on its dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str(), line)
            << "toolkit assertion \"" << cond << "\" failed in " << func << ": " << msg;
    });
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
