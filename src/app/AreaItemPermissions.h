// What the current program allows: which configurable item classes may be added, which properties
// of a class the detail editor shows, and the validator expressions of properties. Class and
// property names are compared lower-cased (ProgramDataKey), the comparison itself exact.
#pragma once

#include "model/json/ProgramModels.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_Program;

// The property rules of one class.
struct TAreaItemPermission {
    QString className;
    bool allowAllProperties = true;
    QStringList allowedProperties;  // lower case, in program order, duplicates kept
    QHash<QString, const AreaItemPropertyValidator*> validators;  // lower-cased property -> validator (may be null)
};

class TAreaItemPermissions {
public:
    // Replaces every rule with those of the program; without a program everything is allowed.
    // A duplicate (class, property) rule is reported through the message service and skipped.
    // Throws jsonmodel::JsonModelError when a permission text is not JSON of its model.
    void SetPermissionsForProgram(const std::shared_ptr<TIBF_Program>& selectedProgram);

    bool IsAllowedAreaItemClass(const QString& className) const;
    bool IsAllowedAreaItemProperty(const QString& className, const QString& propertyName) const;
    bool HasProgramPropertyPermissions(const QString& className) const;
    // Lower-cased, in program order; empty when the class has no property restriction.
    QStringList GetProgramPermissionProperties(const QString& className) const;
    // The validator expression of the property for the kind of item, or null. It stays valid until
    // the next SetPermissionsForProgram.
    const Expression* GetAreaItemPropertyValidator(const QString& className, const QString& propertyName,
                                                   bool isForExistingItem, bool isForRecommendedItem) const;

    bool AllowAllItems() const { return allowAllItems; }
    const QStringList& AllowedAreaItemClassIdentifiers() const { return allowedAreaItemClassIdentifiers; }
    const std::vector<TAreaItemPermission>& AreaItemPermissions() const { return areaItemPermissions; }

private:
    const TAreaItemPermission* PermissionOf(const QString& lowerClassName) const;
    // The class's rule when the program restricts its properties; null otherwise.
    const TAreaItemPermission* RestrictingPermission(const QString& className) const;

    QStringList allowedAreaItemClassIdentifiers;
    std::vector<TAreaItemPermission> areaItemPermissions;
    bool allowAllItems = true;
    std::unique_ptr<TRVXModel_ProgramPermissions> parsed;  // owns the validators handed out
};
