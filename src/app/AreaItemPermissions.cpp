/*
 * Turns a program's two JSON permission texts into rules and answers queries from them.
 * SetPermissionsForProgram rebuilds the rules, and the other methods only read them. Two lists
 * work side by side: allowedAreaItemClassIdentifiers decides whether a class may be used, while
 * areaItemPermissions narrows its properties and holds their validators. The validators are raw
 * pointers into the model kept in parsed, so the rules and that model have to be replaced
 * together.
 */
#include "app/AreaItemPermissions.h"

#include "app/MessageService.h"
#include "app/ProgramCaches.h"
#include "model/Entities.h"

void TAreaItemPermissions::SetPermissionsForProgram(const std::shared_ptr<TIBF_Program>& selectedProgram)
{
    allowedAreaItemClassIdentifiers.clear();
    areaItemPermissions.clear();
    allowAllItems = true;
    if (!selectedProgram)
        return;
    const auto classIdentifiers = jsonmodel::FromJson<TProgramClassIdentifiers>(selectedProgram->ClassIdentifiers());
    auto modulePermissions = jsonmodel::FromJson<TRVXModel_ProgramPermissions>(selectedProgram->ModulePermissions());
    // The test is on the raw text, not on the parsed list. A text whose list has no items still
    // adds the two default classes below, so the list has 2 entries and only those classes are
    // allowed.
    if (!selectedProgram->ClassIdentifiers().isEmpty()) {
        for (const QString& item : classIdentifiers->items)
            allowedAreaItemClassIdentifiers.append(ProgramDataKey(item));
        allowedAreaItemClassIdentifiers.append(QStringLiteral("defaultclientinfomapping"));
        allowedAreaItemClassIdentifiers.append(QStringLiteral("defaultbuildinginfomapping"));
    }
    // Keeps one rule per class name. The returned reference points into the vector, and adding
    // another class may move the elements, so use it only until the next call.
    auto findOrAdd = [this](const QString& className) -> TAreaItemPermission& {
        for (TAreaItemPermission& permission : areaItemPermissions)
            if (permission.className == className)
                return permission;
        TAreaItemPermission added;
        added.className = className;
        areaItemPermissions.push_back(std::move(added));
        return areaItemPermissions.back();
    };
    // The type entries are taken as written: only those in lower case can ever match a query.
    for (const QString& type : modulePermissions->areaItemTypes)
        findOrAdd(type);
    for (const auto& entry : modulePermissions->areaItemProperties) {
        if (!entry)
            continue;
        const QString typeName = ProgramDataKey(entry->typeName);
        const QString propertyName = ProgramDataKey(entry->propertyName);
        TAreaItemPermission& permission = findOrAdd(typeName);
        // The first property entry turns the class from fully open into an allow list; a class
        // named only among the types keeps all its properties.
        permission.allowAllProperties = false;
        permission.allowedProperties.append(propertyName);
        // The name has already been appended above, so a duplicate is listed twice while the first
        // entry's validator stays. A first entry without a validator counts too, because its null
        // is stored under the key.
        if (permission.validators.contains(propertyName)) {
            MessageService().ShowMessage(
                QStringLiteral("Skipped Program ModulePermissions - duplicates not allowed  for classidentifier %1 and property %2")
                    .arg(typeName, propertyName));
            continue;
        }
        permission.validators.insert(propertyName, entry->validator.get());
    }
    // Moving the unique_ptr leaves the model where it is, so the validator pointers collected
    // above stay valid. The previous model is freed only here, after the rules pointing into it
    // were cleared.
    parsed = std::move(modulePermissions);
    allowAllItems = areaItemPermissions.empty() && allowedAreaItemClassIdentifiers.empty();
}

const TAreaItemPermission* TAreaItemPermissions::PermissionOf(const QString& lowerClassName) const
{
    for (const TAreaItemPermission& permission : areaItemPermissions)
        if (permission.className == lowerClassName)
            return &permission;
    return nullptr;
}

bool TAreaItemPermissions::IsAllowedAreaItemClass(const QString& className) const
{
    return allowAllItems || allowedAreaItemClassIdentifiers.contains(ProgramDataKey(className));
}

bool TAreaItemPermissions::IsAllowedAreaItemProperty(const QString& className, const QString& propertyName) const
{
    if (allowAllItems)
        return true;
    if (!IsAllowedAreaItemClass(className))
        return false;
    const TAreaItemPermission* permission = PermissionOf(ProgramDataKey(className));
    // An allowed class without a rule of its own, or with an unrestricted one, accepts any
    // property name.
    if (!permission || permission->allowAllProperties || permission->allowedProperties.isEmpty())
        return true;
    return permission->allowedProperties.contains(ProgramDataKey(propertyName));
}

const TAreaItemPermission* TAreaItemPermissions::RestrictingPermission(const QString& className) const
{
    // Null covers a class that is not allowed as well as one without property limits, so callers
    // cannot tell from it that the class is allowed.
    if (allowAllItems || !IsAllowedAreaItemClass(className) || areaItemPermissions.empty())
        return nullptr;
    const TAreaItemPermission* permission = PermissionOf(ProgramDataKey(className));
    if (!permission || permission->allowAllProperties || permission->allowedProperties.isEmpty())
        return nullptr;
    return permission;
}

bool TAreaItemPermissions::HasProgramPropertyPermissions(const QString& className) const
{
    return RestrictingPermission(className) != nullptr;
}

QStringList TAreaItemPermissions::GetProgramPermissionProperties(const QString& className) const
{
    const TAreaItemPermission* permission = RestrictingPermission(className);
    return permission ? permission->allowedProperties : QStringList();
}

const Expression* TAreaItemPermissions::GetAreaItemPropertyValidator(const QString& className, const QString& propertyName,
                                                                     bool isForExistingItem, bool isForRecommendedItem) const
{
    const QString lowerClass = ProgramDataKey(className);
    const QString lowerProperty = ProgramDataKey(propertyName);
    for (const TAreaItemPermission& permission : areaItemPermissions) {
        if (permission.className != lowerClass)
            continue;
        // An unknown property and a rule stored without a validator both give null here, and the
        // search then ends in the null return below.
        const AreaItemPropertyValidator* validator = permission.validators.value(lowerProperty);
        if (validator && (validator->validateOnExisting == isForExistingItem ||
                          validator->validateOnRecommended == isForRecommendedItem))
            return validator->validator.get();
    }
    return nullptr;
}
