/*
 * Loads a log file for a command and then decides whether that command may write its result.
 * LoadForTool() fills a ToolLoad with the data sets and messages; RefuseToWrite() reads it and
 * takes an empty message list as the sign that the input loaded whole. The messages must therefore
 * stay in place until that decision is made.
 */
#include "dravlog/tool_load.h"

#include "dravlog/output_target.h"
#include "dravlog/same_file.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "logfile/translate.h"

ToolLoad LoadForTool(const wxString& path, LogCollector& log)
{
    ToolLoad result;
    int openError = 0;
    result.opened = LoadLogFile(path, result.list, &openError, InputKinds::FilesAndPipes);
    // Assigned before the tool's own message is added, which would otherwise be overwritten; that
    // message thus comes last.
    result.messages = log.Take();
    if (!result.opened) {
        // With openError still 0 there is no system reason to quote, so the text speaks of the
        // content or the read.
        if (openError)
            result.messages.push_back(
                wxString::Format(Tr("Cannot open '%s': %s"), path, OpenErrorText(openError)));
        else
            result.messages.push_back(wxString::Format(
                Tr("Cannot read '%s': the file is damaged or could not be read."), path));
    }
    return result;
}

int RefuseToWrite(const ToolLoad& load, const wxString& in, const wxString& out, ToolOutput what,
                  bool force, wxString& message)
{
    // An empty file in the place of OUT helps nobody, least of all when OUT
    // is the damaged file itself.
    if (!load.list || load.list->empty()) {
        message = wxString::Format(Tr("Nothing was written to '%s': no data set was loaded."), out);
        return 1;
    }
    if (what == ToolOutput::Log) {
        std::vector<LeftOutDataSet> leftOut;
        // The reasons in leftOut are used only when no data set can be saved; with at least one
        // writable, the command goes on.
        if (WritableDataSets(*load.list, &leftOut).empty()) {
            for (const LeftOutDataSet& set : leftOut)
                message << wxString::Format(Tr("Data set %d (tag '%s') was left out of '%s': %s."),
                                            set.number, set.tag, out, set.reason)
                        << "\n";
            message << wxString::Format(
                Tr("Nothing was written to '%s': none of the data sets that loaded can be saved."),
                out);
            return 1;
        }
    }
    // OUT is compared in its mapped form, so "-" is looked up as /dev/stdout and output redirected
    // onto IN can be recognised too.
    if (force || !IsSameFile(in, StandardOutputFor(out)))
        return 0;
    if (what == ToolOutput::Export) {
        message = wxString::Format(Tr("'%s' was not replaced: it is the log file that was read, "
                                      "and the export would take its place. Give --force to "
                                      "replace it anyway."),
                                   out);
        return 2;
    }
    // A log that loaded without a message may be saved over itself; a single warning is enough to
    // require force.
    if (load.messages.empty())
        return 0;
    message = wxString::Format(Tr("'%s' was not replaced: it is the file that was read, and it "
                                  "did not load whole, so what did not load would be lost from "
                                  "it. Give --force to replace it anyway."),
                               out);
    return 2;
}
