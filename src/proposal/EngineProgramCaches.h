// Where expression engines find the program caches (lookup tables): the application object's,
// unless other caches are installed (programs and tests without an application object).
#pragma once

class TProgramCaches;

// Installs caches (not owned); null returns to the application object's.
void InstallEngineProgramCaches(const TProgramCaches* caches);
// The installed caches, else the application object's; null when there is neither.
const TProgramCaches* EngineProgramCaches();
