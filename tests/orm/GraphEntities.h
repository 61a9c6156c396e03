// A small entity graph for the entity-graph JSON tests: a case with rooms and devices, an owned
// detail, a plan travelling by identity only, and one member of every value kind.
#pragma once

#include "model/BOAttributes.h"
#include "model/BOBaseObject.h"
#include "platform/rtti/Registry.h"

#include <QStringList>
#include <string>

enum class TJTState { Open, Closed, Archived };
template <>
struct rtti::EnumTraits<TJTState> {
    static const EnumInfo& Info();
};

class TIJT_Room;
class TIJT_Device;

class TIJT_Plan : public TBOBaseObject {
    QIRA_CLASS(TIJT_Plan)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
};

class TIJT_Detail : public TBOBaseObject {
    QIRA_CLASS(TIJT_Detail)
    QIRA_ID
    QIRA_PROPERTY(NString, Note)
};

class TIJT_Case : public TBOBaseObject {
    QIRA_CLASS(TIJT_Case)
    QIRA_ID
    QIRA_PROPERTY(QString, Title)
    QIRA_PROPERTY(TJTState, State)
    QIRA_LIST(TIJT_Room, Rooms)
    QIRA_REFERENCE_AS(TIJT_Plan, _Plan, Plan, false, Assign)
    QIRA_REFERENCE(TIJT_Plan, Owner)
    QIRA_OWNED_REFERENCE(TIJT_Detail, Detail)
    QIRA_PROPERTY(NString, FileMeasures)
    QIRA_PROPERTY(NInt, Count)
    QIRA_PROPERTY(qint64, Big)
    QIRA_PROPERTY(NDouble, Amount)
    QIRA_PROPERTY(rtti::Currency, Price)
    QIRA_PROPERTY(bool, Flag)
    QIRA_PROPERTY(NBool, Maybe)
    QIRA_PLAIN_PROPERTY(TDateTime, When)
    QIRA_PROPERTY(NGuid, Link)
public:
    double Area() const { return 42; }
};

class TIJT_Room : public TBOBaseObject {
    QIRA_CLASS(TIJT_Room)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
    QIRA_REFERENCE_AS(TIJT_Case, _Case, Case, false, Assign)
    QIRA_LIST(TIJT_Device, Devices)
    QIRA_PROPERTY(NDouble, Width)
    QIRA_FAMILY(NString, S100_, 2, Assign)
    QString FTags;
};

class TIJT_Device : public TBOBaseObject {
    QIRA_CLASS(TIJT_Device)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
    QIRA_REFERENCE(TIJT_Room, Room)
    QIRA_REFERENCE(TIJT_Plan, Plan)
    QIRA_PROPERTY_AS(NString, JSONData, JSONDatd, Assign)
};

// The registry of the classes above, for readers that look up type names.
const rtti::Registry& GraphRegistry();

// A case with one room holding one device, a plan by identity, an owned detail and a value in
// most members; identities are {1111...}, {2222...} and so on. The plan is only referenced
// (references do not keep objects alive), so the graph holds it.
struct SampleGraph {
    std::shared_ptr<TIJT_Case> file;
    std::shared_ptr<TIJT_Plan> plan;
};
SampleGraph MakeSampleCase();
QUuid RepeatedUuid(char digit);

// The JSON text the entity-graph writer makes of a graph, leaving out the named members.
std::string WriteJson(const rtti::ObjectPtr& root, const QStringList& excluded = {});
