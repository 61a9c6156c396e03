// Case utilities shared by the whole application: the folders under the documents folder (see
// AppFolders.h), the local file states kept in the settings row, and the strings of a value list.
#pragma once

#include "app/AppFolders.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TFOFileState;
class TFOSettings;
class TIBF_File;
class TIBF_Program;

// Where the file-state routines find the current settings row: the application installs the
// start-up object's row. Without a source (or a row) the lookups find nothing.
void SetSettingsRowSource(std::function<std::shared_ptr<TFOSettings>()> source);

// File states of the current settings row, found by the file's id (the first match in list order).
std::shared_ptr<TFOFileState> GetFileState(const TIBF_File& file);
// The file's state, or a new one (not done, not new and local, owned by the user the settings row
// names) appended and saved with the settings row.
std::shared_ptr<TFOFileState> GetOrCreateFileState(const TIBF_File& file);
// The same in the given settings row without saving it: for callers that store many files' states
// with one save.
std::shared_ptr<TFOFileState> FindOrAddFileState(TFOSettings& settings, const TIBF_File& file);
// Takes the file's state out of the list without saving; null when it has none.
std::shared_ptr<TFOFileState> RemoveFileState(const TIBF_File& file);
bool IsFileReadOnly(const TIBF_File& file);
// The same with the file's state already found (null: it has none).
bool IsFileReadOnly(const TIBF_File& file, const TFOFileState* state);

// The file states of the current settings row by file, read in one pass for callers that ask about
// many files at once; finds what GetFileState finds.
class TFileStateLookup {
public:
    TFileStateLookup();
    std::shared_ptr<TFOFileState> Find(const TIBF_File& file) const;

private:
    QHash<QUuid, std::shared_ptr<TFOFileState>> states;
};
bool IsFileModified(const TIBF_File& file);
void MarkFileAsDone(const TIBF_File& file);
void UnmarkFileAsDone(const TIBF_File& file);
void ClearFileStates();
// Before the file leaves the store: what it owns that one of the files staying holds too (a client
// record the service sent with two files) is no longer the leaving file's, so that it stays for the
// other file instead of going with this one, and names that file as its own.
void HandOverSharedRecords(TIBF_File& leaving, const std::vector<std::shared_ptr<TIBF_File>>& staying);

// The strings of a class's value list: from the program when given (which may also decide
// whether free text is allowed), else from the class's value-list file in the CSV folder: a line
// of one field is a value, a line of more fields gives its second.
QStringList LoadValueListStrings(const TIBF_Program* program, const QString& classIdentifier, bool& manualEntryAllowed);
