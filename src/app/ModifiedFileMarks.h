// The modified mark of case files, set centrally: every file whose stored entities a write of the
// local store inserts, updates or deletes is marked modified, so the next synchronisation uploads
// it, whichever screen made the change and whether or not the file is the current one. A file that
// may no longer be changed is never marked, whichever path asks.
#pragma once

#include "platform/rtti/Value.h"

#include <functional>
#include <memory>
#include <vector>

class TIBF_File;

using TTransferFilesSource = std::function<std::vector<std::shared_ptr<TIBF_File>>()>;

// The case file an entity belongs to: the file itself, or the file its owners lead to; null for
// entities of no file (settings, programs, catalogue items) and for entities cut off from theirs.
// Building information has no link back, so it is looked for among `transferFiles`.
std::shared_ptr<TIBF_File> OwningFile(const rtti::ObjectPtr& entity, const TTransferFilesSource& transferFiles);

// The files owning the written entities, each once.
std::vector<std::shared_ptr<TIBF_File>> FilesOfWrites(const std::vector<rtti::ObjectPtr>& written,
                                                      const TTransferFilesSource& transferFiles);

// Sets IsModified in the file's state (a file without a state has none to set). A file the edit
// door refuses (done) keeps its mark as it is: then false.
bool MarkFileModified(const TIBF_File& file);
