// Writes an entity, or a list of entities, with everything reachable from it as entity-graph JSON,
// driven by the class declarations: numbering, back-references, reference forms and exclusions.
#pragma once

#include "orm/EntityJsonLazyForms.h"
#include "platform/rtti/ClassInfo.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class EntityJsonEmitter;

class TCorvaneJsonSerializer {
public:
    // Declared member names ("FArea") never written, in any object of a document; compared
    // without regard to case. Callers add to it before calling ToJson.
    QStringList excludedPropertyNames;
    // The object a reference is written as, given the one it holds (null for none); unset, the one
    // it holds. Callers set it before calling ToJson.
    std::function<const rtti::Object*(const rtti::Object* held)> referenceWrittenAs;

    // The document (UTF-8) of one entity, the root marked self-contained; "null" without one.
    std::string ToJson(const rtti::ObjectPtr& entity);
    // The document of a list: an array of its elements' forms, none self-contained.
    std::string ToJson(const std::vector<rtti::ObjectPtr>& entities);
    // The proxy-info form of a lazy association's information (see ProxyInfoOf), and the
    // lazy-blob form of a blob's; neither touches the numbering of documents.
    std::string ToJson(const TJsonProxyInfo& proxyInfo);
    std::string ToJson(const TJsonBlobInfo& blobInfo);

private:
    enum class MemberForm { Value, Base64Text, ReferenceOnly };
    struct WrittenMember {
        const rtti::MemberInfo* member;
        std::string quotedKey;
        MemberForm form;
    };
    struct ClassPlan {
        QString typeName;
        std::vector<WrittenMember> members;
    };

    void BeginDocument();
    const ClassPlan& PlanOf(const rtti::ClassInfo& cls);
    bool IsWritten(const rtti::MemberInfo& member) const;
    void WriteObject(EntityJsonEmitter& out, const rtti::Object* object, bool selfContained, bool referenceOnly);
    void WriteMember(EntityJsonEmitter& out, const rtti::Object& owner, const WrittenMember& written);

    QHash<const rtti::Object*, int> m_numbers;
    int m_currentNumber = 0;
    std::unordered_map<const rtti::ClassInfo*, ClassPlan> m_plans;
};
