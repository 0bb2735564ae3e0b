#include "app/dravdata_app.h"
#include "logfile/file_name_conv.h"

wxIMPLEMENT_APP_NO_MAIN(DravDataApp);

int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    // Before the toolkit converts anything: file names on the command line,
    // from dialogs, drops and the file history keep their exact bytes.
    UseFileNameConverter();
    WideArguments arguments(argc, argv);
    return wxEntry(arguments.Count(), arguments.Values());
}
