// The folders of the program below the documents folder, and the system's text for an error
// number that goes with a path when a folder or file cannot be used.
#pragma once

#include <QString>

// The documents folder: the one set by SetDocumentsFolder, else the environment variable
// QIRA_DOCUMENTS_DIR, else the user's documents folder. Tests and trial runs point it elsewhere
// so a real user's data is never touched.
QString DocumentsFolder();
// An empty path returns to the default.
void SetDocumentsFolder(const QString& path);

// The system's text for an error number (errno), as the folder errors below give it.
QString SystemErrorText(int error);

// Each returns the full path and creates the folder with its missing parents; throws, naming the
// folder and the system's reason, when it cannot be created.
QString GetAppDataFolder();    // "QIRA"
QString GetCSVFolder();        // "QIRA/CSV"
QString GetLogosFolder();      // "QIRA/LOGOS"
QString GetHTMLTempFolder();   // "QIRA/HTMLTemp"
QString GetPhotosFolder();     // "QIRA" + "Photos"
