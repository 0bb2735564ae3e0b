#pragma once

// The non-graphical part of the start-up (steps 1, 2 and 5 to 10),
// shared by the program and the command-line tool. The toolkit's base
// initialisation (step 3), the image handlers (step 4) and everything from
// the splash image on (steps 11 and later) belong to the applications.

#include "app/core/install_layout.h"
#include "app/core/resource_archive.h"

/// What the start-up found, for the steps that follow it.
struct StartupInfo
{
    InstallLayout layout;
    ArchiveScan archive;     ///< archive path (empty when none found), settings and splash entries
    bool incomplete = false; ///< a required installation key was empty or absent
};

/// Names the local time zone explicitly when the environment leaves it to the
/// system default. The C library then reads the zone once instead of
/// checking the zone file on every local-time conversion, which loading
/// and showing dates does thousands of times. The zone itself is unchanged.
/// Windows has no zone file to pin: there it does nothing.
void PinLocalTimeZone();

/// Steps 1 and 2: works out the installation folders from the executable's
/// path and registers the two message-catalogue prefixes (bin first). A
/// non-empty archiveBase replaces the executable's name as *base*. Also
/// names the program's catalogue domains *base* and *base*-log.
void BeginInstallation(const wxString& exePath, const wxString& archiveBase, StartupInfo& out);

/// Steps 5 to 10: SearchDirs, the archive *base*.xrs, the application name
/// (when an application object exists), the archive scan, the installation
/// settings and their check. On failure the errors have been logged and the
/// program is to end.
bool FinishInstallation(StartupInfo& info);

/// PinLocalTimeZone, BeginInstallation and FinishInstallation.
bool InitInstallation(const wxString& exePath, const wxString& archiveBase, StartupInfo& out);
