// Where members marked secret are kept instead of a store column (a credential store in the program).
#pragma once

#include <QString>
#include <optional>

namespace db {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> Read(const QString& key) = 0;
    virtual void Write(const QString& key, const QString& value) = 0;
    virtual void Remove(const QString& key) = 0;
};

}
