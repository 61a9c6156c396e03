/*
 * Keeps one process-wide provider pointer, atomic so threads can read it during a swap.
 */
#include "proposal/ProgramLookupTables.h"

#include <atomic>

namespace {
std::atomic<const ILookupTables*> installed{nullptr};
}

void InstallLookupTables(const ILookupTables* tables)
{
    installed.store(tables);
}

const ILookupTables* InstalledLookupTables()
{
    return installed.load();
}
