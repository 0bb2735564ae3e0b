#include "export/core/export_file.h"

#include "export/core/export_settings.h"
#include "logfile/errors.h"
#include "logfile/file_streams.h"
#include "logfile/log_streams.h"
#include "logfile/translate.h"

#include <wx/log.h>

bool ExportLogFile(const wxString& path, const ChanSetList& list, const LogWriterOptions& options)
{
    // Whatever the separator came from, a file that could not be read back
    // as fields is not written.
    if (!IsUsableSeparator(options.separator)) {
        wxLogError("%s", SeparatorRule());
        return false;
    }
    int error = 0;
    std::shared_ptr<LogOutputStream> output = OpenLogOutput(path, &error);
    if (!output) {
        wxLogSysError(error, Tr("Cannot create '%s'."), path);
        return false;
    }
    try {
        LogWriter writer(output, options);
        writer.WriteLog(list);
    } catch (const WriteError&) {
        // Dropping the stream without Commit() removes the temporary file.
        ReportWriteFailure(*output, path);
        return false;
    }
    if (!output->Commit()) {
        ReportWriteFailure(*output, path);
        return false;
    }
    return true;
}
