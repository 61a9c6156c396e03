// Deep copy of an entity with the part of its graph that it owns, read from the class declarations.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QStringList>

// The members the store maps for a class: stored fields, not computed and not kept as secrets.
// These are what a copy copies and what the entity-graph JSON carries.
bool IsMappedMember(const rtti::MemberInfo& member);
// An association whose objects belong to the owner: lazy, with the cascades save-update, merge
// and remove and no others. A copy copies them; an object that leaves one is gone for good.
bool IsOwnedAssociation(const rtti::MemberInfo& member);

class TObjectCloner {
public:
    // A new object of the source's class holding a deep copy: owned lists and owned single
    // references are copied into new objects without identity, whose back references point at
    // the copy; every other reference still names the same entity. The copy has no identity.
    // propertyExceptions: member paths by their JSON names ("ControlledItems",
    // "ControlledItems.Control") left as the new object's constructor made them; not changed.
    static rtti::ObjectPtr Clone(const rtti::Object* source, const QStringList& propertyExceptions = {});
    // Copies the source's content into the target (of the source's class), which keeps its
    // identity. The elements of an owned list are copied by position into the target's own
    // elements, which keep their identity; source elements beyond the target's get new copies.
    // An owned single reference is copied into the object the target already holds.
    // Returns the owned objects the target no longer holds (its elements beyond the source's):
    // the caller deletes them from the store in the save that stores the target, else they
    // would come back into the target's list on the next load.
    [[nodiscard]] static std::vector<rtti::ObjectPtr> CopyContent(const rtti::Object* source, rtti::Object* target,
                                                                  const QStringList& propertyExceptions = {});
};
