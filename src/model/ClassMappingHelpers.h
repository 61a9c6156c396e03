// The run-time class mappings: how an entity is seen as an instance of a configurable item class
// (which properties, under which names, groups, data types and value lists), built from the stored
// definitions and read and written through the entity's own properties.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TBOBaseObject;
class TIBF_AreaItem;
class TIBF_AreaItemClassMapping;
class TIBF_AreaItemClassMappingModule;
class TIBF_Program;
class TIBF_ValueList;
class TIBF_ValueListMapping;

// Where the stored definitions come from: the local store installs its implementation at start-up.
class IClassMappingDefinitions {
public:
    virtual ~IClassMappingDefinitions() = default;
    // In the order the store returns them.
    virtual std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() = 0;
    virtual std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() = 0;
};
// Null uninstalls; without definitions `Initialize` builds the built-in mappings only. Not owned.
void InstallClassMappingDefinitions(IClassMappingDefinitions* definitions);

// The value-list texts of a value-list class for a program (null: none); may replace
// isManualEntries with the program's own setting. The case utilities install it.
using ValueListLookup =
    std::function<QStringList(const TIBF_Program* program, const QString& classIdentifier, bool& isManualEntries)>;
void InstallValueListLookup(ValueListLookup lookup);

// What one definition row says of a mapped property besides where its value lives.
struct MappedPropertyTraits {
    QString name;
    QString displayGroup;
    QString valueListClassIdentifier;
    bool hasValueList = false;
    bool isValueListManualEntry = false;
    bool isReadOnly = false;
};

// One mapped property of a class, bound to the entity property that holds its value.
class TAreaItemPropertyMappingAccessor {
public:
    TAreaItemPropertyMappingAccessor(MappedPropertyTraits traits, QString dataType, const rtti::MemberInfo& property);

    const QString& Name() const { return m_traits.name; }
    const QString& DataType() const { return m_dataType; }
    const QString& DisplayGroup() const { return m_traits.displayGroup; }
    bool HasValueList() const { return m_traits.hasValueList; }
    const QString& ValueListClassIdentifier() const { return m_traits.valueListClassIdentifier; }
    bool IsValueListManualEntry() const { return m_traits.isValueListManualEntry; }
    bool IsReadOnly() const { return m_traits.isReadOnly; }
    const rtti::MemberInfo& RTTIProperty() const { return *m_property; }

    // Read and write the bound entity property; writing runs the entity's setter. Both throw
    // std::invalid_argument for an item of another class; a value of the wrong kind throws too.
    rtti::Value GetValue(const rtti::Object& item) const;
    void SetValue(rtti::Object& item, const rtti::Value& value) const;
    // The value-list texts for the program (a new list); isManualEntries starts as this
    // accessor's own flag and the lookup may replace it. Empty without a value list.
    QStringList GetValueListStrings(const TIBF_Program* program, bool& isManualEntries) const;

private:
    friend class TAreaItemClassMappings;
    void ReplaceTraits(MappedPropertyTraits traits) { m_traits = std::move(traits); }

    MappedPropertyTraits m_traits;
    QString m_dataType;
    const rtti::MemberInfo* m_property;
};

using PropertyMappingAccessorPtr = std::shared_ptr<const TAreaItemPropertyMappingAccessor>;

// One configurable class at run time.
struct TAreaItemClassMapping {
    QString ClassIdentifier;
    QString MappingModul;  // the module it came from; "Default" for the built-in ones
    bool IsControl = false;
    QStringList DisplayGroups;
    QString TargetType;    // the entity class name without its leading "T"
    QString ControllableClassIdentifiers;
    std::vector<PropertyMappingAccessorPtr> Properties;  // in mapping order
};

using ClassMappingPtr = std::shared_ptr<const TAreaItemClassMapping>;

// Mappings by exact class identifier in the order they were added; the first of two with one
// identifier wins. Held by shared pointer, so a mapping handed out stays valid after a rebuild.
template <class Mapping>
class MappingDictionary {
public:
    void Clear() { m_byKey.clear(); m_keys.clear(); }
    bool Contains(const QString& key) const { return m_byKey.contains(key); }
    void Add(const QString& key, std::shared_ptr<const Mapping> mapping)
    {
        m_byKey.insert(key, std::move(mapping));
        m_keys.append(key);
    }
    std::shared_ptr<const Mapping> Find(const QString& key) const { return m_byKey.value(key); }
    const QStringList& Keys() const { return m_keys; }

private:
    QHash<QString, std::shared_ptr<const Mapping>> m_byKey;
    QStringList m_keys;
};

// Which property of a value-list entry holds the values of one value list.
class TValueListClassMapping {
public:
    TValueListClassMapping(QString classIdentifier, QString dataType, const rtti::MemberInfo& property);

    const QString& ClassIdentifier() const { return m_classIdentifier; }
    const QString& DataType() const { return m_dataType; }
    const rtti::MemberInfo& RTTIProperty() const { return *m_property; }

    rtti::Value GetValue(const TIBF_ValueList& item) const;
    void SetValue(TIBF_ValueList& item, const rtti::Value& value) const;

private:
    QString m_classIdentifier;
    QString m_dataType;
    const rtti::MemberInfo* m_property;
};

class TValueListClassMappings {
public:
    // Declared data types kept as written (compared without regard to case).
    static const QStringList& SupportedDataTypes();

    // Rebuilds the dictionary from the stored value-list mappings.
    void Initialize();
    std::shared_ptr<const TValueListClassMapping> GetMapping(const QString& index) const { return m_mappings.Find(index); }
    // False for the empty identifier.
    bool GetHasMapping(const QString& index) const { return !index.isEmpty() && m_mappings.Contains(index); }
    QStringList GetMappings() const { return m_mappings.Keys(); }

private:
    MappingDictionary<TValueListClassMapping> m_mappings;
};

class TAreaItemClassMappings {
public:
    // The value-list mappings decide which mapped properties have a value list.
    explicit TAreaItemClassMappings(const TValueListClassMappings& valueLists) : m_valueLists(valueLists) {}

    // Declared data types that the entity property's own type replaces (compared without regard to case).
    static const QStringList& SupportedDataTypes();

    // Rebuilds the dictionary: the two built-in mappings, then the stored definitions.
    void Initialize();
    ClassMappingPtr GetMapping(const QString& index) const { return m_mappings.Find(index); }
    QStringList GetMappings() const { return m_mappings.Keys(); }

private:
    std::shared_ptr<TAreaItemClassMapping> BuildMapping(const QString& moduleName, const TIBF_AreaItemClassMapping& definition,
                                                        const rtti::ClassInfo& entityClass) const;

    const TValueListClassMappings& m_valueLists;
    MappingDictionary<TAreaItemClassMapping> m_mappings;
};

// The two mappings of the program, empty until initialised (value lists first).
TValueListClassMappings& ValueListClassMappings();
TAreaItemClassMappings& AreaItemClassMappings();

// The view of one entity (or one class identifier) through its class mapping.
class TAreaItemClassMappingAccessor {
public:
    // Valid when the item's class identifier has a mapping whose target type, with a leading
    // "T", is exactly the item's class name. A null item gives an invalid accessor.
    explicit TAreaItemClassMappingAccessor(const TBOBaseObject* item);
    // Valid when the identifier has a mapping, whatever its target.
    explicit TAreaItemClassMappingAccessor(const QString& classIdentifier);

    bool IsValidMapping() const { return m_isValid; }
    // The mapping found, also when it is not valid for the item; null when none.
    const ClassMappingPtr& Mapping() const { return m_mapping; }
    int PropertyCount() const;
    // The accessor at a position from 0 to PropertyCount() - 1 (std::out_of_range beyond); null when not valid.
    PropertyMappingAccessorPtr GetPropertyAccessor(int index) const;
    // The first accessor whose name equals the given one when both are lower-cased by the user's locale.
    PropertyMappingAccessorPtr GetPropertyAccessorByString(const QString& index) const;
    // The name of the first accessor bound to the entity property of that name (compared the same
    // way); empty when none.
    QString GetPropertyNameByColumnName(const QString& index) const;

private:
    ClassMappingPtr m_mapping;
    bool m_isValid = false;
};

class TAreaItemClassMappingHelper {
public:
    // Whether a mapping exists for the item's ClassIdentifier (or the identifier) and is a control.
    static bool IsControl(const TIBF_AreaItem& item);
    static bool IsControl(const QString& classIdentifier);
};
