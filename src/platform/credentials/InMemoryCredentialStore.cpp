/*
 * Keeps secrets in one hash, with a mutex making calls from several threads take turns.
 */
#include "platform/credentials/InMemoryCredentialStore.h"

std::optional<QString> InMemoryCredentialStore::Read(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    // Copied out before the lock is released, as a later Write or Remove may invalidate the
    // iterator.
    return *it;
}

bool InMemoryCredentialStore::Write(const QString& key, const QString& secret)
{
    std::lock_guard lock(m_mutex);
    // Replaces the secret of a key already present.
    m_secrets.insert(key, secret);
    return true;
}

bool InMemoryCredentialStore::Remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_secrets.remove(key);
    return true;
}
