#include "tool_load.h"

#include "log_loader.h"
#include "translate.h"

ToolLoad LoadForTool(const wxString& path, LogCollector& log)
{
    ToolLoad result;
    int openError = 0;
    result.opened = LoadLogFile(path, result.list, &openError, InputKinds::FilesAndPipes);
    result.messages = log.Take();
    if (!result.opened) {
        if (openError)
            result.messages.push_back(
                wxString::Format(Tr("Cannot open '%s': %s"), path, OpenErrorText(openError)));
        else
            result.messages.push_back(wxString::Format(
                Tr("Cannot read '%s': the file is damaged or could not be read."), path));
    }
    return result;
}
