// Setter rule of every declared entity property: notifying setters report under their own name,
// plain stores never notify; and the area item's save hook.
#include "model/Entities.h"
#include "EditorAdapterStub.h"
#include "model/ReflectionHelper.h"
#include "NameText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records file marks (as the application) and every notification by name (as the editor adapter).
struct NotificationLog : IApplicationState, EditorAdapterStub {
    // Counts calls, so a test can tell one mark from two; a plain flag could not show that the
    // second, equal write left the file alone.
    int marks = 0;
    // Keeps order and repetitions, both of which the tests compare.
    QStringList names;

    bool IsSynchronizing() const override { return false; }
    void MarkCurrentFileAsChanged() override { ++marks; }
    // A notifying setter asks the adapter for the item of its property, and that request is what
    // gets recorded. Returning null means no editor item is bound to the property.
    TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) override
    {
        names.append(propertyName);
        return nullptr;
    }

    // Needed after preparatory writes, since those count as well; both records are cleared
    // together.
    void Reset() { marks = 0; names.clear(); }
};

// Each test gets a fresh log. The application state is a global pointer to it, so it must be taken
// back before the fixture, and the log with it, is destroyed.
class EntitySetters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the registry that the first test walks through. Repeating the call for each test
        // is harmless, as registration adds the classes once.
        RegisterModelClasses();
        InstallApplicationState(&log);
    }
    void TearDown() override { InstallApplicationState(nullptr); }
    NotificationLog log;
};

// A value that differs from every member's initial value.
rtti::Value ChangedValue(const rtti::MemberInfo& m)
{
    // The type of the returned value must fit the member's kind. An enumeration is written as its
    // ordinal, here 1, the second name, such as InProgress for FileState. A reference gets a new
    // object of its target class. Lists have no changed value and fall through to the empty one.
    switch (m.kind) {
    case rtti::Kind::Text: return u"x"_s;
    case rtti::Kind::Integer:
    case rtti::Kind::Enumeration: return qint32(1);
    case rtti::Kind::Int64: return qint64(1);
    case rtti::Kind::Double: return 1.5;
    case rtti::Kind::Currency: return rtti::Currency{10000};
    case rtti::Kind::Boolean: return true;
    case rtti::Kind::DateTime: return TDateTime{2.0};
    case rtti::Kind::Guid: return QUuid::createUuid();
    case rtti::Kind::Reference: return m.TargetClass()->factory();
    case rtti::Kind::List: break;
    }
    return {};
}

// Four of the five classes known to carry the attribute count as settings. TFORecentlyUsedAreaItem
// is taken out by name because its setters follow the ordinary notifying rule.
bool IsSettingsClass(const rtti::ClassInfo& c)
{
    return rtti::FindAttribute<StandAlonePersistenceAttribute>(c.attributes) && c.name != u"TFORecentlyUsedAreaItem"_s;
}

}

// Every writable property of every entity, written twice through its declared setter: a
// notifying setter reports its own name both times and marks the file once; a plain one is silent.
TEST_F(EntitySetters, EveryPropertyNotifiesUnderItsOwnNameOrIsAListedPlainStore)
{
    // 20 names are written out and the loop below adds 15, so 35 plain stores are expected. A
    // setter that stops notifying has to be entered here, and one that starts to notify has to be
    // removed.
    QStringList expectedPlain = {
        u"TIBF_File.LastModifiedDate"_s, u"TIBF_File.History"_s, u"TIBF_File.Configuration"_s,
        u"TIBF_Area.LastModifiedDate"_s, u"TIBF_Area.History"_s, u"TIBF_Area.Configuration"_s,
        u"TIBF_AreaItem.LastModifiedDate"_s, u"TIBF_AreaItem.History"_s, u"TIBF_AreaItem.Configuration"_s,
        u"TIBF_ControlAreaItem.AreaItemLinkID"_s,
        u"TIBF_TimeRecord.SyncDate"_s, u"TIBF_TimeRecord.Source"_s, u"TIBF_TimeRecord.UsageTime"_s,
        u"TIBF_TimeRecord.Backlink"_s, u"TIBF_LibrarySyncClassState.State"_s, u"TIBF_LibrarySyncClassState.ClassName"_s,
        u"TIBF_LibrarySyncUserState.LastSyncDate"_s, u"TIBF_UserExtension.SyncUserState"_s,
        u"TIBF_OrganizationExtensionForBuildings.BusinessType"_s,
        u"TIBF_OrganizationExtensionForBuildings.BusinessFunction"_s,
    };
    // The five numbered SExpressions slots of TIBF_ClientInfo are plain, whereas those of
    // TIBF_BuildingInfo are missing from the list and therefore must notify.
    for (int n = 1; n <= 5; ++n) {
        expectedPlain.append(u"TIBF_Program.SExpressionsClientInfoForNewFiles%1"_s.arg(n));
        expectedPlain.append(u"TIBF_Program.SExpressionsBuildingInfoForNewFiles%1"_s.arg(n));
        expectedPlain.append(u"TIBF_ClientInfo.SExpressions%1"_s.arg(n));
    }

    QStringList plain;
    for (const rtti::ClassInfo* c : rtti::Registry::Global().Classes()) {
        // The cast is unchecked, so each registered class has to derive from TBOBaseObject.
        auto object = std::static_pointer_cast<TBOBaseObject>(c->factory());
        object->SetAdapter(&log);
        // Inherited members are included, so a property is tried again on each class that inherits
        // it and is reported under that class's name.
        for (const rtti::MemberInfo* m : c->AllMembers()) {
            if (!m->IsWritable())
                continue;
            const QString where = c->name + u'.' + m->propertyName;
            // Computed once and used for both writes. A new call would create another GUID or
            // another object, and the second write would then count as a change.
            const rtti::Value value = ChangedValue(*m);
            log.Reset();
            m->write(*object, value);
            m->write(*object, value);
            // Settings classes are checked for silence and then skipped, so their properties do
            // not end up in the list of plain stores.
            if (IsSettingsClass(*c)) {
                EXPECT_EQ(NameText(log.names), NameText(QStringList())) << "settings never notify: " << where.toStdString();
                continue;
            }
            // A property that reported nothing is taken as plain and must not have marked the file
            // either.
            if (log.names.isEmpty()) {
                plain.append(where);
                EXPECT_EQ(log.marks, 0) << where.toStdString();
                continue;
            }
            // Expecting the name twice also catches a setter that reports a neighbour's name.
            EXPECT_EQ(NameText(log.names), NameText(QStringList({m->propertyName, m->propertyName}))) << where.toStdString();
            EXPECT_EQ(log.marks, 1) << "only the first write changes: " << where.toStdString();
        }
    }
    // Registry order and the order of the list above differ, so both are sorted. The single
    // comparison then shows missing and surplus names alike.
    plain.sort();
    expectedPlain.sort();
    EXPECT_EQ(NameText(plain), NameText(expectedPlain));
}

TEST_F(EntitySetters, WritesThroughTheTypedSettersFollowTheSameRule)
{
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    client->SetAdapter(&log);
    building->SetAdapter(&log);
    item->SetAdapter(&log);

    // Traced through: Company is already empty, so it notifies without a mark; SExpressions4 of
    // the client is silent; SExpressions2 of the building notifies and marks; S100_3 notifies
    // twice but marks only when no value becomes empty text. That makes four names and two marks.
    client->SetCompany(QString());
    client->SetSExpressions(4, u"x"_s);
    building->SetSExpressions(2, u"x"_s);
    item->SetS100_(3, NString());
    item->SetS100_(3, QString());
    EXPECT_EQ(NameText(log.names), NameText(QStringList({u"Company"_s, u"SExpressions2"_s, u"S100_3"_s, u"S100_3"_s})));
    EXPECT_EQ(log.marks, 2) << "the same empty text again is no change; no value to the empty text is one";
}

// The two prices start out different so that a comparison with the wrong field shows up. Writing 7
// to the peak price again would mark the file if it were compared with 5, and writing 5 would fail
// to mark it.
TEST_F(EntitySetters, UtilityComparesEachPropertyWithItsOwnStoredValue)
{
    auto utility = TBOBaseObject::Create<TIBF_Utility>();
    utility->SetUnitCost(5.0);
    utility->SetUnitCostPeak(7.0);
    log.Reset();
    utility->SetUnitCostPeak(7.0);
    EXPECT_EQ(log.marks, 0);
    utility->SetUnitCostPeak(5.0);
    EXPECT_EQ(log.marks, 1);
}

TEST_F(EntitySetters, SavingAnItemRenewsTheModificationTimeAndStoresAChangedHashOnly)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetName(u"Lamp"_s);
    item->SetAdapter(&log);
    log.Reset();

    // Only the hash is reported, although the modification time is written too, because the setter
    // of LastModifiedDate is a plain store.
    item->OnSaving();
    const QString firstHash = item->AreaItemHashID();
    EXPECT_EQ(firstHash.size(), 32);
    EXPECT_EQ(NameText(log.names), NameText(QStringList({u"AreaItemHashID"_s})));
    EXPECT_GT(item->LastModifiedDate().days, 0);

    const TDateTime firstSave = item->LastModifiedDate();
    // Set back to an old value so that the next save visibly renews it. The later check allows
    // equality, as the clock may not have moved between the two saves.
    item->SetLastModifiedDate(TDateTime{1.0});
    log.Reset();
    item->OnSaving();
    EXPECT_EQ(NameText(log.names), NameText(QStringList())) << "an unchanged hash is not written again";
    EXPECT_GE(item->LastModifiedDate().days, firstSave.days);
    EXPECT_EQ(item->AreaItemHashID(), firstHash) << "the modification time takes no part in the hash";

    // The last S100_ slot takes part in the hash, so the next save must produce a new one. The
    // reset drops the notification of this write itself.
    item->SetS100_(50, u"v"_s);
    log.Reset();
    // Calls the hook by its name this time; the new hash below proves that the name was resolved
    // and the method ran.
    TReflectionHelper::TryCallParameterlessMethod(item.get(), u"OnSaving"_s);
    EXPECT_EQ(NameText(log.names), NameText(QStringList({u"AreaItemHashID"_s})));
    EXPECT_NE(item->AreaItemHashID(), firstHash);
}
