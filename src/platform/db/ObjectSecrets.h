// The secret members of managed objects, kept in the secret store under one key per object and member.
#pragma once

#include "platform/db/ObjectManagerCore.h"

namespace db {

// Each does nothing without a store (null).
// Puts the stored secrets into the object; one the store lacks becomes empty.
void LoadSecrets(SecretStore* store, const Entry& entry);
// Writes the object's secrets; an empty one is removed from the store.
void WriteSecrets(SecretStore* store, const Entry& entry);
void RemoveSecrets(SecretStore* store, const Entry& entry);

}
