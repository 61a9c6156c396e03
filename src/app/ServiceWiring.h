// Connects the model's and the store's hooks to the local store and the entity-graph reader:
// stored class-mapping definitions, program value lists and the decoding of catalogue lines.
#pragma once

class TLocalDatabase;

// Installs the hooks over the given store (which must outlive them); null uninstalls them.
void InstallStoreServices(TLocalDatabase* store);
