// The variable dictionaries of the expression engine: file, area and item variables built from
// class mappings and entity declarations.
#include "proposal/ExpressionEngine.h"

#include "app/MessageService.h"
#include "model/BOAttributes.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"
#include "proposal/EngineProgramCaches.h"

#include <array>

namespace {

// The variable an entity property gives: texts as text, numbers as numbers (an empty nullable
// as 0), truth values as such (an empty nullable as false); nothing for any other type.
std::optional<TResult> PropertyVariable(const rtti::MemberInfo& property, const rtti::Value& value)
{
    // The declared kind, not the content of value, decides the type of the result. An expression
    // can therefore rely on a number property being a number even while it is empty; a value that
    // doesn't hold the expected type falls through to the default of its kind.
    switch (property.kind) {
    case rtti::Kind::Text:
        if (const auto* text = std::get_if<QString>(&value))
            return TResult::String(*text);
        return TResult::String(QString());
    case rtti::Kind::Integer:
        if (const auto* number = std::get_if<qint32>(&value))
            return TResult::Double(*number);
        return TResult::Double(0);
    case rtti::Kind::Double:
        if (const auto* number = std::get_if<double>(&value))
            return TResult::Double(*number);
        return TResult::Double(0);
    case rtti::Kind::Currency:
        // Currency is held as an integer in ten-thousandths: scaled 125000 becomes 12.5. The
        // conversion to double comes before the division, so the fraction is kept.
        if (const auto* money = std::get_if<rtti::Currency>(&value))
            return TResult::Double(double(money->scaled) / 10000);
        return TResult::Double(0);
    case rtti::Kind::Boolean:
        if (const auto* flag = std::get_if<bool>(&value))
            return TResult::Boolean(*flag);
        return TResult::Boolean(false);
    default:
        return std::nullopt;
    }
}

// The name under the prefix. Without a prefix the name itself is shared, not copied: every item of
// a file gets the same names, and shared texts keep the many dictionaries small.
QString Prefixed(const QString& prefix, const QString& name)
{
    return prefix.isEmpty() ? name : prefix + name;
}

// Area properties that never become variables, whatever their attributes say.
bool IsExcludedAreaProperty(const QString& name)
{
    static const QStringList excluded{QStringLiteral("AreaHashID"),    QStringLiteral("Tags"),
                                      QStringLiteral("LastModifiedDate"), QStringLiteral("CompareID"),
                                      QStringLiteral("AreaStatus"),    QStringLiteral("OverrideEnergyReduction"),
                                      QStringLiteral("ProposedPowerDensity")};
    // The comparison is exact, letter case included, so a renamed property has to be renamed in
    // the list too.
    return excluded.contains(name);
}

// The first true VisibleInDetailView attribute includes a property, a MobileHide attribute met
// first excludes it; a false VisibleInDetailView does not end the scan.
bool IsVisibleAreaProperty(const rtti::MemberInfo& property)
{
    for (const auto& attribute : property.attributes) {
        if (const auto* visible = dynamic_cast<const VisibleInDetailViewAttribute*>(attribute.get())) {
            if (visible->visible)
                return true;
        } else if (dynamic_cast<const MobileHideAttribute*>(attribute.get())) {
            return false;
        }
    }
    // Visibility has to be declared: a property with neither attribute, or with only a false
    // VisibleInDetailView, gives no variable.
    return false;
}

}

// Gives the position of a name in entries, or -1. The index is made on the first lookup that needs
// it; differing sizes of index and entries show that it is missing or out of step. An empty
// dictionary has equal sizes and makes none.
int TVariableDictionary::SlotOf(const QString& name) const
{
    if (size_t(index.size()) != entries.size())
        MakeIndex();
    return index.value(name, -1);
}

// The lookup used while a dictionary is being filled. Up to kScannedSize entries are compared one
// by one, so a small dictionary never looked up otherwise costs no index. Beyond that size, or
// once an index exists, SlotOf takes over.
int TVariableDictionary::FillingSlotOf(const QString& name) const
{
    if (!index.isEmpty() || entries.size() > kScannedSize)
        return SlotOf(name);
    for (size_t slot = 0; slot < entries.size(); ++slot)
        if (SameName(entries[slot].name, name))
            return int(slot);
    return -1;
}

// Objects of one class give the same names in the same order, so their dictionaries can share one
// index instead of each hashing every name. The layouts are kept per thread and so need no lock.
void TVariableDictionary::MakeIndex() const
{
    // The indexes made last, with their names in slot order; a handful covers the classes of a file.
    struct Layout {
        std::vector<QString> names;
        QHash<QString, int> index;
    };
    thread_local std::array<Layout, 8> recent;
    thread_local size_t next = 0;
    // The order must match as well as the names, because the index maps a name to its slot: an
    // index made for A, B would give wrong slots for B, A.
    const auto sameNames = [this](const Layout& layout) {
        if (layout.names.size() != entries.size())
            return false;
        for (size_t slot = 0; slot < entries.size(); ++slot)
            if (!SameName(layout.names[slot], entries[slot].name))
                return false;
        return true;
    };
    // Layouts not yet filled have an empty index and are passed over.
    for (const Layout& layout : recent)
        if (!layout.index.isEmpty() && sameNames(layout)) {
            // QHash shares its data on copying, so this costs no rehash; an insert into either
            // copy later detaches it from the other.
            index = layout.index;
            return;
        }
    index.clear();
    index.reserve(qsizetype(entries.size()));
    // The eight layouts are reused in turn: the ninth one made overwrites the first.
    Layout& made = recent[next++ % recent.size()];
    made.names.clear();
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        index.insert(entries[slot].name, int(slot));
        made.names.push_back(entries[slot].name);
    }
    // The stored copy must keep describing exactly made.names. A name inserted into this
    // dictionary later changes only its own index, not this one.
    made.index = index;
}

// A name already present keeps its slot and gets the new value, so slots handed out by the index
// stay right. AddVariable is the way in that refuses duplicates instead.
void TVariableDictionary::insert(const QString& name, TResult value)
{
    const int slot = FillingSlotOf(name);
    if (slot >= 0) {
        entries[size_t(slot)].value = std::move(value);
        return;
    }
    // An index in use stays complete; a dictionary without one makes it when it needs it.
    if (!index.isEmpty())
        index.insert(name, int(entries.size()));
    // The entry is pushed after the index is updated, because the size before the push is the new
    // slot: with three entries present, the fourth name gets slot 3.
    entries.push_back({name, std::move(value)});
}

QStringList TVariableDictionary::keys() const
{
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const Entry& entry : entries)
        names.append(entry.name);
    return names;
}

void TVariableDictionary::clear()
{
    // Both are emptied together, so that equal sizes keep meaning that the index fits the entries.
    // With no index left, refilling starts with the plain scan again.
    entries.clear();
    index.clear();
}

// The first value of a name stays; a second one is reported to the user and dropped. The message
// names identifierForDuplicatesNotAllowedException, so callers set that before they add.
void TExpressionEngine::AddVariable(TVariableDictionary& dictionary, const QString& name, const TResult& value)
{
    if (dictionary.contains(name)) {
        MessageService().ShowMessage(QStringLiteral("%1 for property %2 in %3")
                                         .arg(QStringLiteral("Duplicates not allowed"), name,
                                              identifierForDuplicatesNotAllowedException));
        return;
    }
    dictionary.insert(name, value);
}

// Adds one variable for each mapped property whose kind PropertyVariable supports. False means
// that the object has no valid mapping and that nothing was added; true doesn't promise that every
// property gave a variable.
bool TExpressionEngine::AddMappedVariables(TVariableDictionary& dictionary, const TBOBaseObject& object,
                                           const QString& prefix)
{
    identifierForDuplicatesNotAllowedException = object.GetClassIdentifier();
    const TAreaItemClassMappingAccessor mapping(&object);
    if (!mapping.IsValidMapping())
        return false;
    // The extra place is for Internal.ClassIdentifier, which SetupAreaItemData adds after the
    // mapped properties.
    dictionary.reserve(mapping.Mapping()->Properties.size() + 1);
    for (const auto& accessor : mapping.Mapping()->Properties)
        if (auto value = PropertyVariable(accessor->RTTIProperty(), accessor->GetValue(object)))
            AddVariable(dictionary, Prefixed(prefix, accessor->Name()), *value);
    return true;
}

void TExpressionEngine::SelectLookupTables(const TIBF_File* theFile)
{
    // Dropped first, so that no tables of an earlier file's program remain when this one has no
    // file, caches or program.
    programLookupTables.reset();
    const TProgramCaches* caches = EngineProgramCaches();
    if (!theFile || !caches)
        return;
    if (const auto program = theFile->_Program())
        programLookupTables = caches->LookupTables(program->ID());
}

void TExpressionEngine::SetupFileData(const TIBF_File* theFile)
{
    fileData.clear();
    if (theFile) {
        AddMappedVariables(fileData, *theFile, QStringLiteral("File."));
        if (const auto clientInfo = theFile->ClientInfo())
            AddMappedVariables(fileData, *clientInfo, QStringLiteral("File.ClientInfo."));
        if (const auto buildingInfo = theFile->BuildingInfo())
            AddMappedVariables(fileData, *buildingInfo, QStringLiteral("File.BuildingInfo."));
        // The fuel type is part of the name: a property Rate of a utility with fuel type Gas
        // becomes File.Utility.Gas.Rate. Two utilities of the same fuel type thus collide, and
        // AddVariable keeps the values of the first.
        for (const auto& utility : theFile->Utilities().ToVector())
            AddMappedVariables(fileData, *utility, QStringLiteral("File.Utility.") + utility->FuelType() + u'.');
    }
    SelectLookupTables(theFile);
}

// Areas are read through their runtime type information and attributes, not through a class
// mapping as files and items are.
void TExpressionEngine::SetupAreaData(TVariableDictionary& dictionary, const TIBF_Area& area)
{
    dictionary.clear();
    identifierForDuplicatesNotAllowedException = QStringLiteral("Area");
    for (const rtti::MemberInfo* property : area.GetClassInfo().AllMembers()) {
        if (!property->HasProperty() || IsExcludedAreaProperty(property->propertyName) || !IsVisibleAreaProperty(*property))
            continue;
        if (auto value = PropertyVariable(*property, property->read(area)))
            AddVariable(dictionary, QStringLiteral("Area.") + property->propertyName, *value);
    }
}

void TExpressionEngine::SetupAreaItemData(TVariableDictionary& dictionary, const TBOBaseObject& item, const QString& prefix)
{
    // Without a prefix the dictionary belongs to this item alone and is started afresh; with one,
    // the variables join those already there.
    if (prefix.isEmpty())
        dictionary.clear();
    // An item without a valid mapping is only traced: it gets no class identifier either, and the
    // caller isn't told.
    if (!AddMappedVariables(dictionary, item, prefix)) {
        trace::Write(QStringLiteral("Expression Engine: invalid class mapping for ") + item.GetClassIdentifier());
        return;
    }
    AddVariable(dictionary, Prefixed(prefix, QStringLiteral("Internal.ClassIdentifier")),
                TResult::String(item.GetClassIdentifier()));
}

// Fills one dictionary per area and per item, keyed by id. An id already present is refilled
// rather than extended, since both setup methods clear the dictionary they are given here.
void TExpressionEngine::SetupCompleteData(const TIBF_File* theFile)
{
    SetupFileData(theFile);
    if (!theFile)
        return;
    for (const auto& area : theFile->Areas().ToVector()) {
        SetupAreaData(areasData[area->ID()], *area);
        for (const auto& item : area->AreaItems().ToVector())
            SetupAreaItemData(areaItemsData[item->ID()], *item, QString());
    }
}

void TExpressionEngine::SetupSpecificBOItemData(const TIBF_File* theFile, const TBOBaseObject* theItem,
                                                const TIBF_Area* theArea)
{
    // Unset before the maps are emptied, so that neither still refers to an entry that is gone.
    // Both are still null on return.
    areaData = nullptr;
    areaItemData = nullptr;
    areasData.clear();
    areaItemsData.clear();
    SetupFileData(theFile);
    if (theArea)
        SetupAreaData(areasData[theArea->ID()], *theArea);
    if (theItem)
        SetupAreaItemData(areaItemsData[rtti::ObjectId(*theItem)], *theItem, QString());
}
