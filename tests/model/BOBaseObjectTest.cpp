/*
 * Checks how writes to an entity are noticed, through three separate channels: the application's
 * count of changes, the flag on the editor line bound to the property, and the change mark with
 * its sink. Notifying setters compare first and stay silent on an equal value, while plain setters
 * store without telling the application or the editor, yet still mark the object. The fixture
 * installs a counting application state before each test and removes it afterwards; adapters and
 * sinks are attached by the tests that need them. The last test covers ownership between a list
 * and its back references.
 */
#include "SampleEntities.h"
#include "EditorAdapterStub.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications instead of acting on them. Tests switch the synchronising flag by hand
// to see which channel falls silent.
struct RecordingApp : IApplicationState {
    bool synchronizing = false;
    int marks = 0;
    bool IsSynchronizing() const override { return synchronizing; }
    void MarkCurrentFileAsChanged() override { ++marks; }
};

struct Binding : TBOEditorAdpaterItem {
    QString name;
};

// Holds the editor lines a test has bound, so that the test can see which of them a write flagged.
struct RecordingAdapter : EditorAdapterStub {
    std::vector<std::unique_ptr<Binding>> bindings;
    Binding* Add(const QString& name)
    {
        // Each binding has its own allocation, so the pointer handed out stays valid when the
        // vector grows.
        bindings.push_back(std::make_unique<Binding>());
        bindings.back()->name = name;
        return bindings.back().get();
    }
    // The comparison is case-sensitive, and a property without a binding gives null, which the
    // setters have to cope with.
    TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) override
    {
        for (auto& b : bindings)
            if (b->name == propertyName)
                return b.get();
        return nullptr;
    }
};

// Each test gets a new fixture, so the count starts at zero. The state is installed by address and
// must be taken out before the fixture goes away.
class BOBaseObjectTest : public ::testing::Test {
protected:
    void SetUp() override { InstallApplicationState(&app); }
    void TearDown() override { InstallApplicationState(nullptr); }
    RecordingApp app;
};

}

// Each row writes a property twice: first a value that changes it, then the same value again.
TEST_F(BOBaseObjectTest, SetterRuleOverEveryKind)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    RecordingAdapter adapter;
    e->SetAdapter(&adapter);
    const QUuid link = QUuid::createUuid();
    // Several rows write a zero, false or empty text on purpose: an unset value differs from it,
    // so the first write must count as a change.
    const struct { QString property; std::function<void()> write; } rows[] = {
        {"Name", [&] { e->SetName(QStringLiteral("a")); }},
        {"Flag", [&] { e->SetFlag(true); }},
        {"Kind", [&] { e->SetKind(SampleKind::Second); }},
        {"When", [&] { e->SetWhen(TDateTime{2.5}); }},
        {"Count", [&] { e->SetCount(0); }},
        {"Amount", [&] { e->SetAmount(0.0); }},
        {"Maybe", [&] { e->SetMaybe(false); }},
        {"Note", [&] { e->SetNote(QString()); }},
        {"Link", [&] { e->SetLink(link); }},
        {"S100_2", [&] { e->SetS100_(2, QStringLiteral("x")); }},
    };
    for (const auto& row : rows) {
        Binding* binding = adapter.Add(row.property);
        const int before = app.marks;
        row.write();
        EXPECT_EQ(app.marks, before + 1) << row.property.toStdString();
        EXPECT_TRUE(binding->isChanged) << row.property.toStdString();
        // Cleared by hand so that a flag seen after the second write can only come from that
        // write.
        binding->isChanged = false;
        row.write();
        EXPECT_EQ(app.marks, before + 1) << "same value again: " << row.property.toStdString();
        EXPECT_FALSE(binding->isChanged) << row.property.toStdString();
    }
}

TEST_F(BOBaseObjectTest, CaseOnlyChangeAndNullableEmptinessCount)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    e->SetName(QStringLiteral("abc"));
    e->SetName(QStringLiteral("ABC"));
    // The first name and its change of case make two. Unset to unset adds nothing; setting 0 and
    // clearing it again then add one each, giving four.
    EXPECT_EQ(app.marks, 2);
    e->SetCount(NInt());  // empty to empty
    EXPECT_EQ(app.marks, 2);
    e->SetCount(0);
    e->SetCount(NInt());
    EXPECT_EQ(app.marks, 4);
}

TEST_F(BOBaseObjectTest, ReferenceChangeIsAboutIdentity)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    auto owner = TBOBaseObject::Create<SampleOwner>();
    e->Set_Owner(owner);
    EXPECT_EQ(app.marks, 1);
    e->Set_Owner(owner);
    EXPECT_EQ(app.marks, 1);
    // Another owner object counts as a change even though nothing in its content was made
    // different.
    e->Set_Owner(TBOBaseObject::Create<SampleOwner>());
    EXPECT_EQ(app.marks, 2);
}

TEST_F(BOBaseObjectTest, UnloadedReferenceIsLoadedBeforeComparing)
{
    auto owner = TBOBaseObject::Create<SampleOwner>();
    owner->SetID(QUuid::createUuid());
    // Stands in for the store: it answers for this one class and id. It captures the local owner
    // and is installed globally, so it is removed at the end of the test.
    rtti::SetReferenceResolver([&](const rtti::ClassInfo& c, const QUuid& id) -> rtti::ObjectPtr {
        return &c == &SampleOwner::StaticClassInfo() && id == owner->ID() ? owner : nullptr;
    });
    auto e = TBOBaseObject::Create<SampleEntity>();
    // Points the reference at the id without loading the object. If the setter compared the still
    // empty pointer, setting the same owner would wrongly count as a change.
    e->GetClassInfo().FindProperty(QStringLiteral("_Owner"))->referenceSlot(*e)->SetId(owner->ID());
    e->Set_Owner(owner);
    EXPECT_EQ(app.marks, 0);
    rtti::SetReferenceResolver(nullptr);
}

TEST_F(BOBaseObjectTest, MarksOnlyOutsideSynchronisationAndPlainStoresNeverNotify)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    RecordingAdapter adapter;
    Binding* history = adapter.Add(QStringLiteral("History"));
    Binding* f1 = adapter.Add(QStringLiteral("F1"));
    e->SetAdapter(&adapter);
    // Both writes change a value, yet neither the application nor the bound lines hear of it.
    e->SetHistory(QStringLiteral("{}"));
    e->SetF(1, 2.0);
    EXPECT_EQ(app.marks, 0);
    EXPECT_FALSE(history->isChanged || f1->isChanged);

    app.synchronizing = true;
    Binding* name = adapter.Add(QStringLiteral("Name"));
    e->SetName(QStringLiteral("x"));
    EXPECT_EQ(app.marks, 0);
    EXPECT_TRUE(name->isChanged) << "the editor line is flagged even while synchronising";
}

TEST_F(BOBaseObjectTest, EditorBindingFlaggedOnlyOnExactPropertyName)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    RecordingAdapter adapter;
    Binding* lower = adapter.Add(QStringLiteral("name"));
    e->SetAdapter(&adapter);
    e->SetName(QStringLiteral("x"));
    EXPECT_FALSE(lower->isChanged);
    // The changed state is read from the adapter: raising its flag shows through the entity,
    // resetting the entity clears it there, and without an adapter the answer is false.
    adapter.isBOChanged = true;
    EXPECT_TRUE(e->IsChanged());
    e->ResetIsChanged();
    EXPECT_FALSE(adapter.isBOChanged);
    e->SetAdapter(nullptr);
    EXPECT_FALSE(e->IsChanged());
}

TEST_F(BOBaseObjectTest, GenericWriteGoesThroughTheSetterAndStoreDoesNot)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    const rtti::ClassInfo& c = e->GetClassInfo();
    c.FindProperty(QStringLiteral("S100_3"))->write(*e, QStringLiteral("v"));
    EXPECT_EQ(e->S100_(3).Value(), QStringLiteral("v"));
    EXPECT_EQ(app.marks, 1);
    // The value arrives but the count stays at one, which lets a loader fill an entity without
    // making the file look edited.
    c.FindProperty(QStringLiteral("Amount"))->store(*e, 4.5);
    EXPECT_EQ(e->Amount().Value(), 4.5);
    EXPECT_EQ(app.marks, 1);
    // An enumeration is read as its number, and an unset nullable as null and not as zero.
    EXPECT_EQ(std::get<qint32>(c.FindProperty(QStringLiteral("Kind"))->read(*e)), 0);
    EXPECT_TRUE(rtti::IsNull(c.FindProperty(QStringLiteral("Count"))->read(*e)));
}

// Records each call in order, so a second call for the same object would show up as an extra
// entry.
struct RecordingSink : rtti::ChangeSink {
    std::vector<const rtti::Object*> told;
    void ObjectMarked(rtti::Object& object) override { told.push_back(&object); }
};

// Each row writes twice to a fresh entity (and owner) whose slots have their holders, as the
// store gives managed objects; the written object must be marked and its sink told once.
TEST_F(BOBaseObjectTest, EveryWriteMarksItsObjectAndTellsTheSinkOnce)
{
    // Names the object a row is expected to mark; list changes mark the list's owner, not the
    // element.
    enum Marks { Entity, Owner, Nothing };
    using E = std::shared_ptr<SampleEntity>;
    using O = std::shared_ptr<SampleOwner>;
    const auto member = [](const char* name) { return SampleEntity::StaticClassInfo().FindProperty(QString::fromLatin1(name)); };
    const struct { const char* write; Marks marks; std::function<void(const E&, const O&)> apply; } rows[] = {
        {"notifying setter", Entity, [](const E& e, const O&) { e->SetName(QStringLiteral("new")); }},
        {"notifying setter with the same value", Nothing, [](const E& e, const O&) { e->SetName(QStringLiteral("same")); }},
        {"notifying family setter", Entity, [](const E& e, const O&) { e->SetS100_(2, QStringLiteral("x")); }},
        {"plain setter, also with the same value", Entity, [](const E& e, const O&) { e->SetHistory(QStringLiteral("same")); }},
        {"plain family setter", Entity, [](const E& e, const O&) { e->SetF(1, 2.0); }},
        {"identity", Entity, [](const E& e, const O&) { e->SetID(QUuid::createUuid()); }},
        {"reference setter", Entity, [](const E& e, const O& owner) { e->Set_Owner(owner); }},
        {"generic store", Entity, [&](const E& e, const O&) { member("Amount")->store(*e, 4.5); }},
        {"generic store of a reference", Entity, [&](const E& e, const O& owner) { member("_Owner")->store(*e, rtti::ObjectPtr(owner)); }},
        {"reference slot set", Entity, [&](const E& e, const O& owner) { member("_Owner")->referenceSlot(*e)->Set(owner); }},
        {"reference slot pointed at an id", Entity, [&](const E& e, const O&) { member("_Owner")->referenceSlot(*e)->SetId(QUuid::createUuid()); }},
        {"list addition", Owner, [](const E& e, const O& owner) { owner->Items().Add(e); }},
        {"list removal", Owner, [](const E& e, const O& owner) { owner->Items().Remove(e); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.write);
        auto e = TBOBaseObject::Create<SampleEntity>();
        auto owner = TBOBaseObject::Create<SampleOwner>();
        // Gives the same-value rows something to match. The notifying setter must then stay
        // silent, while the plain one does not compare and marks anyway.
        e->SetName(QStringLiteral("same"));
        e->SetHistory(QStringLiteral("same"));
        // Slot and list report to their holder, so without these two lines a direct write to them
        // would have no object to mark.
        member("_Owner")->referenceSlot(*e)->SetHolder(e.get());
        owner->Items().SetHolder(owner.get());
        RecordingSink sink;
        for (rtti::Object* object : {static_cast<rtti::Object*>(e.get()), static_cast<rtti::Object*>(owner.get())}) {
            // The preparation above has itself marked the objects, so marks are cleared before the
            // sink is attached.
            object->ClearChangeMark();
            object->SetChangeSink(&sink);
        }
        row.apply(e, owner);
        // The object is already marked by now, so the sink must not be told again. In the removal
        // row the list is empty from the start, and its owner is still marked.
        row.apply(e, owner);
        const rtti::Object* expected = row.marks == Entity ? static_cast<rtti::Object*>(e.get())
                                     : row.marks == Owner  ? static_cast<rtti::Object*>(owner.get())
                                                           : nullptr;
        EXPECT_EQ(sink.told, expected ? std::vector<const rtti::Object*>{expected} : std::vector<const rtti::Object*>{});
        EXPECT_EQ(e->HasChangeMark(), row.marks == Entity);
        EXPECT_EQ(owner->HasChangeMark(), row.marks == Owner);
        // The list carries a mark of its own beside its owner's.
        EXPECT_EQ(owner->Items().TakeChangeMark(), row.marks == Owner);
        // The sink is destroyed before the two objects, so they must let go of it first.
        e->SetChangeSink(nullptr);
        owner->SetChangeSink(nullptr);
    }
}

TEST(EntityLists, OwnedListKeepsElementsAliveAndBackReferencesDoNot)
{
    // Weak pointers watch without keeping anything alive. Owner and item refer to each other, so
    // if both references were strong, neither would be freed at the end of the inner block.
    std::weak_ptr<SampleEntity> item;
    std::weak_ptr<SampleOwner> ownerWatch;
    {
        auto owner = TBOBaseObject::Create<SampleOwner>();
        auto e = TBOBaseObject::Create<SampleEntity>();
        e->Set_Owner(owner);
        owner->Items().Add(e);
        item = e;
        ownerWatch = owner;
    }
    EXPECT_TRUE(item.expired());
    EXPECT_TRUE(ownerWatch.expired()) << "the back reference must not keep the owner alive";
}
