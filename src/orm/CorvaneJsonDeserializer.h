// Reads entity-graph JSON into local entities: each object with an identity is merged into the
// object that OnFindObject supplies. A document is validated and converted whole before anything
// is merged, so a document that fails to read leaves every local entity as it was.
#pragma once

#include "orm/EntityJsonLazyForms.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Registry.h"

#include <QHash>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// A reference by identity that could not be put in place while its document was read.
struct TDeferredLoadItem {
    QString className;        // class of the owning entity (after the type-name rule)
    QString classMemberName;  // its member
    QString classKeyName;     // its identity text
    bool isListMember = false;
    QString itemType;         // class of the referenced entity (after the type-name rule)
    QString itemKey;          // its identity text
};

class TCorvaneJsonDeserializer {
public:
    // Supplies the object that receives the values of a document's object: normally the local
    // entity of that class and identity, else a new one. objectID is empty for an object without
    // identity, which is never merged with any other. Null: the object is left out.
    using FindObjectEvent = std::function<rtti::ObjectPtr(const rtti::ClassInfo& objectClass, const QString& objectID)>;
    using ObjectCreatedEvent = std::function<void(const rtti::ObjectPtr& object)>;

    explicit TCorvaneJsonDeserializer(const rtti::Registry& registry = rtti::Registry::Global());
    ~TCorvaneJsonDeserializer();

    FindObjectEvent OnFindObject;
    // Called for each object after its values have been merged, in completion order.
    ObjectCreatedEvent OnEntityCreated;
    // Loads a list that a document leaves unloaded ("$proxy"): installed on the list, which then
    // loads through it on its first read. Without one, or for a single reference, the member
    // keeps what it holds.
    std::shared_ptr<IJsonProxyLoader> ProxyLoader;
    // The classes a document may name; when set, a document naming any other class (an object or
    // a "$reference") is refused whole, before anything is looked up or merged. A downloaded case
    // file must not create or change entities that do not belong to a case file.
    std::function<bool(const rtti::ClassInfo& objectClass)> AcceptClass;
    // A document of one root: an object of the root's class met below it (a link that a shared
    // object holds to another such root) is read as the root, and nothing it holds is read, so that
    // a document never creates or changes another object of its root's kind.
    bool RootAloneOfItsClass = false;
    // Whether an object found for the document keeps what it holds: it takes its place in the
    // document's associations but receives none of its values, references or lists. OnKept is told
    // of such an object with the members whose value in the document differs from its own.
    std::function<bool(const rtti::Object& target)> KeepsWhatItHolds;
    std::function<void(const rtti::Object& target, const std::vector<const rtti::MemberInfo*>& differing)> OnKept;
    // For callers that resolve their deferred references from the store; the reader never calls it.
    std::function<bool(const TDeferredLoadItem& item, rtti::ObjectPtr& resolvedObject)> OnTryResolveFromDatabase;

    // Reads a document whose root is an object; its class comes from the document. Null when the
    // root is not an object. Every object below the root receives values only when its class
    // fits the member that holds it; a document that puts an object elsewhere is refused whole.
    // With resultClass, a root of another class is refused (EInvalidCast) before anything is
    // merged; without it the caller checks the class. Throws an EJsonReadError.
    rtti::ObjectPtr FromJson(std::string_view utf8Text, const rtti::ClassInfo* resultClass = nullptr);
    // Reads a document whose root is an array of objects (of elementClass, when given).
    std::vector<rtti::ObjectPtr> FromJsonList(std::string_view utf8Text, const rtti::ClassInfo* elementClass = nullptr);
    // A proxy-info or lazy-blob form read on its own; a malformed one raises EIncompatibleJsonValueType.
    TJsonProxyInfo ProxyInfoFromJson(std::string_view utf8Text);
    TJsonBlobInfo BlobInfoFromJson(std::string_view utf8Text);

    // Every object read by this reader, in completion order.
    const std::vector<rtti::ObjectPtr>& Entities() const { return m_entities; }
    // The objects that an owned list held before a document refilled it and that no document
    // read since lists in an owned list: the merge removed them. The caller deletes them with
    // their cascades in the save that stores the merge (db::ObjectManager::Flush(removals)),
    // else they come back into their lists on the next load. Taking them empties the list.
    std::vector<rtti::ObjectPtr> TakeDroppedEntities() { return std::exchange(m_dropped, {}); }

    int DeferredLoadListCount() const { return int(m_deferred.size()); }
    // Items keep their address until removed.
    const TDeferredLoadItem& DeferredLoadListGet(int index) const { return *m_deferred.at(size_t(index)); }
    void DeferredLoadListRemoveItem(const TDeferredLoadItem& item);
    // Puts a deferred reference in place once both its objects have been read; false while the
    // referenced object is unknown.
    bool TryResolveReference(const TDeferredLoadItem& item);

private:
    class Document;

    const rtti::Registry& m_registry;
    // Every object met with an identity, by ruled type name + "." + identity text.
    QHash<QString, rtti::ObjectPtr> m_objects;
    std::vector<rtti::ObjectPtr> m_entities;
    std::vector<std::unique_ptr<TDeferredLoadItem>> m_deferred;
    std::vector<rtti::ObjectPtr> m_dropped;
};
