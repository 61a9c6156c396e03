#include "orm/CorvaneJsonDeserializer.h"

#include "model/ApplicationState.h"
#include "model/ObjectCloner.h"
#include "model/json/JsonParse.h"
#include "orm/EntityJsonErrors.h"
#include "orm/EntityJsonFormat.h"
#include "orm/EntityJsonValues.h"
#include "orm/PerformanceMeasurement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

using entityjson::Json;
using namespace entityjson;
using rtti::ClassInfo;
using rtti::Kind;
using rtti::MemberInfo;

namespace {

// Marks the application as reading an entity graph for as long as it lives.
class DeserializingScope {
public:
    DeserializingScope() : m_state(ApplicationState()), m_previous(m_state.IsDeserializing()) { m_state.SetDeserializing(true); }
    ~DeserializingScope() { m_state.SetDeserializing(m_previous); }

private:
    IApplicationState& m_state;
    bool m_previous;
};

// The member a key names: the property of that name, else "_" + key (the key "Program" reaches
// the property "_Program"), else the field "F" + key (the key "JSONDatd" reaches its field);
// "ID" is the identity field.
const MemberInfo* MemberOfKey(const ClassInfo& cls, const QString& key)
{
    const MemberInfo* member = key == QStringLiteral("ID") ? cls.IdMember() : nullptr;
    if (!member)
        member = cls.FindProperty(key);
    if (!member)
        member = cls.FindProperty(u'_' + key);
    if (!member)
        member = cls.FindField(u'F' + key);
    return member;
}

bool Fits(const rtti::Object& object, const MemberInfo& association)
{
    return object.GetClassInfo().InheritsFrom(*association.TargetClass());
}

// Stores a converted value the way the member takes it: the identity and plain fields directly,
// properties through their setter; a read-only property is left alone. A value the member refuses
// leaves it as it was.
void StoreMember(rtti::Object& target, const MemberInfo& member, const rtti::Value& value)
{
    try {
        if (member.isId || !member.HasProperty())
            member.store(target, value);
        else if (member.write)
            member.write(target, value);
    } catch (const std::exception&) {
    }
}

enum class Action : quint8 { Value, Object, List, Proxy };

struct Assignment {
    const MemberInfo* member;
    Action action;
    rtti::Value value;         // Value
    int node = -1;             // Object: the node, or -1 for none
    std::vector<int> elements; // List
    TJsonProxyInfo proxy;      // Proxy
};

// One object of the document that receives values (or, for a "$reference", is only looked up).
struct Node {
    const ClassInfo* cls = nullptr;
    QString mapKey;            // ruled type name + "." + identity; empty: never merged with another
    QString identity;          // what OnFindObject is given
    bool isDeferred = false;
    TDeferredLoadItem deferredItem;
    std::vector<Assignment> assignments;
    rtti::ObjectPtr target;
};

using NumberScope = QHash<qint64, int>;

}

// One document: read and converted whole into nodes first, then merged.
class TCorvaneJsonDeserializer::Document {
public:
    explicit Document(TCorvaneJsonDeserializer& reader) : m_reader(reader) {}

    int ReadRoot(const Json& root, const ClassInfo* expected)
    {
        if (const ClassInfo* cls = ClassOf(root); cls && expected && !cls->InheritsFrom(*expected))
            throw EInvalidCast();
        NumberScope numbers;
        m_readingRoot = true;
        return ReadObject(root, numbers, expected);
    }

    std::vector<int> ReadRootList(const Json& root, const ClassInfo* expected)
    {
        NumberScope numbers;
        return root.is_array() ? ReadElements(root, numbers, expected) : std::vector<int>();
    }

    void Merge()
    {
        FindTargets();
        for (int index : m_completed) {
            Node& node = m_nodes[size_t(index)];
            if (!node.target)
                continue;
            if (m_reader.KeepsWhatItHolds && m_reader.KeepsWhatItHolds(*node.target))
                TellKept(node);
            else
                for (const Assignment& assignment : node.assignments)
                    Apply(*node.target, assignment);
            if (m_reader.OnEntityCreated)
                m_reader.OnEntityCreated(node.target);
            m_reader.m_entities.push_back(node.target);
        }
        for (auto it = m_found.constBegin(); it != m_found.constEnd(); ++it)
            m_reader.m_objects.insert(it.key(), it.value());
        for (const TDeferredLoadItem& item : m_newDeferred)
            m_reader.m_deferred.push_back(std::make_unique<TDeferredLoadItem>(item));
        // What an owned list no longer holds is dropped, unless the document lists it elsewhere.
        auto& dropped = m_reader.m_dropped;
        dropped.erase(std::remove_if(dropped.begin(), dropped.end(), [&](const rtti::ObjectPtr& o) { return m_listed.count(o.get()); }),
                      dropped.end());
        std::unordered_set<const rtti::Object*> visited;
        for (const rtti::ObjectPtr& object : m_leftLists)
            if (!m_listed.count(object.get()) && std::find(dropped.begin(), dropped.end(), object) == dropped.end()) {
                dropped.push_back(object);
                KeepListedOutOf(*object, visited);
            }
    }

    rtti::ObjectPtr TargetOf(int index) const { return index < 0 ? nullptr : m_nodes[size_t(index)].target; }

private:
    // `expected`: the class the object's place takes (its member's, or the caller's for the root);
    // an object of another class would receive values it was never sent for.
    int ReadObject(const Json& value, NumberScope& numbers, const ClassInfo* expected)
    {
        if (!value.is_object())
            return -1;
        if (const auto ref = value.find(entityjson::kRef); ref != value.end())
            return IsInteger(*ref) ? Referred(ref->get<qint64>(), numbers, expected) : -1;
        if (value.contains(entityjson::kReference))
            return ReadDeferredReference(value);
        QString ruledName;
        const ClassInfo* cls = ClassOf(value, &ruledName);
        if (!cls)
            return -1;
        RequireAccepted(*cls);
        if (expected && !cls->InheritsFrom(*expected))
            throw EJsonReadError(QStringLiteral("The document puts a %1 where a %2 belongs").arg(cls->name, expected->name));
        if (m_rootIndex >= 0 && m_reader.RootAloneOfItsClass && cls->InheritsFrom(*m_nodes[size_t(m_rootIndex)].cls)) {
            // What refers to it by number refers to the root.
            if (const auto number = value.find(entityjson::kId); number != value.end())
                Number(numbers, *number, m_rootIndex);
            if (!value.contains(entityjson::kSelfContained))
                KeepNumbersWithin(value, numbers);
            return m_rootIndex;
        }

        Node node;
        node.cls = cls;
        if (const auto id = value.find(entityjson::kIdentity); id != value.end()) {
            RequireFindObject();
            // Objects without a stored identity (null) are told apart: each is looked up on its own.
            if (id->is_string()) {
                node.identity = ToQString(*id);
                node.mapKey = ruledName + u'.' + node.identity;
            }
        } else if (!m_reader.OnFindObject) {
            return -1;
        }
        const int index = int(m_nodes.size());
        m_nodes.push_back(std::move(node));
        if (std::exchange(m_readingRoot, false))
            m_rootIndex = index;

        NumberScope ownScope;
        NumberScope& scope = value.contains(entityjson::kSelfContained) ? ownScope : numbers;
        for (auto pair = value.begin(); pair != value.end(); ++pair) {
            const std::string& key = pair.key();
            if (key == entityjson::kTypeName || key == entityjson::kRef || key == entityjson::kSelfContained)
                continue;
            if (key == entityjson::kId)
                Number(scope, pair.value(), index);
            else if (const MemberInfo* member = MemberForKey(*cls, key))
                ReadMember(index, *member, pair.value(), scope);
        }
        m_completed.push_back(index);
        return index;
    }

    std::vector<int> ReadElements(const Json& array, NumberScope& numbers, const ClassInfo* expected)
    {
        std::vector<int> elements;
        elements.reserve(array.size());
        for (const Json& element : array)
            if (const int index = ReadObject(element, numbers, expected); index >= 0)
                elements.push_back(index);
        return elements;
    }

    void ReadMember(int index, const MemberInfo& member, const Json& value, NumberScope& numbers)
    {
        Assignment assignment{&member, Action::Value, {}, -1, {}, {}};
        if (member.kind == Kind::Reference || member.kind == Kind::List) {
            if (value.is_object() && value.contains(entityjson::kProxy)) {
                TJsonProxyInfo info = entityjson::ReadProxyInfo(value);
                if (member.kind != Kind::List || !m_reader.ProxyLoader)
                    return;
                assignment.action = Action::Proxy;
                assignment.proxy = std::move(info);
                m_nodes[size_t(index)].assignments.push_back(std::move(assignment));
                return;
            }
            if (member.lazy && !value.is_object() && !value.is_array() && !value.is_null())
                throw EIncompatibleJsonValueType(QStringLiteral("(Proxy): Expected JSON Object, Array or Null"));
            if (member.kind == Kind::Reference) {
                assignment.action = Action::Object;
                assignment.node = ReadObject(value, numbers, member.TargetClass());
            } else {
                // Anything but an array leaves the list without elements.
                assignment.action = Action::List;
                if (value.is_array())
                    assignment.elements = ReadElements(value, numbers, member.TargetClass());
            }
        } else {
            assignment.value = ToValue(member, value);
        }
        m_nodes[size_t(index)].assignments.push_back(std::move(assignment));
    }

    int ReadDeferredReference(const Json& value)
    {
        const Json& indicator = value[entityjson::kReference];
        const bool isList = indicator == "list";
        if (!isList && indicator != "single")
            throw EIncompatibleJsonValueType(QStringLiteral("Invalid $reference indicator"));
        const std::pair<std::string_view, const char*> required[] = {
            {entityjson::kClass, "Missing proxy class"}, {entityjson::kMember, "Missing proxy member"},
            {entityjson::kId, "Missing ID"},             {entityjson::kTypeName, "Missing $type"},
            {entityjson::kKey, "Missing key"}};
        for (const auto& [key, message] : required)
            if (!value.contains(key))
                throw EIncompatibleJsonValueType(QLatin1String(message));
        Node node;
        node.isDeferred = true;
        TDeferredLoadItem& item = node.deferredItem;
        item.className = entityjson::ClassNameOfTypeName(TextOf(value[entityjson::kClass]));
        item.classMemberName = TextOf(value[entityjson::kMember]);
        item.classKeyName = TextOf(value[entityjson::kId]);
        item.isListMember = isList;
        item.itemType = entityjson::ClassNameOfTypeName(TextOf(value[entityjson::kTypeName]));
        item.itemKey = TextOf(value[entityjson::kKey]);
        node.cls = entityjson::FindClassOfTypeName(m_reader.m_registry, item.itemType);
        if (node.cls)
            RequireAccepted(*node.cls);
        node.identity = item.itemKey;
        node.mapKey = item.itemType + u'.' + item.itemKey;
        m_nodes.push_back(std::move(node));
        return int(m_nodes.size()) - 1;
    }

    // The class an object's "$typename" names (after the type-name rule); null for a value that
    // is no such object.
    const ClassInfo* ClassOf(const Json& value, QString* ruledName = nullptr) const
    {
        if (!value.is_object())
            return nullptr;
        const auto typeName = value.find(entityjson::kTypeName);
        if (typeName == value.end() || !typeName->is_string())
            return nullptr;
        const QString ruled = entityjson::ClassNameOfTypeName(ToQString(*typeName));
        if (ruledName)
            *ruledName = ruled;
        return entityjson::FindClassOfTypeName(m_reader.m_registry, ruled);
    }

    // The object a number refers to; one first written inside an object read as the root is read
    // where it is first referred to.
    int Referred(qint64 number, NumberScope& numbers, const ClassInfo* expected)
    {
        if (const auto known = numbers.constFind(number); known != numbers.cend())
            return known.value();
        const auto unread = m_unreadNumbered.find({&numbers, number});
        if (unread == m_unreadNumbered.end())
            return -1;
        const Json& object = *unread->second;
        m_unreadNumbered.erase(unread);
        return ReadObject(object, numbers, expected);
    }

    // The numbered objects inside an object that is not read, kept for what refers to them: the
    // other file's copy of a record the root shares may be where the document first writes it.
    void KeepNumbersWithin(const Json& value, const NumberScope& numbers)
    {
        for (const Json& inner : value) {
            if (!inner.is_structured() || inner.contains(entityjson::kSelfContained))
                continue;
            if (inner.is_object() && !inner.contains(entityjson::kRef))
                if (const auto number = inner.find(entityjson::kId); number != inner.end() && IsInteger(*number))
                    m_unreadNumbered.emplace(std::make_pair(&numbers, number->get<qint64>()), &inner);
            KeepNumbersWithin(inner, numbers);
        }
    }

    void Number(NumberScope& scope, const Json& value, int index)
    {
        if (!IsInteger(value))
            FailConversion(TextOf(value), "object number");
        const qint64 number = value.get<qint64>();
        if (scope.contains(number))
            throw EJsonReadError(QStringLiteral("Duplicate object number %1").arg(number));
        scope.insert(number, index);
    }

    void RequireAccepted(const ClassInfo& cls) const
    {
        if (m_reader.AcceptClass && !m_reader.AcceptClass(cls))
            throw EJsonReadError(QStringLiteral("The document holds a %1, which is not accepted here").arg(cls.name));
    }

    void RequireFindObject() const
    {
        if (!m_reader.OnFindObject)
            throw EIncompatibleJsonValueType(QStringLiteral("OnFindObject not assigned"));
    }

    const MemberInfo* MemberForKey(const ClassInfo& cls, const std::string& key)
    {
        auto& members = m_members[&cls];
        if (const auto found = members.find(key); found != members.end())
            return found->second;
        const MemberInfo* member = MemberOfKey(cls, QString::fromUtf8(key.data(), qsizetype(key.size())));
        members.emplace(key, member);
        return member;
    }

    // Looks up every object before any value is merged, so a failing handler changes nothing.
    void FindTargets()
    {
        for (Node& node : m_nodes) {
            if (!node.mapKey.isEmpty()) {
                if (const auto found = m_found.constFind(node.mapKey); found != m_found.constEnd())
                    node.target = *found;
                else if (const auto known = m_reader.m_objects.constFind(node.mapKey); known != m_reader.m_objects.constEnd())
                    node.target = *known;
                if (node.target)
                    continue;
            }
            if (node.cls && m_reader.OnFindObject)
                node.target = m_reader.OnFindObject(*node.cls, node.identity);
            if (node.target && !node.target->GetClassInfo().InheritsFrom(*node.cls))
                throw EJsonReadError(QStringLiteral("OnFindObject gave a %1 for a %2")
                                         .arg(node.target->GetClassInfo().name, node.cls->name));
            if (node.isDeferred) {
                if (!node.target)
                    m_newDeferred.push_back(node.deferredItem);
            } else if (node.target && !node.mapKey.isEmpty()) {
                m_found.insert(node.mapKey, node.target);
            }
        }
    }

    // The members whose value in the document differs from the kept object's own; a text the
    // document leaves null and one the object holds empty are the same.
    void TellKept(const Node& node) const
    {
        if (!m_reader.OnKept)
            return;
        const auto blank = [](const rtti::Value& value) {
            return rtti::IsNull(value) || (std::holds_alternative<QString>(value) && std::get<QString>(value).isEmpty());
        };
        std::vector<const MemberInfo*> differing;
        for (const Assignment& assignment : node.assignments) {
            if (assignment.action != Action::Value || !assignment.member->read)
                continue;
            const rtti::Value own = assignment.member->read(*node.target);
            if (!(own == assignment.value) && !(blank(own) && blank(assignment.value)))
                differing.push_back(assignment.member);
        }
        m_reader.OnKept(*node.target, differing);
    }

    // A dropped object goes with what it owns, except what the document lists elsewhere (an item
    // moved out of a dropped area): that leaves the dropped object's lists.
    void KeepListedOutOf(rtti::Object& owner, std::unordered_set<const rtti::Object*>& visited)
    {
        if (!visited.insert(&owner).second)
            return;
        for (const MemberInfo* member : owner.GetClassInfo().AllMembers()) {
            if (member->kind != Kind::List || !IsOwnedAssociation(*member))
                continue;
            rtti::ListSlot& slot = *member->listSlot(owner);
            const auto isListed = [&](const rtti::ObjectPtr& o) { return m_listed.count(o.get()) > 0; };
            if (std::any_of(slot.GetItems().begin(), slot.GetItems().end(), isListed)) {
                auto& items = slot.MutableItems();
                items.erase(std::remove_if(items.begin(), items.end(), isListed), items.end());
            }
            for (const rtti::ObjectPtr& element : slot.GetItems())
                KeepListedOutOf(*element, visited);
        }
    }

    void Apply(rtti::Object& target, const Assignment& assignment)
    {
        const MemberInfo& member = *assignment.member;
        switch (assignment.action) {
        case Action::Value:
            StoreMember(target, member, assignment.value);
            break;
        case Action::Object: {
            rtti::ObjectPtr object = TargetOf(assignment.node);
            if (!object || Fits(*object, member))
                StoreMember(target, member, rtti::Value(object));
            break;
        }
        case Action::List: {
            // The list object stays the same; elements of another class are left out.
            auto& items = member.listSlot(target)->MutableItems();
            const bool owned = IsOwnedAssociation(member);
            if (owned)
                m_leftLists.insert(m_leftLists.end(), items.begin(), items.end());
            items.clear();
            for (int element : assignment.elements)
                if (rtti::ObjectPtr object = TargetOf(element); object && Fits(*object, member)) {
                    if (owned)
                        m_listed.insert(object.get());
                    items.push_back(std::move(object));
                }
            break;
        }
        case Action::Proxy:
            // The list holds nothing until its first read, which asks the loader; elements of
            // another class are left out.
            member.listSlot(target)->SetLoader(
                [loader = m_reader.ProxyLoader, info = assignment.proxy, &member](rtti::ListSlot::Items& items) {
                    for (rtti::ObjectPtr& object : loader->LoadProxyValue(info))
                        if (object && Fits(*object, member))
                            items.push_back(std::move(object));
                });
            break;
        }
    }

    TCorvaneJsonDeserializer& m_reader;
    // The root's node once it is read; the next object read is the root while m_readingRoot.
    int m_rootIndex = -1;
    bool m_readingRoot = false;
    // Numbered objects inside objects read as the root, by scope and number, until referred to.
    std::map<std::pair<const NumberScope*, qint64>, const Json*> m_unreadNumbered;
    std::deque<Node> m_nodes;
    std::vector<int> m_completed;
    std::unordered_map<const ClassInfo*, std::unordered_map<std::string, const MemberInfo*>> m_members;
    QHash<QString, rtti::ObjectPtr> m_found;
    std::vector<TDeferredLoadItem> m_newDeferred;
    // The former elements of the owned lists this document refilled, and what it put into them.
    std::vector<rtti::ObjectPtr> m_leftLists;
    std::unordered_set<const rtti::Object*> m_listed;
};

namespace {

// The document's tree; the meter counts one call per document and times this step only.
Json Parse(std::string_view utf8Text)
{
    static const QString kMeterName = QStringLiteral("JsonDeserializer");
    try {
        PerformanceMeter().Start(kMeterName);
        Json document = jsonparse::Parse<Json>(utf8Text);
        PerformanceMeter().Stop(kMeterName);
        return document;
    } catch (const Json::exception& e) {
        throw EJsonReadError(QString::fromUtf8(e.what()));
    } catch (const jsonparse::NestingTooDeep& e) {
        throw EJsonReadError(QString::fromUtf8(e.what()));
    }
}

}

TCorvaneJsonDeserializer::TCorvaneJsonDeserializer(const rtti::Registry& registry) : m_registry(registry) {}

TCorvaneJsonDeserializer::~TCorvaneJsonDeserializer() = default;

rtti::ObjectPtr TCorvaneJsonDeserializer::FromJson(std::string_view utf8Text, const ClassInfo* resultClass)
{
    const Json document = Parse(utf8Text);
    DeserializingScope deserializing;
    Document reading(*this);
    const int root = reading.ReadRoot(document, resultClass);
    reading.Merge();
    return reading.TargetOf(root);
}

std::vector<rtti::ObjectPtr> TCorvaneJsonDeserializer::FromJsonList(std::string_view utf8Text, const ClassInfo* elementClass)
{
    const Json document = Parse(utf8Text);
    DeserializingScope deserializing;
    Document reading(*this);
    const std::vector<int> elements = reading.ReadRootList(document, elementClass);
    reading.Merge();
    std::vector<rtti::ObjectPtr> result;
    for (int element : elements)
        if (rtti::ObjectPtr object = reading.TargetOf(element))
            result.push_back(std::move(object));
    return result;
}

TJsonProxyInfo TCorvaneJsonDeserializer::ProxyInfoFromJson(std::string_view utf8Text)
{
    return entityjson::ReadProxyInfo(Parse(utf8Text));
}

TJsonBlobInfo TCorvaneJsonDeserializer::BlobInfoFromJson(std::string_view utf8Text)
{
    return entityjson::ReadBlobInfo(Parse(utf8Text));
}

void TCorvaneJsonDeserializer::DeferredLoadListRemoveItem(const TDeferredLoadItem& item)
{
    for (auto it = m_deferred.begin(); it != m_deferred.end(); ++it)
        if (it->get() == &item) {
            m_deferred.erase(it);
            return;
        }
}

bool TCorvaneJsonDeserializer::TryResolveReference(const TDeferredLoadItem& item)
{
    const rtti::ObjectPtr referenced = m_objects.value(item.itemType + u'.' + item.itemKey);
    if (!referenced)
        return false;
    const rtti::ObjectPtr owner = m_objects.value(item.className + u'.' + item.classKeyName);
    if (!owner)
        throw EJsonReadError(QStringLiteral("Member not found"));
    const MemberInfo* member = MemberOfKey(owner->GetClassInfo(), item.classMemberName);
    const Kind expected = item.isListMember ? Kind::List : Kind::Reference;
    if (!member || member->kind != expected || !Fits(*referenced, *member))
        throw EJsonReadError(QStringLiteral("Invalid value type"));
    if (item.isListMember)
        member->listSlot(*owner)->MutableItems().push_back(referenced);
    else
        StoreMember(*owner, *member, rtti::Value(referenced));
    return true;
}
