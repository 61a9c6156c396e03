// Small entities declared through the metadata layer, for the tests of the base object and reflection.
#pragma once

#include "model/BOAttributes.h"
#include "model/BOBaseObject.h"

enum class SampleKind { First, Second };
// Names are listed in the order of the enumerators, so a new SampleKind value needs its name at
// the same position.
template <>
struct rtti::EnumTraits<SampleKind> {
    static const EnumInfo& Info()
    {
        static const EnumInfo info{QStringLiteral("SampleKind"), {QStringLiteral("First"), QStringLiteral("Second")}};
        return info;
    }
};

// Needed because the two classes refer to each other: SampleEntity has a reference to its owner,
// and SampleOwner a list of SampleEntity.
class SampleOwner;

class SampleEntity : public TBOBaseObject {
    QIRA_CLASS(SampleEntity)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(bool, Flag)
    QIRA_PROPERTY(SampleKind, Kind)
    QIRA_PROPERTY(TDateTime, When)
    QIRA_PROPERTY(NInt, Count)
    QIRA_PROPERTY(NDouble, Amount)
    QIRA_PROPERTY(NBool, Maybe)
    QIRA_PROPERTY(NString, Note)
    QIRA_PROPERTY(NGuid, Link)
    QIRA_PLAIN_PROPERTY(NString, History)
    QIRA_REFERENCE_AS(SampleOwner, _Owner, Owner, false, Assign)
    QIRA_FAMILY(NString, S100_, 3, Assign)
    QIRA_FAMILY(NDouble, F, 2, StorePlain)
public:
    // Lets a test see that a call made by method name really reached this object.
    int calls = 0;
    void Touch() { ++calls; }
};

class SampleOwner : public TBOBaseObject {
    QIRA_CLASS(SampleOwner)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
    QIRA_LIST(SampleEntity, Items)
};

// Its "name" differs from the inherited "Name" in letter case alone, and each has its own field
// and setter.
class SampleAnchor : public SampleOwner {
    QIRA_CLASS(SampleAnchor)
    QIRA_PROPERTY(QString, name)
};
