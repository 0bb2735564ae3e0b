#pragma once

// The main frame's download command: the download dialog offers the
// document manager's file types and folder, and the file that arrived
// opens as a document.

/// Raises the running download, or starts a new one.
void RunDocumentDownload();
