// The lazy-loading forms of the entity-graph JSON: an association ("$proxy") or a blob
// ("$lazyblob") whose content was not loaded, named by its owner's class and member and a key.
#pragma once

#include "orm/EntityJsonValues.h"
#include "platform/rtti/ClassInfo.h"

#include <optional>
#include <stdexcept>
#include <string>

enum class TProxyType { Single, List };

struct TJsonProxyInfo {
    TProxyType ProxyType = TProxyType::Single;
    QString ProxyClass;   // class of the owning entity
    QString ProxyMember;  // its member
    rtti::Value Key;      // text, whole number, number, Boolean or nothing
};

struct TJsonBlobInfo {
    QString BlobClass;
    QString BlobMember;
    rtti::Value Key;
};

// Loads the content of a lazy association that a document left unloaded.
class IJsonProxyLoader {
public:
    virtual ~IJsonProxyLoader() = default;
    // The elements of a list association (at most one for a single association).
    virtual std::vector<rtti::ObjectPtr> LoadProxyValue(const TJsonProxyInfo& info) = 0;
};

// A key the format cannot carry (an object).
class EVariantTypeNotSupported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lazy-loading information of an association the store has not loaded yet: for a list its
// owner's identity, for a single reference the referenced identity; none once it is loaded.
std::optional<TJsonProxyInfo> ProxyInfoOf(const rtti::Object& owner, const rtti::MemberInfo& member);

namespace entityjson {

// {"$proxy":"single"|"list","key":...,"class":...,"member":...}
std::string ProxyInfoText(const TJsonProxyInfo& info);
// {"$lazyblob":true,"key":...,"class":...,"member":...}
std::string BlobInfoText(const TJsonBlobInfo& info);
// The forms read back; a malformed one raises EIncompatibleJsonValueType.
TJsonProxyInfo ReadProxyInfo(const Json& value);
TJsonBlobInfo ReadBlobInfo(const Json& value);

}
