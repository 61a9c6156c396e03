/*
 * Builds lookup tables from stored mapping definitions and uses them to reach entity properties
 * under configured names. Definitions and the value-list lookup are installed from outside; the
 * Initialize() methods then turn stored rows into mappings whose accessors point at the type
 * system's member descriptions. Class mappings consult the value-list table while they are being
 * built, so that table has to be filled first. Later, an accessor object finds the mapping for an
 * entity or an identifier, checks that it fits, and hands out property accessors that read and
 * write with a check of the entity's class.
 */
#include "model/ClassMappingHelpers.h"

#include "model/Entities.h"
#include "platform/core/Trace.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// Not owned: nothing here deletes the object, so whoever installs it must keep it alive while
// tables are being built. The atomic covers the exchange of the pointer, not the lifetime of what
// it points to.
std::atomic<IClassMappingDefinitions*> installedDefinitions{nullptr};
// May be unset; GetValueListStrings() then returns no strings.
ValueListLookup valueListLookup;

// The module-level mappings, value lists first: the class mappings read them.
TValueListClassMappings valueListClassMappings;
// Objects at this level are constructed in the order they are written and destroyed in reverse, so
// the value-list table outlives this one, which is given a reference to it.
TAreaItemClassMappings areaItemClassMappings(valueListClassMappings);

bool IsSupportedDataType(const QStringList& supported, const QString& dataType)
{
    // Ignores case but compares the whole text: "Double" matches "double", while
    // "Nullable<double>" does not. An empty type matches nothing in either list of supported
    // types.
    return supported.contains(dataType, Qt::CaseInsensitive);
}

// The name of a property's type as the editors know it: "string", "Double",
// "Nullable<System.Double>", ...
QString ShortTypeName(const rtti::MemberInfo& property)
{
    QString name;
    // Enumerations, references and lists return straight from the switch and so never get the
    // Nullable wrapper; a list of areas gives "TList<TIBF_Area>". The simple kinds only set the
    // name and go on to the wrapping below.
    switch (property.kind) {
    case rtti::Kind::Text: name = QStringLiteral("string"); break;
    case rtti::Kind::Integer: name = QStringLiteral("Integer"); break;
    case rtti::Kind::Int64: name = QStringLiteral("Int64"); break;
    case rtti::Kind::Double: name = QStringLiteral("Double"); break;
    case rtti::Kind::Currency: name = QStringLiteral("Currency"); break;
    case rtti::Kind::Boolean: name = QStringLiteral("Boolean"); break;
    case rtti::Kind::DateTime: name = QStringLiteral("TDateTime"); break;
    case rtti::Kind::Guid: name = QStringLiteral("TGuid"); break;
    case rtti::Kind::Enumeration: return property.enumeration->typeName;
    case rtti::Kind::Reference: return property.TargetClass()->name;
    case rtti::Kind::List: return QStringLiteral("TList<%1>").arg(property.TargetClass()->name);
    }
    return property.nullable ? QStringLiteral("Nullable<System.%1>").arg(name) : name;
}

// The qualified name, which no editor knows: what a property declared with an unsupported data
// type gets ("System.Nullable<System.Double>").
QString QualifiedTypeName(const rtti::MemberInfo& property)
{
    // Enumerations, references and lists have no qualified form and keep the short name. For the
    // others the prefix goes in front of the finished short name, so a nullable one contains
    // "System." twice.
    switch (property.kind) {
    case rtti::Kind::Enumeration:
    case rtti::Kind::Reference:
    case rtti::Kind::List:
        return ShortTypeName(property);
    default:
        return QStringLiteral("System.") + ShortTypeName(property);
    }
}

// Comma text: items separated by commas and, outside double quotes, by blanks and control
// characters; a quoted item keeps them, a doubled quote in it stands for one. A text ends at
// its first NUL character.
QStringList SplitCommaText(const QString& text)
{
    // The end is fixed once, and every later bound check uses it instead of the text's size. As an
    // example, Main, "Light ""A""" B gives the three items Main, Light "A" and B: the comma ends
    // the first, the closing quote the second, and the blank before B separates without a comma.
    const qsizetype end = text.contains(QChar(0)) ? text.indexOf(QChar(0)) : text.size();
    const auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < end && isBlank(text[i]))
            ++i;
    };
    QStringList items;
    skipBlanks();
    while (i < end) {
        QString item;
        if (text[i] == u'"') {
            // A doubled quote adds one quote and skips the second; a single one ends the item and
            // is stepped over. If the closing quote is missing, the item runs to the end of the
            // text.
            for (++i; i < end; ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < end && text[i + 1] == u'"') {
                        item += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i];
            }
        } else {
            // A quote inside an unquoted item is an ordinary character. If the loop stands on a
            // comma, the item comes out empty and the comma is consumed further down, so the scan
            // still advances: "a,,b" gives a, an empty item and b.
            const qsizetype start = i;
            while (i < end && text[i].unicode() > ' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        skipBlanks();
        if (i < end && text[i] == u',') {
            // A comma as the very last character stands for one more, empty item, which the loop
            // would no longer reach. "a," gives two items, but "a, " with a blank after the comma
            // gives one.
            if (i + 1 == end)
                items.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// The entity classes a configurable class can be stored in, by their names without the leading "T".
const rtti::ClassInfo* EntityClassOfTarget(const QString& targetType)
{
    // Compares with TypeName(), the form without the leading "T", so "IBF_ClientInfo" is found and
    // "TIBF_ClientInfo" is not. An unknown name gives null, and the caller then leaves the
    // definition out.
    for (const rtti::ClassInfo* entityClass : {&TIBF_AreaItem::StaticClassInfo(), &TIBF_ClientInfo::StaticClassInfo(),
                                               &TIBF_BuildingInfo::StaticClassInfo()})
        if (entityClass->TypeName() == targetType)
            return entityClass;
    return nullptr;
}

// The read and write functions of a member accept a general object, so the class has to be checked
// before they run. An object of a class derived from the property's owner passes; any other throws
// std::invalid_argument.
void RequireClassOf(const rtti::Object& item, const rtti::MemberInfo& property)
{
    if (!item.GetClassInfo().InheritsFrom(*property.owner))
        throw std::invalid_argument(QStringLiteral("%1 has no property %2 of %3")
                                        .arg(item.GetClassInfo().name, property.propertyName, property.owner->name)
                                        .toStdString());
}

rtti::Value ReadProperty(const rtti::Object& item, const rtti::MemberInfo& property)
{
    RequireClassOf(item, property);
    return property.read(item);
}

void WriteProperty(rtti::Object& item, const rtti::MemberInfo& property, const rtti::Value& value)
{
    // Both checks come before the write, so a rejected call leaves the item unchanged.
    RequireClassOf(item, property);
    if (!property.IsWritable())
        throw std::invalid_argument(QStringLiteral("Property %1 of %2 is read-only")
                                        .arg(property.propertyName, property.owner->name)
                                        .toStdString());
    property.write(item, value);
}

std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings()
{
    // Loaded once into a local variable, so the null test and the call use the same pointer even
    // if another one is installed in between. Without definitions the result is an empty list, not
    // an error.
    IClassMappingDefinitions* definitions = installedDefinitions.load();
    return definitions ? definitions->StoredValueListMappings() : std::vector<std::shared_ptr<TIBF_ValueListMapping>>{};
}

std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules()
{
    IClassMappingDefinitions* definitions = installedDefinitions.load();
    return definitions ? definitions->StoredClassMappingModules()
                       : std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>>{};
}

}

// Stores the pointer and rebuilds nothing; the Initialize() methods read the definitions. After
// null has been installed, they leave the value-list table empty and the class table with its two
// built-in mappings.
void InstallClassMappingDefinitions(IClassMappingDefinitions* definitions)
{
    installedDefinitions.store(definitions);
}

void InstallValueListLookup(ValueListLookup lookup)
{
    // A plain variable without synchronization, so install the lookup before other threads ask for
    // value-list strings.
    valueListLookup = std::move(lookup);
}

TValueListClassMappings& ValueListClassMappings()
{
    return valueListClassMappings;
}

TAreaItemClassMappings& AreaItemClassMappings()
{
    return areaItemClassMappings;
}

// ---- TAreaItemPropertyMappingAccessor ----

TAreaItemPropertyMappingAccessor::TAreaItemPropertyMappingAccessor(MappedPropertyTraits traits, QString dataType,
                                                                   const rtti::MemberInfo& property)
    : m_traits(std::move(traits)), m_dataType(std::move(dataType)), m_property(&property)
{
}

rtti::Value TAreaItemPropertyMappingAccessor::GetValue(const rtti::Object& item) const
{
    return ReadProperty(item, *m_property);
}

void TAreaItemPropertyMappingAccessor::SetValue(rtti::Object& item, const rtti::Value& value) const
{
    WriteProperty(item, *m_property, value);
}

QStringList TAreaItemPropertyMappingAccessor::GetValueListStrings(const TIBF_Program* program, bool& isManualEntries) const
{
    // Set before the early return, so the caller gets the mapping's own setting even when no
    // strings come back. The variable is then handed on to the lookup.
    isManualEntries = IsValueListManualEntry();
    if (!HasValueList() || !valueListLookup)
        return {};
    return valueListLookup(program, ValueListClassIdentifier(), isManualEntries);
}

// ---- Value-list mappings ----

TValueListClassMapping::TValueListClassMapping(QString classIdentifier, QString dataType, const rtti::MemberInfo& property)
    : m_classIdentifier(std::move(classIdentifier)), m_dataType(std::move(dataType)), m_property(&property)
{
}

rtti::Value TValueListClassMapping::GetValue(const TIBF_ValueList& item) const
{
    return ReadProperty(item, *m_property);
}

void TValueListClassMapping::SetValue(TIBF_ValueList& item, const rtti::Value& value) const
{
    WriteProperty(item, *m_property, value);
}

const QStringList& TValueListClassMappings::SupportedDataTypes()
{
    // Shorter than the list for class mappings: "boolean", "date" and "OperatingSchedule" count as
    // unsupported for a value list.
    static const QStringList types{QStringLiteral("string"), QStringLiteral("double"), QStringLiteral("int32")};
    return types;
}

void TValueListClassMappings::Initialize()
{
    // Starting from an empty table makes a repeated call a full rebuild; otherwise the old entries
    // would make the new rows look like duplicates.
    m_mappings.Clear();
    for (const auto& row : StoredValueListMappings()) {
        const rtti::MemberInfo* property = TIBF_ValueList::StaticClassInfo().FindProperty(row->ColumnName());
        // A row whose column is no property of TIBF_ValueList is left out without a trace message.
        if (!property)
            continue;
        const QString& classIdentifier = row->ClassIdentifier();
        // A repeated identifier must not cost the mappings after it: the first one stays.
        if (m_mappings.Contains(classIdentifier)) {
            trace::Write(QStringLiteral("Value list %1 is mapped twice; the later mapping is skipped").arg(classIdentifier));
            continue;
        }
        // A supported type is kept as it was written, so "Double" stays "Double". A missing one
        // and an unsupported one both end as the property's qualified name, but only the
        // unsupported one is traced. BuildMapping() treats these cases differently.
        QString dataType = row->DataType();
        if (dataType.isEmpty()) {
            dataType = QualifiedTypeName(*property);
        } else if (!IsSupportedDataType(SupportedDataTypes(), dataType)) {
            trace::Write(QStringLiteral("Datatype %1 not supported in %2").arg(dataType, classIdentifier));
            dataType = QualifiedTypeName(*property);
        }
        m_mappings.Add(classIdentifier, std::make_shared<TValueListClassMapping>(classIdentifier, dataType, *property));
    }
}

// ---- Class mappings ----

const QStringList& TAreaItemClassMappings::SupportedDataTypes()
{
    static const QStringList types{QStringLiteral("string"), QStringLiteral("double"), QStringLiteral("int32"),
                                   QStringLiteral("boolean"), QStringLiteral("date"), QStringLiteral("OperatingSchedule")};
    return types;
}

void TAreaItemClassMappings::Initialize()
{
    m_mappings.Clear();
    // The built-in mappings go in ahead of the stored ones, so a stored definition with the same
    // identifier counts as the repeated one and is skipped. No properties are bound to them here.
    const struct { QString identifier; const rtti::ClassInfo& entityClass; } builtIns[] = {
        {TIBF_ClientInfo::DefaultMapping, TIBF_ClientInfo::StaticClassInfo()},
        {TIBF_BuildingInfo::DefaultMapping, TIBF_BuildingInfo::StaticClassInfo()},
    };
    for (const auto& builtIn : builtIns) {
        auto mapping = std::make_shared<TAreaItemClassMapping>();
        mapping->ClassIdentifier = builtIn.identifier;
        mapping->MappingModul = QStringLiteral("Default");
        mapping->TargetType = builtIn.entityClass.TypeName();
        m_mappings.Add(builtIn.identifier, std::move(mapping));
    }

    for (const auto& module : StoredClassMappingModules()) {
        for (const auto& definition : module->ClassMappings().ToVector()) {
            // A definition without a target type, or with an empty one, is stored in
            // TIBF_AreaItem. A name that matches none of the three entity classes makes the
            // definition drop out without a trace message.
            const QString targetType = definition->TargetType().GetValueOrDefault();
            const rtti::ClassInfo* entityClass =
                EntityClassOfTarget(targetType.isEmpty() ? TIBF_AreaItem::StaticClassInfo().TypeName() : targetType);
            if (!entityClass)
                continue;
            // A repeated identifier must not cost the definitions after it: the first one stays.
            if (m_mappings.Contains(definition->ClassIdentifier())) {
                trace::Write(QStringLiteral("Class identifier %1 of module %2 is defined twice; the later definition is skipped")
                                 .arg(definition->ClassIdentifier(), module->MappingModule()));
                continue;
            }
            m_mappings.Add(definition->ClassIdentifier(), BuildMapping(module->MappingModule(), *definition, *entityClass));
        }
    }
}

std::shared_ptr<TAreaItemClassMapping> TAreaItemClassMappings::BuildMapping(const QString& moduleName,
                                                                            const TIBF_AreaItemClassMapping& definition,
                                                                            const rtti::ClassInfo& entityClass) const
{
    auto mapping = std::make_shared<TAreaItemClassMapping>();
    mapping->ClassIdentifier = definition.ClassIdentifier();
    mapping->MappingModul = moduleName;
    mapping->IsControl = definition.IsControl();
    mapping->DisplayGroups = SplitCommaText(definition.DisplayGroups());
    mapping->TargetType = entityClass.TypeName();
    mapping->ControllableClassIdentifiers = definition.ControllableClassIdentifiers().GetValueOrDefault();

    // Collected in a local list first, so that a later row can still find and change an accessor
    // bound by an earlier one.
    std::vector<std::shared_ptr<TAreaItemPropertyMappingAccessor>> accessors;
    for (const auto& row : definition.Properties().ToVector()) {
        // A row for a column the entity class does not have is left out, so there can be fewer
        // accessors than rows.
        const rtti::MemberInfo* property = entityClass.FindProperty(row->ColumnName());
        if (!property)
            continue;
        // A supported declaration adds nothing to the property's own type, so it is forgotten.
        if (IsSupportedDataType(SupportedDataTypes(), row->DataType()))
            row->SetDataType(QString());
        // After the step above, a text that is still here is an unsupported type. For a nullable
        // Double property, "double" is cleared and gives "Nullable<System.Double>", as does an
        // empty declaration, while "money" is traced and gives "System.Nullable<System.Double>".
        // The clearing changes the definition's own row object, not a copy.
        const QString& declaredType = row->DataType();
        if (!declaredType.isEmpty())
            trace::Write(QStringLiteral("Datatype %1 not supported in %2 for %3")
                             .arg(declaredType, mapping->ClassIdentifier, row->Name()));
        // Whether the value list has a mapping is asked once, here, and kept in the traits. If the
        // value-list table changes later, the class mappings have to be built again to notice it.
        MappedPropertyTraits traits{row->Name(),
                                    row->DisplayGroup(),
                                    row->ValueListClassType(),
                                    m_valueLists.GetHasMapping(row->ValueListClassType()),
                                    row->AllowManualVLEntries(),
                                    row->IsReadOnly().GetValueOrDefault()};
        // A second row for the same entity property renames the first accessor in place.
        const auto bound = std::find_if(accessors.begin(), accessors.end(),
                                        [&](const auto& accessor) { return &accessor->RTTIProperty() == property; });
        // Member descriptions are compared by address, so two rows match when they lead to the
        // same property, whatever their names. The accessor keeps its place and the data type from
        // the first row; only the traits are passed on from the second.
        if (bound != accessors.end())
            (*bound)->ReplaceTraits(std::move(traits));
        else
            accessors.push_back(std::make_shared<TAreaItemPropertyMappingAccessor>(
                std::move(traits), declaredType.isEmpty() ? ShortTypeName(*property) : QualifiedTypeName(*property),
                *property));
    }
    // Keeps the order in which the properties were first bound, which is the order that
    // GetPropertyAccessor() indexes.
    mapping->Properties.assign(accessors.begin(), accessors.end());
    return mapping;
}

// ---- Accessor of one entity's mapping ----

TAreaItemClassMappingAccessor::TAreaItemClassMappingAccessor(const TBOBaseObject* item)
{
    // Without an item nothing is looked up, and both members keep their initial values.
    if (!item)
        return;
    // Asks the entity itself for its identifier, so a building record without one arrives here
    // with its default and finds the built-in mapping.
    m_mapping = AreaItemClassMappings().GetMapping(item->GetClassIdentifier());
    // The target type lacks the leading "T", which is put back for the comparison:
    // "IBF_BuildingInfo" fits an object of the class "TIBF_BuildingInfo". A mapping meant for
    // another entity class is found but not valid, so its accessors are never handed out for this
    // item.
    m_isValid = m_mapping && u'T' + m_mapping->TargetType == item->GetClassInfo().name;
}

// There is no item to compare with, so a mapping that is found counts as valid. The validity is
// computed from m_mapping, which therefore has to stay declared before m_isValid in the class.
TAreaItemClassMappingAccessor::TAreaItemClassMappingAccessor(const QString& classIdentifier)
    : m_mapping(AreaItemClassMappings().GetMapping(classIdentifier)), m_isValid(m_mapping != nullptr)
{
}

int TAreaItemClassMappingAccessor::PropertyCount() const
{
    return m_isValid ? int(m_mapping->Properties.size()) : 0;
}

PropertyMappingAccessorPtr TAreaItemClassMappingAccessor::GetPropertyAccessor(int index) const
{
    if (!m_isValid)
        return nullptr;
    // The index counts from 0 to PropertyCount() - 1. Beyond that at() throws std::out_of_range,
    // also for a negative index, which becomes a huge unsigned number. An invalid accessor has
    // already returned null by then.
    return m_mapping->Properties.at(size_t(index));
}

PropertyMappingAccessorPtr TAreaItemClassMappingAccessor::GetPropertyAccessorByString(const QString& index) const
{
    if (!m_isValid)
        return nullptr;
    // Both sides are lowered by the same default locale, so upper and lower case do not matter,
    // but which letters count as equal can depend on that locale. If two names match, the one
    // bound first wins.
    const QLocale locale;
    const QString key = locale.toLower(index);
    for (const auto& accessor : m_mapping->Properties)
        if (locale.toLower(accessor->Name()) == key)
            return accessor;
    return nullptr;
}

// Goes the opposite way to the lookup by name: if a row named "Floor Space" is bound to TotalArea,
// then "totalarea" gives "Floor Space". An invalid mapping and an unbound column both give a null
// string.
QString TAreaItemClassMappingAccessor::GetPropertyNameByColumnName(const QString& index) const
{
    if (!m_isValid)
        return QString();
    const QLocale locale;
    const QString key = locale.toLower(index);
    for (const auto& accessor : m_mapping->Properties)
        if (locale.toLower(accessor->RTTIProperty().propertyName) == key)
            return accessor->Name();
    return QString();
}

// ---- Control classes ----

bool TAreaItemClassMappingHelper::IsControl(const TIBF_AreaItem& item)
{
    // Decides by the identifier alone; unlike the accessor built from an item, it does not compare
    // the mapping's target type with the item's class.
    return IsControl(item.ClassIdentifier());
}

bool TAreaItemClassMappingHelper::IsControl(const QString& classIdentifier)
{
    // An identifier without a mapping is not an error here and simply does not count as a control.
    const ClassMappingPtr mapping = AreaItemClassMappings().GetMapping(classIdentifier);
    return mapping && mapping->IsControl;
}
