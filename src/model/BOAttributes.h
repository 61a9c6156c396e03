// The metadata vocabulary that entity declarations attach to classes, fields and properties.
#pragma once

#include "platform/rtti/Attribute.h"

#include <QString>

enum class TRuleResultType { rrtError, rrtWarning, rrtInformation };
enum class TRuleAppearanceType { Visible, Enabled };

// The text is taken by value and moved in, so a temporary string is not copied again.
struct DisplayNameAttribute : rtti::Attribute { QString name; DisplayNameAttribute(QString n) : name(std::move(n)) {} };
// The image is optional and stays empty when the attribute is made through attr::Group.
struct DisplayGroupAttribute : rtti::Attribute {
    QString name, image;
    DisplayGroupAttribute(QString n, QString i = {}) : name(std::move(n)), image(std::move(i)) {}
};
// One string holds all the group names in their order, joined by ~~##~~ as in the declaration of
// TIBF_AreaItem.
struct DisplayGroupOrderAttribute : rtti::Attribute { QString order; DisplayGroupOrderAttribute(QString o) : order(std::move(o)) {} };
struct VisibleInDetailViewAttribute : rtti::Attribute { bool visible; VisibleInDetailViewAttribute(bool v) : visible(v) {} };
struct VisibleInListViewAttribute : rtti::Attribute { bool visible; VisibleInListViewAttribute(bool v) : visible(v) {} };
struct ObjectDetailAttribute : rtti::Attribute { int index; ObjectDetailAttribute(int i) : index(i) {} };
// Attributes without members, like this one, say everything by being present.
struct ActionAttribute : rtti::Attribute {};
struct AnchorAttribute : rtti::Attribute {};
struct PasswordAttribute : rtti::Attribute {};
struct StandAlonePersistenceAttribute : rtti::Attribute {};
struct StartupObjectAttribute : rtti::Attribute {};
struct ExcludeFromHashAttribute : rtti::Attribute {};
struct ValueListBOAttribute : rtti::Attribute {};
struct ValueListAttribute : rtti::Attribute {
    QString typeName; bool allowManualEntries;
    ValueListAttribute(QString t, bool m) : typeName(std::move(t)), allowManualEntries(m) {}
};
// The analysis function is given by name as text, so the compiler does not notice when it is
// misspelt or renamed.
struct RuleRequiredFieldAttribute : rtti::Attribute {
    QString customMessageTemplate; TRuleResultType resultType; QString analysisFunctionName;
    RuleRequiredFieldAttribute(QString m, TRuleResultType r, QString f)
        : customMessageTemplate(std::move(m)), resultType(r), analysisFunctionName(std::move(f)) {}
};
// The new value is held as text whichever appearance type is chosen; the function is again named
// by text only.
struct RuleAppearanceAttribute : rtti::Attribute {
    bool isInverted; TRuleAppearanceType appearanceType; QString newValue; QString analysisFunctionName;
    RuleAppearanceAttribute(bool i, TRuleAppearanceType t, QString v, QString f)
        : isInverted(i), appearanceType(t), newValue(std::move(v)), analysisFunctionName(std::move(f)) {}
};
struct MobileHideAttribute : rtti::Attribute {};
struct MobileNoSyncAttribute : rtti::Attribute {};
struct PortalSyncInAttribute : rtti::Attribute {};
struct PortalSyncoutAttribute : rtti::Attribute {};
struct MobileTreatAsPicklistAttribute : rtti::Attribute {};
struct SyncOIDOnlyAttribute : rtti::Attribute {};

// Shorthands for declarations.
namespace attr {
// The attribute is const once made, so holders of the shared pointer cannot alter it. Attributes
// without a shorthand below are made by calling this directly, as TIBF_AreaItem does for its group
// order.
template <class A, class... Args>
rtti::AttributePtr Make(Args&&... args) { return std::make_shared<const A>(std::forward<Args>(args)...); }
inline rtti::AttributePtr Caption(const QString& name) { return Make<DisplayNameAttribute>(name); }
inline rtti::AttributePtr Group(const QString& name) { return Make<DisplayGroupAttribute>(name); }
// Detail(false) is not the same as leaving it out: it attaches an attribute holding false, where
// omission attaches none. The same goes for List.
inline rtti::AttributePtr Detail(bool visible) { return Make<VisibleInDetailViewAttribute>(visible); }
inline rtti::AttributePtr List(bool visible) { return Make<VisibleInListViewAttribute>(visible); }
inline rtti::AttributePtr NoHash() { return Make<ExcludeFromHashAttribute>(); }
inline rtti::AttributePtr NoSync() { return Make<MobileNoSyncAttribute>(); }
inline rtti::AttributePtr OidOnly() { return Make<SyncOIDOnlyAttribute>(); }
}
