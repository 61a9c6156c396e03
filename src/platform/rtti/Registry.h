// The registry of declared classes by name; filled once at start-up, then read-only and shared.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QHash>
#include <vector>

namespace rtti {

class Registry {
public:
    static Registry& Global();

    // Adds a class; only before Freeze (programming error afterwards).
    void Add(const ClassInfo& info);
    void Freeze();
    bool IsFrozen() const { return m_frozen; }

    // Exact class name ("TIBF_AreaItem"), or null.
    const ClassInfo* Find(const QString& className) const;
    // The class name or the name without its leading "T" ("IBF_AreaItem"), exact; or null.
    const ClassInfo* FindByTypeName(const QString& name) const;
    // Every class in the order of registration.
    const std::vector<const ClassInfo*>& Classes() const { return m_classes; }

private:
    std::vector<const ClassInfo*> m_classes;
    QHash<QString, const ClassInfo*> m_byName;
    bool m_frozen = false;
};

}
