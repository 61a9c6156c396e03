/*
 * Runs the object manager against a store: graphs of objects are saved and flushed, then checked
 * through SQL and through what a new manager loads. Most tests follow one path: build a case,
 * Save, Flush, drop the local pointers, NewManager, Find, and compare descriptions taken before
 * and after. A mark makes a flush look at an object, and the comparison with its stored state
 * decides what is written. Triggers that log into a WRITES table show which tables or columns an
 * UPDATE named. Manager, connection and secret store belong to the fixture, so a test that means
 * to check loading has to call NewManager first; a lookup otherwise gives back the instance
 * already managed.
 */
#include "support/DescribeGraph.h"
#include "StoreFixture.h"

#include "platform/core/Guid.h"
#include "platform/db/ColumnValues.h"
#include "platform/db/MappingExplorer.h"

#include <QFile>
#include <sqlite3.h>
#include <cmath>
#include <atomic>
#include <limits>
#include <thread>
#include <utility>

namespace {

using ObjectManagerTest = StoreFixture;



// The program is saved by itself before the anchor whose file refers to it. Saving the anchor then
// meets an object that is already managed and accepts it; a second direct Save of the same object
// would throw, as the test of preset ids shows.
TEST_F(ObjectManagerTest, WholeCaseGraphRoundTripsMemberByMember)
{
    auto c = MakeCase();
    manager->Save(c.program);
    manager->Save(c.anchor);
    manager->Flush();
    // Described after the save, because Save gives the ids; a description taken earlier would lack
    // them and could not equal the loaded one.
    const QStringList before = DescribeGraph(*c.anchor);
    const QUuid anchorId = c.anchor->FID;
    // Both steps are needed for a real load: the pointers are dropped and the manager is replaced,
    // so that Find has to build the graph from rows instead of handing back the objects just
    // described.
    c = {};
    NewManager();

    auto anchor = manager->Find<TST_Anchor>(anchorId);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(DescribeGraph(*anchor), before);
    // Literal checks beside the comparison of descriptions: a value that DescribeGraph left out on
    // both sides would pass there, but a missing second area or program name fails here.
    EXPECT_EQ(anchor->FTransferFiles.At(0)->FAreas.At(1)->FName, QStringLiteral("Kitchen"));
    EXPECT_EQ(anchor->FTransferFiles.At(0)->FProgram.Get()->FName, QStringLiteral("Program"));
}

// One row of the value test. The function gets a default-made item and sets the values to be
// stored; the name goes into the trace, so that a failure tells which row it belongs to.
struct ValueCase {
    const char* name;
    std::function<void(TST_Item&)> set;
};

// Each value is checked on two paths: the stored state that the save itself keeps, and the one
// taken from the row when a new manager loads it. Both must find the item unchanged, or a later
// flush would write rows nobody edited.
TEST_F(ObjectManagerTest, EveryKindOfValueSurvivesTheStore)
{
    // The rows hold values that a column could confuse or cut: a count of 0 beside an unset one,
    // NaN, which SQLite turns into NULL when it is bound, an empty GUID beside no GUID, and a name
    // with a NUL inside, which a bind by terminator would end after "before".
    const std::vector<ValueCase> cases{
        {"defaults", [](TST_Item&) {}},
        {"empty nullables vs zero values", [](TST_Item& i) { i.FCount = 0; i.FAmount = 0.0; i.FMaybe = false; i.FNote = QString(); }},
        {"text beyond the declared length and outside ASCII", [](TST_Item& i) { i.FName = QString(300, u'x') + QStringLiteral("ÄΩ€😀"); i.FNote = QStringLiteral("line\nbreak 'quote' \"dq\""); }},
        {"text of Latin-1 letters only, and an empty one", [](TST_Item& i) { i.FName = QStringLiteral("Größe ÿ"); i.FNote = QStringLiteral(""); }},
        {"text holding a NUL character", [](TST_Item& i) { i.FName = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after"); }},
        {"extremes", [](TST_Item& i) { i.FCount = std::numeric_limits<qint32>::min(); i.FBig = std::numeric_limits<qint64>::max(); i.FPrice = rtti::Currency{-123456789}; }},
        {"non-finite doubles", [](TST_Item& i) { i.FAmount = std::nan(""); i.FRatio = std::nan(""); i.FF[1] = INFINITY; i.FF[2] = -INFINITY; }},
        {"dates and ids", [](TST_Item& i) { i.FWhen = TDateTime{45123.123456789}; i.FLink = QUuid::createUuid(); }},
        {"empty GUID with a value", [](TST_Item& i) { i.FLink = QUuid(); i.FKind = StoreKind::Gamma; }},
    };
    for (const ValueCase& valueCase : cases) {
        SCOPED_TRACE(valueCase.name);
        auto item = std::make_shared<TST_Item>();
        valueCase.set(*item);
        manager->Save(item);
        manager->Flush();
        EXPECT_FALSE(manager->IsObjectChanged(*item));  // the first save's stored state is what it wrote
        const QStringList before = DescribeGraph(*item);
        const QUuid id = item->FID;
        item.reset();
        NewManager();
        auto loaded = manager->Find<TST_Item>(id);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(DescribeGraph(*loaded), before);
        EXPECT_FALSE(manager->IsObjectChanged(*loaded));
    }
}

// A row holds no value of the row written before it: neither in one flush nor in the next one.
TEST_F(ObjectManagerTest, ARowWithoutValuesKeepsNoneOfTheRowBeforeIt)
{
    // Text, numbers, a flag, an id and slots are all set here, because SQLite keeps a statement's
    // bindings when it is reset: a parameter not bound anew for the empty item would silently
    // write this row's value again.
    auto full = std::make_shared<TST_Item>();
    full->FName = QStringLiteral("Zürich ✓");
    full->FCount = 3;
    full->FMaybe = true;
    full->FNote = QStringLiteral("note");
    full->FLink = QUuid::createUuid();
    full->FS100_[0] = QStringLiteral("T8");
    full->FF[1] = 2.5;
    auto empty = std::make_shared<TST_Item>();
    manager->Save(full);
    manager->Save(empty);
    manager->Flush();
    auto later = std::make_shared<TST_Item>();
    manager->Save(later);
    manager->Flush();
    // Keeps each id with its description, since the objects themselves are dropped before the rows
    // are read back.
    std::vector<std::pair<QUuid, QStringList>> written;
    for (const auto& item : {full, empty, later})
        written.emplace_back(item->FID, DescribeGraph(*item));
    // Guards the test itself: were the full and the empty item described alike, the comparisons
    // below could not show a value carried over.
    EXPECT_NE(written[0].second, written[1].second);
    full.reset();
    empty.reset();
    later.reset();
    NewManager();

    for (const auto& [id, described] : written) {
        auto loaded = manager->Find<TST_Item>(id);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(DescribeGraph(*loaded), described);
    }
}

// Stored states are kept in this byte form: each kind of value must come back as it went in.
TEST(StoredState, EveryKindOfValueDecodesAsAppended)
{
    // The values include ones that a careless byte form would merge: 2 to the 40th is
    // 1,099,511,627,776 and would become 0 if narrowed to 32 bits; the text with the check mark
    // lies outside Latin-1, while the one with the ÿ lies wholly inside it.
    const std::vector<rtti::Value> values = {
        rtti::Value(), true, false, qint32(-7), qint64(1) << 40, 2.5, std::numeric_limits<double>::quiet_NaN(),
        rtti::Currency{-123456}, QString(), QStringLiteral(""), QStringLiteral("Zürich ✓"), QStringLiteral("Größe ÿ"),
        QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")), QUuid(), TDateTime{45000.25},
    };
    db::Snapshot snapshot(values.size());
    for (const auto& value : values)
        snapshot.Append(value);
    const auto decoded = db::Snapshot::Decode(snapshot.TakeBytes());
    // Stops here on a wrong count, because the loop below indexes both lists by the number of
    // values put in.
    ASSERT_EQ(decoded.size(), values.size());
    // SameValue is used instead of plain equality because NaN is unequal to itself, and the value
    // at index 6 is NaN.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(db::SameValue(decoded[i], values[i])) << i << ": " << db::ValueText(decoded[i]).toStdString();
    // A snapshot to which nothing was appended yields no bytes at all, so an empty array stands
    // for no stored values.
    EXPECT_TRUE(db::Snapshot().TakeBytes().isEmpty());
}

// A text member read where it lies (as a save reads a row) gives what its value reads: the text,
// or none for a nullable text or a slot without one; a plain text always has one.
TEST(TextMembers, ReadInPlaceAsTheirValueReads)
{
    // FName is left unset on purpose of the check below: as a plain text it must still read as a
    // text, while slots left unset must read as none.
    TST_Item item;
    item.FNote = QStringLiteral("note");
    item.FS100_[0] = QStringLiteral("T8");
    QStringList inPlace, withText;
    for (const rtti::MemberInfo* member : TST_Item::StaticClassInfo().AllMembers()) {
        // Members without textAt cannot be read in place and are passed over; the list of names
        // compared at the end pins down which members do offer it.
        if (!member->textAt)
            continue;
        inPlace.append(member->fieldName);
        const rtti::Value value = member->read(item);
        const QString* text = member->textAt(item);
        // An ASSERT, because the std::get below throws when the value holds no text; the two ways
        // of reading must agree on that first.
        ASSERT_EQ(text == nullptr, rtti::IsNull(value)) << member->fieldName.toStdString();
        if (text) {
            EXPECT_EQ(*text, std::get<QString>(value));
            withText.append(member->fieldName);
        }
    }
    // Slot index 0 is the member FS100_1. All three slots can be read in place, but just the first
    // has a text, so FS100_2 and FS100_3 are missing from the second list.
    EXPECT_EQ(inPlace, QStringList({"FName", "FNote", "FS100_1", "FS100_2", "FS100_3"}));
    EXPECT_EQ(withText, QStringList({"FName", "FNote", "FS100_1"}));
}

TEST_F(ObjectManagerTest, IdsAreGeneratedOnFirstSaveAndPresetIdsKept)
{
    auto generated = std::make_shared<TST_Program>();
    auto preset = std::make_shared<TST_Program>();
    const QUuid presetId = QUuid::createUuid();
    preset->FID = presetId;
    manager->Save(generated);
    manager->Save(preset);
    // Checked before the flush: Save itself gives the id, so it can be used for keys and
    // references while the row is still unwritten.
    EXPECT_FALSE(generated->FID.isNull());
    EXPECT_EQ(preset->FID, presetId);
    manager->Flush();
    // Ids lie in the store as guid::ToText writes them, so a hand-written condition has to format
    // them the same way to find the row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ST_PROGRAM WHERE ST_Program_ID = '%1'").arg(guid::ToText(presetId))), QStringLiteral("1"));

    // The manager keeps one instance per id. Another object with a managed id is refused, and so
    // is a second Save of the same object; SaveOrUpdate is the call that accepts an object already
    // managed.
    auto twin = std::make_shared<TST_Program>();
    twin->FID = presetId;
    EXPECT_THROW(manager->Save(twin), std::logic_error);
    EXPECT_THROW(manager->Save(preset), std::logic_error);
}

TEST_F(ObjectManagerTest, LookupsGiveOneInstancePerIdInStoreOrder)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    // Before the manager is replaced, the lookup gives back the very object that was saved, not a
    // copy made from its row.
    EXPECT_EQ(manager->Find<TST_Item>(c.items[1]->FID), c.items[1]);
    NewManager();

    auto all = manager->FindAll<TST_Item>();
    ASSERT_EQ(all.size(), 3u);
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(all[n]->FName, c.items[n]->FName);
    // A lookup by id after FindAll must find the instance that FindAll made; a second object for
    // the same row would let two versions of it be edited and saved.
    EXPECT_EQ(manager->Find<TST_Item>(c.items[2]->FID), all[2]);
    EXPECT_EQ(manager->FindFirst<TST_Item>(), all[0]);
    EXPECT_EQ(manager->Count(TST_Item::StaticClassInfo()), 3);
    // A lookup that finds nothing gives a null pointer and does not throw, both for a class
    // without rows and for an unknown id.
    EXPECT_EQ(manager->FindFirst<TST_Settings>(), nullptr);
    EXPECT_EQ(manager->Find<TST_Item>(QUuid::createUuid()), nullptr);
    // The base class of a mapped hierarchy finds the derived object with all its values.
    auto user = manager->FindFirst<TST_BaseUser>();
    ASSERT_TRUE(std::dynamic_pointer_cast<TST_Anchor>(user));
    // The static cast relies on the dynamic one asserted just before. FTitle lies in the subclass
    // table, so it shows that the lookup through the base class read both tables of the chain.
    EXPECT_EQ(std::static_pointer_cast<TST_Anchor>(user)->FTitle, QStringLiteral("anchor"));
    EXPECT_EQ(manager->Count(TST_BaseUser::StaticClassInfo()), 1);
}

TEST_F(ObjectManagerTest, ListsAndReferencesLoadOnFirstRead)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    // The settings are not reachable from the anchor, so they need a Save of their own; their file
    // state goes with them through the list.
    auto settings = std::make_shared<TST_Settings>();
    settings->FFileStates.Add(std::make_shared<TST_FileState>());
    manager->Save(settings);
    manager->Flush();
    const QUuid fileId = c.file->FID;
    c = {};
    settings.reset();
    NewManager();

    auto file = manager->Find<TST_File>(fileId);
    // Stands before the first read of the list, since that read is what loads it.
    EXPECT_FALSE(file->FAreas.IsLoaded());
    EXPECT_EQ(file->FAreas.Count(), 2);
    auto area = file->FAreas.At(0);
    // The reference back from the area must lead to the file instance the lookup gave, not to
    // another object made from the same row.
    EXPECT_EQ(area->FFile.Get(), file);
    EXPECT_EQ(area->FAreaItems.At(0)->FControlledItems.Count(), 2);
    EXPECT_EQ(file->FClientInfo.Get()->FCompany, QStringLiteral("Client & Sons"));
    // A list declared eager comes with its row.
    EXPECT_TRUE(manager->FindFirst<TST_Settings>()->FFileStates.IsLoaded());
    // Counted after the check above, so that this read cannot be what loaded the list.
    EXPECT_EQ(manager->FindFirst<TST_Settings>()->FFileStates.Count(), 1);
}

// The first read of one list loads the waiting lists of the same member with it: each owner
// gets the rows a load of its list alone gives, in the same order, as the managed instances.
TEST_F(ObjectManagerTest, ListsOfOneMemberLoadTogetherWithTheirOwnRowsInOrder)
{
    auto c = MakeCase();
    // More areas than one query takes owners; some with items, whose rows interleave.
    for (int n = 0; n < 520; ++n) {
        // The case brings two areas of its own, so "Area 0" lands at index 2 of the list and the
        // whole list holds 522.
        auto area = std::make_shared<TST_Area>();
        area->FName = QStringLiteral("Area %1").arg(n);
        area->FFile.Set(c.file);
        c.file->FAreas.Add(area);
    }
    const auto areaAt = [&](int n) { return c.file->FAreas.At(n); };
    for (int n = 4; n <= 40; ++n) {
        auto item = std::make_shared<TST_Item>();
        item->FName = QStringLiteral("Item %1").arg(n);
        // The product and the remainder are worked out before 2 is added: item 4 goes to area 510,
        // item 5 to 2 + 65 = 67, item 6 to area 1 and item 38 to 496. Rows of areas 1 and 510 thus
        // alternate in the table, and a load for many owners has to sort them out.
        auto area = areaAt(n % 3 == 0 ? 1 : n % 3 == 1 ? 510 : 2 + n * 13 % 500);
        item->FArea.Set(area);
        area->FAreaItems.Add(item);
    }
    manager->Save(c.anchor);
    manager->Flush();
    // An item moved to another area after later rows were stored: it comes first there.
    c.area->FAreaItems.Remove(c.items[1]);
    // The list and the reference are moved together, so that both tell the same owner. Item 2 was
    // stored before items 4 to 40, so it comes ahead of them when area 510 is read in store order.
    c.items[1]->FArea.Set(areaAt(510));
    areaAt(510)->FAreaItems.Add(c.items[1]);
    manager->Flush();
    const QUuid fileId = c.file->FID;
    std::vector<QUuid> areaIds;
    for (const auto& area : c.file->FAreas.ToVector())
        areaIds.push_back(area->FID);
    c = {};

    // Joins each name with the number of controlled items, as in "Item 1/2", so that the lists one
    // level further down are compared as well.
    const auto names = [](const TST_Area& area) {
        QStringList result;
        for (const auto& item : area.FAreaItems.ToVector())
            result << item->FName + u'/' + QString::number(item->FControlledItems.Count());
        return result;
    };
    // The expected lists come from a new manager per area. It knows just the one area when its
    // items are read, so no other area's list is waiting to be loaded along with it.
    std::map<QUuid, QStringList> alone;
    for (const QUuid& id : areaIds) {
        NewManager();
        alone[id] = names(*manager->Find<TST_Area>(id));
    }
    // Fixed values for two areas keep the comparison honest: if the load of a single list were
    // wrong in the same way as the load of many, both sides would still agree.
    EXPECT_EQ(alone[areaIds[510]].first(), QStringLiteral("Item 2/0"));
    EXPECT_EQ(alone[areaIds[0]], QStringList({QStringLiteral("Item 1/2"), QStringLiteral("Item 3/0")}));

    NewManager();
    const auto areas = manager->Find<TST_File>(fileId)->FAreas.ToVector();
    // The sizes must match before area 510 is reached by its index.
    ASSERT_EQ(areas.size(), areaIds.size());
    EXPECT_FALSE(areas[510]->FAreaItems.IsLoaded());
    // The one read that has to load the lists of all 522 areas. Area 510, shown unloaded just
    // above, stands for the owners that no longer fit into the first query.
    areas[0]->FAreaItems.GetItems();
    for (const auto& area : areas) {
        EXPECT_TRUE(area->FAreaItems.IsLoaded());
        EXPECT_EQ(names(*area), alone[area->FID]) << area->FName.toStdString();
        for (const auto& item : area->FAreaItems.ToVector()) {
            // Rows handed out to many owners must still become the managed instances: the item
            // leads back to the area object in hand, and a lookup by id gives the same item.
            EXPECT_EQ(item->FArea.Get(), area);
            EXPECT_EQ(manager->Find<TST_Item>(item->FID), item);
        }
    }
    // Three items from the case and 37 added, numbers 4 to 40, make 40; the move to another area
    // added no row.
    EXPECT_EQ(manager->Count(TST_Item::StaticClassInfo()), 40);
}

// Items of many areas repeat the same short values: read together, they share one copy, and a
// change of one leaves the others as they are.
TEST_F(ObjectManagerTest, EqualShortTextsReadTogetherShareOneCopy)
{
    auto c = MakeCase();
    // The note repeats in both items too, but just its value is checked below: the test demands no
    // shared copy for a text of this length.
    const QString longNote = QString(100, u'n');
    for (auto area : {c.area, c.file->FAreas.At(1)}) {
        auto item = std::make_shared<TST_Item>();
        item->FName = QStringLiteral("T8 fluorescent");
        item->FNote = longNote;
        item->FArea.Set(area);
        area->FAreaItems.Add(item);
    }
    manager->Save(c.anchor);
    manager->Flush();
    const QUuid fileId = c.file->FID;
    c = {};
    NewManager();

    std::vector<std::shared_ptr<TST_Item>> read;
    for (const auto& area : manager->Find<TST_File>(fileId)->FAreas.ToVector())
        for (const auto& item : area->FAreaItems.ToVector())
            if (item->FName == QLatin1String("T8 fluorescent"))
                read.push_back(item);
    ASSERT_EQ(read.size(), 2u);
    // Equal pointers mean one shared buffer. It has to be constData, because data() on a QString
    // that is not const detaches from a shared buffer, and the pointers would then differ.
    EXPECT_EQ(read[0]->FName.constData(), read[1]->FName.constData());
    EXPECT_EQ(read[1]->FNote.Value(), longNote);
    // Appending makes QString detach first, so the write goes to a buffer of this item's own and
    // the other item keeps its text.
    read[0]->FName.append(u'!');
    EXPECT_EQ(read[1]->FName, QStringLiteral("T8 fluorescent"));
    EXPECT_FALSE(manager->IsObjectChanged(*read[1]));
    EXPECT_TRUE(manager->IsObjectChanged(*read[0]));
}

// A long text is compared where it lies: a change anywhere in it, in its length, or in another
// value is seen, and an equal text held in a copy of its own is no change.
TEST_F(ObjectManagerTest, ChangesInOrBesideALongTextAreSeen)
{
    // 200,003 characters in all, so that a comparison limited to a leading part would miss the
    // change of the last one.
    const QString longText = QString(200000, u'm') + QStringLiteral("end");
    struct Case {
        const char* name;
        std::function<void(TST_Item&)> set;
        bool changed;
    };
    // The first row builds its text from a character pointer, which copies it; a plain assignment
    // would share the buffer, and equality could be told from the pointer alone. The ÿ still fits
    // into Latin-1 and the Ω does not, so both a changed letter of the same width and a change of
    // width are covered.
    const std::vector<Case> cases = {
        {"an equal text of its own", [&](TST_Item& i) { i.FName = QString(longText.constData(), longText.size()); }, false},
        {"the last character", [&](TST_Item& i) { i.FName = QString(longText).replace(longText.size() - 1, 1, u'E'); }, true},
        {"the first character", [&](TST_Item& i) { i.FName = QString(longText).replace(0, 1, u'M'); }, true},
        {"one character shorter", [&](TST_Item& i) { i.FName = longText.left(longText.size() - 1); }, true},
        {"a letter of Latin-1's upper half", [&](TST_Item& i) { i.FName = QString(longText).replace(5, 1, u'ÿ'); }, true},
        {"a letter beyond Latin-1", [&](TST_Item& i) { i.FName = QString(longText).replace(5, 1, u'Ω'); }, true},
        {"emptied", [](TST_Item& i) { i.FName = QString(); }, true},
        {"another value beside it", [](TST_Item& i) { i.FWhen = TDateTime{3}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<TST_Item>();
        item->FName = longText;
        manager->Save(item);
        manager->Flush();
        ASSERT_FALSE(manager->IsObjectChanged(*item));
        // Nothing is marked after the edit: IsObjectChanged goes by the values, not by the mark.
        c.set(*item);
        EXPECT_EQ(manager->IsObjectChanged(*item), c.changed);
    }
}

// A loaded item's long text, edited in place or replaced, is saved when any letter of it changed and
// left unwritten when it did not; its stored value stays the one stored until then.
TEST_F(ObjectManagerTest, ALongTextOfALoadedItemIsSavedExactlyWhenItChanged)
{
    // Three thousand letters, six, and three thousand again: index 3002 is the first d of
    // "middle", far from both ends. In the wide text the same index is the e of "Ωmega".
    const QString latin1 = QString(3000, u'a') + QStringLiteral("middle") + QString(3000, u'z');
    const QString wide = QString(3000, u'a') + QStringLiteral("Ωmega") + QString(3000, u'z');
    struct Case {
        const char* name;
        QString stored;
        std::function<void(TST_Item&)> edit;
        bool written;
    };
    // Index 4000 of the note lies among the z's. The fourth row gives the item a new buffer with
    // the same letters, which must not count as an edit; the rows named in place write through the
    // text the loaded item holds.
    const std::vector<Case> cases = {
        {"one letter deep inside, in place", latin1, [](TST_Item& i) { i.FName[3002] = u'X'; }, true},
        {"one letter deep inside, beyond Latin-1", wide, [](TST_Item& i) { i.FName[3002] = u'ω'; }, true},
        {"one letter of the note, in place", latin1, [](TST_Item& i) { i.FNote = QString(i.FNote.Value()).replace(4000, 1, u'Z'); }, true},
        {"an equal text of its own", latin1, [](TST_Item& i) { i.FName = QString(i.FName.constData(), i.FName.size()); }, false},
        {"untouched", wide, [](TST_Item&) {}, false},
    };
    // SQLite fires an AFTER UPDATE OF trigger whenever the column stands in the SET list, even if
    // its value stays the same. A needless write is therefore logged too, while the inserts of a
    // first save are not.
    connection->Execute(QStringLiteral("CREATE TABLE WRITES (T TEXT)"));
    connection->Execute(QStringLiteral("CREATE TRIGGER W_NAME AFTER UPDATE OF NAME ON ST_ITEM BEGIN INSERT INTO WRITES VALUES ('NAME'); END"));
    connection->Execute(QStringLiteral("CREATE TRIGGER W_NOTE AFTER UPDATE OF NOTE ON ST_ITEM BEGIN INSERT INTO WRITES VALUES ('NOTE'); END"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = std::make_shared<TST_Item>();
        stored->FName = c.stored;
        stored->FNote = c.stored;
        manager->Save(stored);
        manager->Flush();
        const QUuid id = stored->FID;
        stored.reset();
        NewManager();
        // Clears what an earlier row logged, so that the count below covers this row's save alone.
        connection->Execute(QStringLiteral("DELETE FROM WRITES"));

        auto item = manager->Find<TST_Item>(id);
        c.edit(*item);
        EXPECT_EQ(manager->IsObjectChanged(*item), c.written);
        // The edit must not reach into the stored state: until the flush, the old text is still
        // what the manager reports as stored.
        EXPECT_EQ(std::get<QString>(manager->StoredValues(*item)->value(QStringLiteral("NAME"))), c.stored);
        const QString name = item->FName;
        const QString note = item->FNote.Value();
        // Done for each row, the untouched one included: the mark brings the item before the
        // flush, and only the comparison can then keep it from being written.
        item->MarkChanged();
        manager->SaveOrUpdate(item);
        manager->Flush();
        EXPECT_EQ(Rows(QStringLiteral("WRITES")) > 0, c.written);
        EXPECT_FALSE(manager->IsObjectChanged(*item));
        item.reset();
        NewManager();
        auto reread = manager->Find<TST_Item>(id);
        // With EXPECT_TRUE a failure does not print two texts of some 6,000 characters.
        EXPECT_TRUE(reread->FName == name);
        EXPECT_TRUE(reread->FNote.Value() == note);
    }
}

// Rows of one table changed in different columns in one save each get their own columns
// written, however the sets of changed columns follow each other.
TEST_F(ObjectManagerTest, RowsChangedInDifferentColumnsInOneSaveKeepEachTheirChange)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    // The first and third row change NAME and the second COUNT, so the set of changed columns goes
    // from one to another and back. A statement kept for one set must not be run for a row with
    // the other.
    const std::vector<std::function<void(TST_Item&)>> edits{
        [](TST_Item& i) { i.FName = QStringLiteral("renamed"); },
        [](TST_Item& i) { i.FCount = 7; },
        [](TST_Item& i) { i.FName = QStringLiteral("renamed too"); },
    };
    std::vector<QStringList> expected;
    for (size_t n = 0; n < edits.size(); ++n) {
        edits[n](*c.items[n]);
        c.items[n]->MarkChanged();
        // An unset count is expected as an empty text, which is how Scalar gives a NULL column.
        expected.push_back({c.items[n]->FName, c.items[n]->FCount.HasValue() ? QString::number(c.items[n]->FCount.Value()) : QString()});
    }
    manager->Flush();
    for (size_t n = 0; n < edits.size(); ++n) {
        SCOPED_TRACE(n);
        const QString id = guid::ToText(c.items[n]->FID);
        EXPECT_EQ(QStringList({Scalar(QStringLiteral("SELECT NAME FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(id)),
                               Scalar(QStringLiteral("SELECT COUNT FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(id))}),
                  expected[n]);
    }
}

// Many rows changed in the same columns are written many to a statement: each row still gets its
// own values, whatever the count, when another change breaks the run, when a row is gone behind
// the store (written anew in full while the rows around it are updated), and when SQLite takes
// few parameters in a statement (first, before statements for more rows are kept).
TEST_F(ObjectManagerTest, ManyRowsChangedInTheSameColumnsKeepEachTheirOwnValues)
{
    sqlite3* handle = connection->Database().getHandle();
    // A new limit of -1 changes nothing and returns the one in force, which is needed to put it
    // back after each flush.
    const int parameters = sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // Each count is added to the three items of the case, so 36, 5, 8, 36 and 73 rows change.
    for (const auto& [count, mostParameters] : std::vector<std::pair<int, int>>{{33, 5}, {2, parameters}, {5, parameters}, {33, parameters}, {70, parameters}}) {
        SCOPED_TRACE(count);
        SCOPED_TRACE(mostParameters);
        auto c = MakeCase();
        for (int n = 0; n < count; ++n) {
            auto item = std::make_shared<TST_Item>();
            item->FName = QStringLiteral("item %1").arg(n);
            item->FAmount = n + 0.5;
            item->FArea.Set(c.area);
            c.area->FAreaItems.Add(item);
            c.items.push_back(item);
        }
        manager->Save(c.anchor);
        manager->Flush();
        const auto idOf = [&](size_t n) { return guid::ToText(c.items[n]->FID); };
        // For 36 items the other change falls on index 12 and the gone row on 19; for 5 items on 1
        // and 3. The two stay apart for all counts used here.
        const size_t other = c.items.size() / 3;   // a count changed instead: the run is broken there
        // The index is at least 3, past the case's own items, so it is one of the items given an
        // amount above: for 36 items index 19 holds 16.5. The check of AMOUNT at the end needs
        // that value.
        const size_t gone = c.items.size() / 2 + 1;
        // Deleted by plain SQL, so the manager still believes the row is there and tries to update
        // it. An UPDATE that finds no row is no error in SQLite; the manager has to notice the
        // missing row itself.
        connection->Execute(QStringLiteral("DELETE FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(idOf(gone)));
        for (size_t n = 0; n < c.items.size(); ++n) {
            if (n == other)
                c.items[n]->FCount = 99;
            else
                c.items[n]->FName = QStringLiteral("renamed %1").arg(n);
            c.items[n]->MarkChanged();
        }
        // The limit belongs to the connection and would go on into the next case's save, so it is
        // lowered just for the flush under test and put back right after.
        sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, mostParameters);
        manager->Flush();
        sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, parameters);
        for (size_t n = 0; n < c.items.size(); ++n) {
            SCOPED_TRACE(n);
            const TST_Item& item = *c.items[n];
            const QString row = QStringLiteral(" FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(idOf(n));
            // Read row by row, because values bound one row off would still leave the right number
            // of renamed rows.
            EXPECT_EQ(QStringList({Scalar(QStringLiteral("SELECT NAME") + row), Scalar(QStringLiteral("SELECT COUNT") + row)}),
                      QStringList({item.FName, item.FCount.HasValue() ? QString::number(item.FCount.Value()) : QString()}));
            EXPECT_FALSE(manager->IsObjectChanged(item));
        }
        // The gone row holds its unchanged columns again.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT AMOUNT FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(idOf(gone))),
                  QString::number(c.items[gone]->FAmount.Value()));
        // The deleted row is back under its area and no row was added twice, so the area has
        // exactly as many rows as the case has items.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ST_ITEM WHERE ST_Item_Area_ID = '%1'").arg(guid::ToText(c.area->FID))),
                  QString::number(c.items.size()));
    }
}

// Rows changed in the same columns are written many to a statement, as many as SQLite takes
// parameters for: 43 rows run as 32 + 8 + 2 + 1, or two a statement with room for five parameters.
TEST_F(ObjectManagerTest, RowsChangedInTheSameColumnsAreWrittenManyToAStatement)
{
    sqlite3* handle = connection->Database().getHandle();
    const int parameters = sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // Two rows need at least two ids and two names, four parameters; a third would make six. With
    // room for five, 43 rows thus take 21 statements of two and one of a single row, 22 in all.
    for (const auto& [mostParameters, statements] : std::vector<std::pair<int, int>>{{parameters, 4}, {5, 22}}) {
        SCOPED_TRACE(mostParameters);
        auto c = MakeCase();
        AddItems(c, 40);
        manager->Save(c.anchor);
        manager->Flush();
        for (size_t n = 0; n < c.items.size(); ++n) {
            c.items[n]->FName = QStringLiteral("renamed %1").arg(n);
            c.items[n]->MarkChanged();
        }
        int itemUpdates = 0;
        // SQLite takes a plain function pointer, so the lambda captures nothing and gets the
        // counter through the context argument. It is called as a statement starts to run, so an
        // UPDATE counts once however many rows it changes.
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, [](unsigned, void* count, void* statement, void*) {
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).startsWith("UPDATE \"ST_ITEM\""))
                ++*static_cast<int*>(count);
            return 0;
        }, &itemUpdates);
        sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, mostParameters);
        manager->Flush();
        sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, parameters);
        // Taken off before the counter goes out of scope; the connection would otherwise keep a
        // pointer to a local variable that is gone.
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        EXPECT_EQ(itemUpdates, statements);
        // The area's id keeps out the rows renamed by the case before, which are still in the
        // store. arg() replaces %1 alone and leaves the % of the LIKE pattern as it is.
        EXPECT_EQ(Rows(QStringLiteral("ST_ITEM WHERE NAME LIKE 'renamed %' AND ST_Item_Area_ID = '%1'").arg(guid::ToText(c.area->FID))),
                  qint64(c.items.size()));
    }
}

// A save keeps as the stored state what it wrote, also when a text written becomes or stops being
// long (a long text is kept aside, and the long texts after it are counted anew).
TEST_F(ObjectManagerTest, TheStoredStateAfterASaveIsWhatWasWrittenAsTextsGrowLongOrShort)
{
    const QString shortText = QStringLiteral("short");
    const QString longText = QString(200, u'L');
    const QString longNote = QString(300, u'N');
    struct Case {
        const char* name;
        QString storedName, newName;
        int newCount;
    };
    // The note stays long throughout and comes after the name. When the name grows long, the note
    // turns from the first long text into the second, and back when the name shrinks; a stored
    // state not counted anew would then give the wrong text for NOTE.
    const std::vector<Case> cases{
        {"short to long, before a long text", shortText, longText, 1},
        {"long to short, before a long text", longText, shortText, 2},
        {"long to another long", longText, QString(150, u'M'), 3},
        {"short to short", shortText, QStringLiteral("other"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<TST_Item>();
        item->FName = c.storedName;
        item->FNote = longNote;
        manager->Save(item);
        manager->Flush();
        const QUuid id = item->FID;
        item.reset();
        NewManager();

        item = manager->Find<TST_Item>(id);
        item->FName = c.newName;
        item->FCount = c.newCount;
        item->MarkChanged();
        manager->Flush();
        EXPECT_FALSE(manager->IsObjectChanged(*item));
        // The result is empty for an object the manager does not hold, so it is asserted before it
        // is read.
        const auto stored = manager->StoredValues(*item);
        ASSERT_TRUE(stored);
        EXPECT_EQ(std::get<QString>(stored->value(QStringLiteral("NAME"))), c.newName);
        EXPECT_EQ(std::get<QString>(stored->value(QStringLiteral("NOTE"))), longNote);
        EXPECT_EQ(std::get<qint32>(stored->value(QStringLiteral("COUNT"))), c.newCount);
        // The note was not part of the flush, which makes it the value most likely to be compared
        // with the wrong text if the save left the stored state out of step.
        item->FNote = QString(longNote).replace(0, 1, u'X');  // a change after it is still seen
        EXPECT_TRUE(manager->IsObjectChanged(*item));
        item.reset();
        NewManager();
    }
}

TEST_F(ObjectManagerTest, ChangesAreSeenAgainstTheStoredState)
{
    auto fresh = std::make_shared<TST_Item>();
    EXPECT_TRUE(manager->IsObjectChanged(*fresh));  // not managed
    manager->Save(fresh);
    EXPECT_TRUE(manager->IsObjectChanged(*fresh));  // never stored
    manager->Flush();
    EXPECT_FALSE(manager->IsObjectChanged(*fresh));
    fresh->FWhen = TDateTime{2};  // a plain store, without notification, counts too
    EXPECT_TRUE(manager->IsObjectChanged(*fresh));
    // Set back to the stored value, the item counts as unchanged again: the answer comes from
    // comparing values, not from remembering that something was written.
    fresh->FWhen = TDateTime{0};
    EXPECT_FALSE(manager->IsObjectChanged(*fresh));

    // A first flush with a count of 2 gives the comparison below an old value to report; without
    // it the count would have changed from none.
    fresh->FCount = 2;
    fresh->MarkChanged();
    manager->Flush();
    fresh->FCount = 3;
    fresh->FS100_[1] = QStringLiteral("new text");
    auto otherArea = std::make_shared<TST_Area>();
    fresh->FArea.Set(otherArea);  // a foreign key: changes the object, but is no property change
    db::MappingExplorer explorer(mapping);
    // The result may be read without a check here, because the item has been flushed by this
    // manager.
    const auto changes = explorer.GetItemChanges(*fresh, *manager->StoredValues(*fresh));
    // Three edits give two changes, since the new area is left out. They come in the order of the
    // columns, COUNT before the slots.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, QStringLiteral("COUNT"));
    EXPECT_EQ(changes[0].propertyName, QStringLiteral("FCount"));
    EXPECT_EQ(changes[0].oldValue, QStringLiteral("2"));
    EXPECT_EQ(changes[0].newValue, QStringLiteral("3"));
    // Slots count from 0 and their columns from 1: FS100_[1] is S100_2.
    EXPECT_EQ(changes[1].name, QStringLiteral("S100_2"));
    EXPECT_EQ(changes[1].oldValue, QString());
    EXPECT_EQ(changes[1].newValue, QStringLiteral("new text"));
    // An object unknown to the manager has no stored values at all, which is not the same as
    // having empty ones.
    EXPECT_FALSE(manager->StoredValues(TST_Item()).has_value());
}

// A first save stores a block of slots the object never made as no value at once, beside a made
// block: its stored state must stay aligned column by column, so that an edit in either block
// after it is seen as exactly that slot.
TEST_F(ObjectManagerTest, AFirstSaveKeepsTheStoredStateOfUnmadeSlotBlocksInPlace)
{
    auto item = std::make_shared<TST_Item>();
    // Makes the block that holds this slot, while the block of FI[10] stays unmade until after the
    // save. The stored state then has to cover both kinds side by side.
    item->FI[1] = 7;
    manager->Save(item);
    manager->Flush();
    EXPECT_FALSE(manager->IsObjectChanged(*item));
    // Slot 10 is edited before slot 1, yet I2 is expected ahead of I11 below: the changes follow
    // the columns, not the order of the edits.
    item->FI[10] = 4;
    item->FI[1] = 8;
    db::MappingExplorer explorer(mapping);
    const auto changes = explorer.GetItemChanges(*item, *manager->StoredValues(*item));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, QStringLiteral("I2"));
    EXPECT_EQ(changes[0].oldValue, QStringLiteral("7"));
    EXPECT_EQ(changes[1].name, QStringLiteral("I11"));
    // The slot of the unmade block was stored as no value, so its old value reads as an empty
    // text. A zero or a neighbour's 7 here would mean that the stored state had slipped by some
    // columns.
    EXPECT_EQ(changes[1].oldValue, QString());
    EXPECT_EQ(changes[1].newValue, QStringLiteral("4"));
}

TEST_F(ObjectManagerTest, FlushWritesOnlyWhatChanged)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    connection->Execute(QStringLiteral("CREATE TABLE WRITES (T TEXT)"));
    for (const QString table : {"ST_ITEM", "ST_AREA", "ST_FILE", "ST_CONTROL_LINK", "ST_BASE_USER", "ST_ANCHOR"})
        connection->Execute(QStringLiteral("CREATE TRIGGER W_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO WRITES VALUES ('%1'); END").arg(table));

    // Saves the whole graph again without an edit: the walk may reach all of it, but no table may
    // see an UPDATE.
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("WRITES")), 0);

    c.items[1]->FName = QStringLiteral("renamed");
    c.items[1]->MarkChanged();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    // group_concat lists each logged row, so a second update of the item would show as
    // "ST_ITEM,ST_ITEM" and fail as well.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(T) FROM WRITES")), QStringLiteral("ST_ITEM"));
}

// Every object reachable from the root through lists and references, loading them, each once.
std::vector<rtti::ObjectPtr> Graph(const rtti::ObjectPtr& root)
{
    // The list is both the result and the queue of the walk: objects found are added at the end
    // and visited in turn. The root must not be null, as it is dereferenced without a check.
    std::vector<rtti::ObjectPtr> objects{root};
    // An area refers back to its file, so the graph has cycles; without this set the walk would
    // not end.
    QSet<const rtti::Object*> seen{root.get()};
    for (size_t next = 0; next < objects.size(); ++next) {
        // A copy of the pointer, not a reference into the vector: adding to the vector below may
        // move its elements while the object is still in use.
        const rtti::ObjectPtr object = objects[next];
        for (const rtti::MemberInfo* m : object->GetClassInfo().AllMembers()) {
            rtti::ListSlot::Items reached;
            if (m->kind == rtti::Kind::List)
                reached = m->GetListSlot(*object)->GetItems();
            else if (m->kind == rtti::Kind::Reference)
                reached.push_back(std::get<rtti::ObjectPtr>(m->read(*object)));
            // A reference may be unset and then gives a null pointer, which is passed over here.
            for (const rtti::ObjectPtr& o : reached)
                if (o && !seen.contains(o.get())) {
                    seen.insert(o.get());
                    objects.push_back(o);
                }
        }
    }
    return objects;
}

// Each row edits a stored case, loaded afresh, and saves it: only the changed columns of the changed
// tables of a chain are written, and the case reads back as edited.
TEST_F(ObjectManagerTest, FlushWritesOnlyTheChangedColumnsOfTheChangedTables)
{
    // One row of the test: an edit of the loaded case and the exact log it must leave. The whole
    // log is compared, so a column too many or one logged twice fails just as a missing one does;
    // an empty text stands for no write at all.
    struct ColumnCase {
        const char* name;
        std::function<void(TST_Anchor&)> edit;
        const char* written;  // table.column, sorted
    };
    const auto item = [](TST_Anchor& a, int n) { return a.FTransferFiles.At(0)->FAreas.At(0)->FAreaItems.At(n); };
    const std::vector<ColumnCase> cases{
        {"a column of the subclass table", [](TST_Anchor& a) { a.FTitle = QStringLiteral("retitled"); }, "ST_ANCHOR.TITLE"},
        {"a column of the base table", [](TST_Anchor& a) { a.FLogin = QStringLiteral("other"); }, "ST_BASE_USER.LOGIN"},
        {"both tables", [](TST_Anchor& a) { a.FLogin = QStringLiteral("other"); a.FTitle = QStringLiteral("retitled"); },
         "ST_ANCHOR.TITLE,ST_BASE_USER.LOGIN"},
        {"two columns of one row, one of them emptied", [&](TST_Anchor& a) {
             item(a, 1)->FCount = 7;
             item(a, 1)->FS100_[1] = NString();
         }, "ST_ITEM.COUNT,ST_ITEM.S100_2"},
        {"a slot of a block of slots that no item made", [&](TST_Anchor& a) { item(a, 1)->FI[10] = 4; }, "ST_ITEM.I11"},
        {"a slot emptied and one filled in a made block of slots", [&](TST_Anchor& a) {
             // FI[2] is column I3 and FI[9] is I10. The log is sorted as text, which puts I10
             // before I3.
             item(a, 1)->FI[2] = NInt();
             item(a, 1)->FI[9] = 5;
         }, "ST_ITEM.I10,ST_ITEM.I3"},
        {"a value set to what it was", [&](TST_Anchor& a) { item(a, 0)->FName = QStringLiteral("Item 1"); }, ""},
        {"two rows of one table, each its own column", [&](TST_Anchor& a) {
             item(a, 0)->FCount = 5;
             item(a, 1)->FName = QStringLiteral("renamed");
         }, "ST_ITEM.COUNT,ST_ITEM.NAME"},
        {"two rows of one table, the same column", [&](TST_Anchor& a) {
             // The log names the column twice, because SQLite runs a trigger once per changed row,
             // even if one statement updates both rows.
             item(a, 0)->FName = QStringLiteral("first");
             item(a, 1)->FName = QStringLiteral("second");
         }, "ST_ITEM.NAME,ST_ITEM.NAME"},
    };
    connection->Execute(QStringLiteral("CREATE TABLE WRITES (T TEXT)"));
    for (const QString table : {"ST_ITEM", "ST_AREA", "ST_FILE", "ST_BASE_USER", "ST_ANCHOR"}) {
        // One trigger per column, made from the table's own list of columns, so that a write to a
        // column no row of the test expects is logged too.
        SQLite::Statement columns(connection->Database(), QStringLiteral("PRAGMA table_info(%1)").arg(table).toStdString());
        while (columns.executeStep()) {
            // Column 1 of a table_info row is the name; column 0 is just its number.
            const QString column = QString::fromStdString(columns.getColumn(1).getString());
            connection->Execute(QStringLiteral("CREATE TRIGGER \"W_%1_%2\" AFTER UPDATE OF \"%2\" ON %1 "
                                               "BEGIN INSERT INTO WRITES VALUES ('%1.%2'); END")
                                    .arg(table, column));
        }
    }
    for (const ColumnCase& columnCase : cases) {
        SCOPED_TRACE(columnCase.name);
        // The cases of earlier rows stay in the store, so the anchor is found again by its id and
        // not as the first one.
        auto c = MakeCase();
        manager->Save(c.anchor);
        manager->Flush();
        const QUuid anchorId = c.anchor->FID;
        c = {};
        NewManager();
        connection->Execute(QStringLiteral("DELETE FROM WRITES"));

        auto anchor = manager->Find<TST_Anchor>(anchorId);
        columnCase.edit(*anchor);
        // Graph loads the whole case and each object is marked, so the flush has to look at them
        // all. What is then left unwritten was left out by the comparison, not for want of a mark.
        for (const auto& object : Graph(anchor))
            object->MarkChanged();
        manager->SaveOrUpdate(anchor);
        manager->Flush();
        // group_concat over an empty log gives NULL; IFNULL turns it into the empty text the rows
        // without a write expect.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT IFNULL(group_concat(T), '') FROM (SELECT T FROM WRITES ORDER BY T)")).toStdString(),
                  columnCase.written);
        for (const auto& object : Graph(anchor))  // the stored states renewed as written
            EXPECT_FALSE(manager->IsObjectChanged(*object)) << object->GetClassInfo().name.toStdString();
        const QString edited = DescribeGraph(*anchor).join(u'\n');
        anchor.reset();
        NewManager();
        EXPECT_EQ(DescribeGraph(*manager->Find<TST_Anchor>(anchorId)).join(u'\n').toStdString(), edited.toStdString());
    }
}

TEST_F(ObjectManagerTest, AChangedObjectWhoseRowsAreGoneIsWrittenAnew)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    const QString login = c.anchor->FLogin;
    {
        // The guard switches the foreign key checks off for this block and on again at its end, so
        // the flush below already runs with them.
        db::ForeignKeysOff unchecked(*connection);  // its files stay, pointing at it
        connection->Execute(QStringLiteral("DELETE FROM ST_ANCHOR"));
        connection->Execute(QStringLiteral("DELETE FROM ST_BASE_USER"));
    }

    // Just a column of ST_ANCHOR differs, yet the row in ST_BASE_USER is gone as well. Updating or
    // inserting in the changed table alone would leave half an anchor.
    c.anchor->FTitle = QStringLiteral("retitled");  // its own table only
    c.anchor->MarkChanged();
    auto added = std::make_shared<TST_Item>();  // written in full after it, in the same flush
    added->FName = QStringLiteral("added");
    manager->Save(added);
    manager->Flush();
    EXPECT_FALSE(manager->IsObjectChanged(*added));  // its stored state holds none of the anchor's row

    const QUuid anchorId = c.anchor->FID;
    c = {};
    NewManager();
    auto anchor = manager->Find<TST_Anchor>(anchorId);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->FTitle, QStringLiteral("retitled"));
    // The login was not edited. It can be back only if the missing rows were written from all the
    // anchor's values and not from the changed ones.
    EXPECT_EQ(anchor->FLogin, login);
}

TEST_F(ObjectManagerTest, LoadingLeavesNothingMarkedAndNothingToWrite)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    auto settings = std::make_shared<TST_Settings>();
    settings->FFileStates.Add(std::make_shared<TST_FileState>());  // an eager list
    manager->Save(settings);
    manager->Flush();
    const QUuid anchorId = c.anchor->FID;
    c = {};
    settings.reset();
    NewManager();
    connection->Execute(QStringLiteral("CREATE TABLE WRITES (T TEXT)"));
    for (const QString table : {"ST_ITEM", "ST_AREA", "ST_FILE", "ST_CONTROL_LINK", "ST_CLIENT_INFO", "ST_PROGRAM", "ST_ANCHOR", "ST_FILE_STATE"})
        connection->Execute(QStringLiteral("CREATE TRIGGER W_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO WRITES VALUES ('%1'); END").arg(table));

    // Walking the graph loads each list and reference in it, so a load that marked an object would
    // show in one of the two checks below.
    auto graph = Graph(manager->Find<TST_Anchor>(anchorId));
    for (const auto& object : Graph(manager->FindFirst<TST_Settings>()))
        graph.push_back(object);
    // Eleven objects of the case, the settings and their one file state. The fixed number keeps a
    // walk that stopped early from passing with too few objects examined.
    ASSERT_EQ(graph.size(), 13u);
    for (const auto& object : graph)
        EXPECT_FALSE(object->HasChangeMark()) << object->GetClassInfo().name.toStdString();
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("WRITES")), 0);
}

// One row of the test: a single kind of write to the loaded anchor's graph.
struct EditCase {
    const char* name;
    std::function<void(TST_Anchor&)> edit;
};

// Each row edits a stored case loaded afresh, through one kind of write that marks (no setters
// here), then saves it: loaded again, the case must look as it was saved.
TEST_F(ObjectManagerTest, EveryKindOfWriteToALoadedCaseIsStored)
{
    const auto file = [](TST_Anchor& a) { return a.FTransferFiles.At(0); };
    const auto item = [&](TST_Anchor& a, int n) { return file(a)->FAreas.At(0)->FAreaItems.At(n); };
    // Takes the third item from the first area's list into the second's and leaves it to the
    // caller how the reference is pointed there, by object or by id. The local pointer keeps the
    // item alive between Remove and Add.
    const auto moveLastItemToSecondArea = [&](TST_Anchor& a, const std::function<void(TST_Item&, const std::shared_ptr<TST_Area>&)>& point) {
        auto moved = item(a, 2);
        auto second = file(a)->FAreas.At(1);
        file(a)->FAreas.At(0)->FAreaItems.Remove(moved);
        second->FAreaItems.Add(moved);
        point(*moved, second);
    };
    // No row calls MarkChanged. A kind of write that failed to mark its object would leave the
    // store as it was, and the comparison after the reload would fail.
    const std::vector<EditCase> cases{
        {"generic store of a field", [&](TST_Anchor& a) {
             TST_Item::StaticClassInfo().FindField(QStringLiteral("FName"))->store(*item(a, 1), QStringLiteral("stored"));
         }},
        {"generic store of a family slot", [&](TST_Anchor& a) {
             TST_Item::StaticClassInfo().FindProperty(QStringLiteral("F3"))->store(*item(a, 0), 2.5);
         }},
        {"reference set to another area", [&](TST_Anchor& a) {
             moveLastItemToSecondArea(a, [](TST_Item& i, const std::shared_ptr<TST_Area>& area) { i.FArea.Set(area); });
         }},
        {"reference pointed at another area's id", [&](TST_Anchor& a) {
             // Just the id is given here, without the object: the save has to write the column
             // from the id, and a later read has to find the area by it.
             moveLastItemToSecondArea(a, [](TST_Item& i, const std::shared_ptr<TST_Area>& area) { i.FArea.SetId(area->FID); });
         }},
        {"owned reference replaced by a new object", [&](TST_Anchor& a) {
             // The new client is not saved by itself; the save has to reach it through the file's
             // reference and store it first or along with the file.
             auto client = std::make_shared<TST_ClientInfo>();
             client->FCompany = QStringLiteral("New client");
             file(a)->FClientInfo.Set(client);
         }},
        {"new area with a new item, reached only through the changed list", [&](TST_Anchor& a) {
             // Neither the area's reference to the file nor the item's to the area is set. The
             // save has to fill them in from the lists the two were added to.
             auto area = std::make_shared<TST_Area>();
             area->FName = QStringLiteral("Attic");
             auto added = std::make_shared<TST_Item>();
             added->FName = QStringLiteral("Added");
             area->FAreaItems.Add(added);
             file(a)->FAreas.Add(area);
         }},
        {"element removed from a list without back reference", [&](TST_Anchor& a) { a.FTransferFiles.Remove(file(a)); }},
        {"list replaced through its items by a new element", [&](TST_Anchor& a) {
             auto replacement = std::make_shared<TST_File>();
             replacement->FFileID = QStringLiteral("replacement");
             // Assigns through the reference to the items, past Add and Remove, so asking for the
             // changeable items has to be enough to have the list saved.
             a.FTransferFiles.MutableItems() = {replacement};
         }},
    };
    for (const EditCase& editCase : cases) {
        SCOPED_TRACE(editCase.name);
        auto c = MakeCase();
        manager->Save(c.anchor);
        manager->Flush();
        const QUuid anchorId = c.anchor->FID;
        c = {};
        NewManager();

        auto anchor = manager->Find<TST_Anchor>(anchorId);
        const QStringList stored = DescribeGraph(*anchor);
        editCase.edit(*anchor);
        manager->SaveOrUpdate(anchor);
        manager->Flush();
        const QString edited = DescribeGraph(*anchor).join(u'\n');  // with the ids and back references the save gave
        // Guards the test itself: an edit that left the description as it was would make the
        // comparison after the reload pass without proving anything.
        ASSERT_NE(edited, stored.join(u'\n'));
        anchor.reset();
        NewManager();
        EXPECT_EQ(DescribeGraph(*manager->Find<TST_Anchor>(anchorId)).join(u'\n').toStdString(), edited.toStdString());
    }
}

TEST_F(ObjectManagerTest, WritesOnAnotherThreadReachTheFlush)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    const rtti::MemberInfo* name = TST_Item::StaticClassInfo().FindField(QStringLiteral("FName"));
    std::atomic<bool> writing{true};
    // Each write holds the store's lock, so no flush reads a field while it is written; the
    // marks themselves cross from the worker to the flushing thread.
    std::thread worker([&] {
        for (int n = 0; n < 200; ++n) {
            std::lock_guard lock(connection->Mutex());
            name->store(*c.items[size_t(n % 3)], QStringLiteral("w%1").arg(n));
            // Runs for n = 0, 50, 100 and 150, so four unnamed items join the three of the case.
            // It stays under the lock, so that no flush walks the list while it grows.
            if (n % 50 == 0)
                c.area->FAreaItems.Add(std::make_shared<TST_Item>());
        }
        writing = false;
    });
    while (writing)
        manager->Flush();
    worker.join();
    // The worker may have made its last writes after the loop's last flush had begun, so one more
    // flush after the join picks up what is left.
    manager->Flush();
    // The last write to each item counts: 197 goes to index 2, 198 to index 0 and 199 to index 1.
    // The four added items have no name and are kept out by the condition.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(NAME) FROM (SELECT NAME FROM ST_ITEM WHERE NAME <> '' ORDER BY NAME)")),
              QStringLiteral("w197,w198,w199"));
    // Three items of the case and four added by the worker: none lost and none stored twice.
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), 7);
}

TEST_F(ObjectManagerTest, FailedFlushLeavesStoreAndManagerAsBefore)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    // A failure in the middle of the flush: the third write aborts.
    connection->Execute(QStringLiteral(
        "CREATE TRIGGER FAIL BEFORE UPDATE ON ST_ITEM WHEN NEW.NAME = 'boom' BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    c.items[0]->FName = QStringLiteral("first");
    c.items[0]->MarkChanged();
    c.file->FFileID = QStringLiteral("changed");
    c.file->MarkChanged();
    // The name the trigger refuses. The other edits are valid, so they show whether one refused
    // row takes the whole flush back.
    c.items[2]->FName = QStringLiteral("boom");
    c.items[2]->MarkChanged();
    auto added = std::make_shared<TST_Area>();
    added->FName = QStringLiteral("Added");
    c.file->FAreas.Add(added);
    added->FFile.Set(c.file);
    manager->SaveOrUpdate(c.anchor);

    EXPECT_THROW(manager->Flush(), db::FlushError);
    // Nothing of the flush may be left: not the valid new name, not the file's change, and not the
    // row of the added area.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(NAME) FROM ST_ITEM")), QStringLiteral("Item 1,Item 2,Item 3"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FILE_ID FROM ST_FILE")), QStringLiteral("1234"));
    EXPECT_EQ(Rows(QStringLiteral("ST_AREA")), 2);
    // Had the item's stored state been renewed for an update that was then rolled back, the item
    // would seem unchanged here and its new name would be lost.
    EXPECT_TRUE(manager->IsObjectChanged(*c.items[0]));

    // The next flush writes the rest; the refused item waits until it changes again.
    connection->Execute(QStringLiteral("DROP TRIGGER FAIL"));
    manager->Flush();
    // The third item keeps its old name although the trigger is gone: the flush did not try it
    // again by itself.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(NAME) FROM ST_ITEM")), QStringLiteral("first,Item 2,Item 3"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FILE_ID FROM ST_FILE")), QStringLiteral("changed"));
    EXPECT_EQ(Rows(QStringLiteral("ST_AREA")), 3);
    // The item still holds the refused name; a new mark is enough to have it written.
    c.items[2]->MarkChanged();
    manager->Flush();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(NAME) FROM ST_ITEM")), QStringLiteral("first,Item 2,boom"));
}

TEST_F(ObjectManagerTest, RemovingAnAreaRemovesItsItemsAndTheirControlLinks)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    const QUuid fileId = c.file->FID;
    const QUuid areaId = c.area->FID;
    c = {};
    NewManager();  // the area's lists are not loaded: removing loads what it must remove

    auto file = manager->Find<TST_File>(fileId);
    // Loads the file's list while the area is still in it, so that the list goes on holding the
    // area after the removal.
    ASSERT_EQ(file->FAreas.Count(), 2);
    auto area = manager->Find<TST_Area>(areaId);
    manager->Remove(area);
    // No flush stands between the call and these counts: Remove deletes from the store at once.
    EXPECT_EQ(Rows(QStringLiteral("ST_AREA")), 1);
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), 0);
    EXPECT_EQ(Rows(QStringLiteral("ST_CONTROL_LINK")), 0);
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 1);  // shared, not owned
    EXPECT_FALSE(manager->IsManaged(*area));

    // Still in the file's list: a later save does not bring the deleted area back.
    manager->SaveOrUpdate(file);
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_AREA")), 1);
}

TEST_F(ObjectManagerTest, RemoveRefusedByAForeignKeyDeletesNothing)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    EXPECT_THROW(manager->Remove(c.program), std::exception);  // the file still refers to it
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 1);
    // A refused removal must leave the object managed, or its row would stay in the store with no
    // object answering for it.
    EXPECT_TRUE(manager->IsManaged(*c.program));
    {
        db::ForeignKeysOff off(*connection);
        // With the checks off the deletion goes through, although the file's row still names the
        // program.
        manager->Remove(c.program);
    }
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 0);
    // The guard must have put the checks back at the end of its block; left off, later tests of
    // refused removals on this connection would pass wrongly.
    EXPECT_TRUE(connection->ForeignKeys());
}

TEST_F(ObjectManagerTest, FlushWithRemovalsDeletesAndWritesInOneTransaction)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    // Taking the area out of the list does not delete it; its rows go when it is handed to Flush
    // further down.
    c.file->FAreas.Remove(c.area);
    c.file->FFileID = QStringLiteral("changed");
    c.file->MarkChanged();

    // The file still refers to the program: its deletion fails, and with it the whole save.
    EXPECT_THROW(manager->Flush({c.program}), std::exception);
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 1);
    // The file's own change was valid, but it shares the transaction with the refused deletion and
    // goes back with it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FILE_ID FROM ST_FILE")), QStringLiteral("1234"));
    EXPECT_TRUE(manager->IsManaged(*c.program));

    // The file's change is still pending after the failed save and is written now, together with
    // the deletion. The area takes its items and their control links along, as with Remove.
    manager->Flush({c.area, nullptr, std::make_shared<TST_Area>()});  // never stored: passed over
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FILE_ID FROM ST_FILE")), QStringLiteral("changed"));
    EXPECT_EQ(Rows(QStringLiteral("ST_AREA")), 1);
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), 0);
    EXPECT_EQ(Rows(QStringLiteral("ST_CONTROL_LINK")), 0);
    EXPECT_FALSE(manager->IsManaged(*c.area));
    const QUuid fileId = c.file->FID;
    c = {};
    NewManager();
    EXPECT_EQ(manager->Find<TST_File>(fileId)->FAreas.Count(), 1);
}

TEST_F(ObjectManagerTest, ListMembershipIsStoredForListsWithAndWithoutBackReference)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    auto second = std::make_shared<TST_File>();
    second->FFileID = QStringLiteral("second");
    manager->Save(second);
    manager->Flush();

    // Moved between the anchor's files (no back reference), and an area added without its back reference.
    c.anchor->FTransferFiles.Remove(c.file);
    c.anchor->FTransferFiles.Add(second);
    // The area is neither saved by itself nor given its file; being in the list is all that ties
    // it to the second file.
    auto loose = std::make_shared<TST_Area>();
    second->FAreas.Add(loose);
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    const QUuid anchorId = c.anchor->FID;
    const QUuid firstId = c.file->FID;
    c = {};
    second.reset();
    loose.reset();
    NewManager();

    auto anchor = manager->Find<TST_Anchor>(anchorId);
    ASSERT_EQ(anchor->FTransferFiles.Count(), 1);
    EXPECT_EQ(anchor->FTransferFiles.At(0)->FFileID, QStringLiteral("second"));
    // Read through the file's list after a reload, so the area's row must have got the file's id
    // from the list alone.
    EXPECT_EQ(anchor->FTransferFiles.At(0)->FAreas.Count(), 1);
    EXPECT_TRUE(manager->Find<TST_File>(firstId));  // taken out of the list, not deleted
}

TEST_F(ObjectManagerTest, MergeGivesTheManagedInstanceWithTheDetachedValues)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();

    // Just the id ties this object to the managed item. It stays outside the manager: its values
    // are carried over and the managed instance is returned.
    auto detached = std::make_shared<TST_Item>();
    detached->FID = c.items[0]->FID;
    detached->FName = QStringLiteral("from outside");
    detached->FArea.Set(c.area);
    auto merged = manager->Merge(detached);
    EXPECT_EQ(merged, c.items[0]);
    EXPECT_EQ(c.items[0]->FName, QStringLiteral("from outside"));
    EXPECT_FALSE(manager->IsManaged(*detached));

    auto unknown = std::make_shared<TST_Program>();
    unknown->FID = QUuid::createUuid();
    // With an id the manager does not find, the object handed in becomes the managed one and is
    // returned itself; the flush below then inserts its row.
    EXPECT_EQ(manager->Merge(unknown), unknown);
    EXPECT_EQ(manager->Merge(nullptr), nullptr);
    // Nothing was marked after the merge, so Merge itself has to see to it that the values carried
    // over are written.
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ST_ITEM WHERE NAME = 'from outside'")), QStringLiteral("from outside"));
}

TEST_F(ObjectManagerTest, RefreshRestoresStoredValuesAndReloadsLists)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    c.file->FFileID = QStringLiteral("unsaved");
    // Not saved, so it has no row: the reloaded list below holds just the two areas the store
    // knows.
    c.file->FAreas.Add(std::make_shared<TST_Area>());
    manager->Refresh(c.file);
    EXPECT_EQ(c.file->FFileID, QStringLiteral("1234"));
    EXPECT_EQ(c.file->FAreas.Count(), 2);
    EXPECT_FALSE(manager->IsObjectChanged(*c.file));
}

TEST_F(ObjectManagerTest, SecretsGoToTheSecretStoreNeverToAColumn)
{
    auto settings = std::make_shared<TST_Settings>();
    settings->FUsername = QStringLiteral("name");
    settings->FPassword = QStringLiteral("s3cr3t-pass");
    manager->Save(settings);
    manager->Flush();
    // The key is made of the class name, the object's id and the property's name, so equal classes
    // with different ids do not share a secret.
    const QString key = QStringLiteral("TST_Settings/") + guid::ToText(settings->FID) + QStringLiteral("/Password");
    EXPECT_EQ(secrets->values[key], QStringLiteral("s3cr3t-pass"));
    // Searches the raw bytes of the database file, so the secret would be found in whatever table
    // or column it had landed.
    QFile file(connection->Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cr3t-pass"));

    const QUuid id = settings->FID;
    settings.reset();
    NewManager();
    auto loaded = manager->Find<TST_Settings>(id);
    // The new manager has to fetch the secret from the secret store as it loads the row, since no
    // column holds it.
    EXPECT_EQ(loaded->FPassword, QStringLiteral("s3cr3t-pass"));
    loaded->FPassword = QStringLiteral("changed");
    loaded->MarkChanged();
    EXPECT_FALSE(manager->IsObjectChanged(*loaded));  // no column changed
    // The comparison of columns finds nothing to write, yet the marked object's secret must still
    // go to the secret store.
    manager->Flush();
    EXPECT_EQ(secrets->values[key], QStringLiteral("changed"));
    manager->Remove(loaded);
    // Removing the object also removes its secret, which would otherwise stay behind under an id
    // that no row has any more.
    EXPECT_EQ(secrets->values.count(key), 0u);
}

TEST_F(ObjectManagerTest, TwoThreadsShareOneManager)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    // Each thread saves, flushes and reads in turn on the one manager, so a flush by one can meet
    // objects the other has just saved; each must still be written exactly once.
    auto work = [&](int thread) {
        for (int n = 0; n < 25; ++n) {
            auto program = std::make_shared<TST_Program>();
            program->FName = QStringLiteral("t%1-%2").arg(thread).arg(n);
            manager->Save(program);
            manager->Flush();
            manager->FindAll<TST_Program>();
        }
    };
    std::thread worker(work, 1);
    work(2);
    worker.join();
    // Two threads with 25 programs each and the one of the case make 51.
    EXPECT_EQ(Rows(QStringLiteral("ST_PROGRAM")), 51);
}

}

TEST_F(ObjectManagerTest, WriteObserverHearsOfEveryWriteAndWhatItChangesJoinsThatTransaction)
{
    auto c = MakeCase();
    auto settings = std::make_shared<TST_Settings>();
    auto state = std::make_shared<TST_FileState>();
    settings->FFileStates.Add(state);
    manager->Save(c.anchor);
    manager->Save(settings);
    manager->Flush();

    std::vector<QStringList> heard;
    // The observer holds references to locals of this test, so it may be called only while they
    // live. It notes one entry per call, sorted because the order of the objects is not what is
    // tested.
    manager->SetWriteObserver([&](const std::vector<rtti::ObjectPtr>& written) {
        QStringList classes;
        for (const auto& object : written)
            classes << object->GetClassInfo().name;
        classes.sort();
        heard.push_back(classes);
        // Changes the state just once, so that later calls bring no further write of their own.
        if (!state->FMarkedAsDone) {
            state->FMarkedAsDone = true;
            state->MarkChanged();
        }
    });
    const auto storedState = [&] { return Scalar(QStringLiteral("SELECT MARKED_AS_DONE FROM ST_FILE_STATE")); };
    // Reads how an unset flag looks in the column instead of assuming a text for it.
    const QString notDone = storedState();

    c.items[0]->MarkChanged();  // written to, but equal to what is stored
    manager->Flush();
    // Nothing was written, so the observer was not called: a mark alone is no write.
    EXPECT_TRUE(heard.empty());

    c.items[0]->FName = QStringLiteral("renamed");
    c.items[0]->MarkChanged();
    auto added = std::make_shared<TST_Area>();
    added->FName = QStringLiteral("Attic");
    added->FFile.Set(c.file);
    c.file->FAreas.Add(added);
    manager->Flush();
    ASSERT_EQ(heard.size(), 1u);
    // One call for the whole flush, naming the inserted area and the renamed item. The file state
    // that the observer itself changed is written along, but brings no second call.
    EXPECT_EQ(heard[0], QStringList({"TST_Area", "TST_Item"}));
    EXPECT_NE(storedState(), notDone);

    // A removal: only what the observer changed goes with it; another pending change waits.
    manager->SetWriteObserver(nullptr);
    // Sets the flag back with no observer in place, so that the removal below starts from a stored
    // state the next observer can visibly change.
    state->FMarkedAsDone = false;
    state->MarkChanged();
    manager->Flush();
    ASSERT_EQ(storedState(), notDone);
    manager->SetWriteObserver([&](const std::vector<rtti::ObjectPtr>& written) {
        heard.push_back({written.front()->GetClassInfo().name});
        state->FMarkedAsDone = true;
        state->MarkChanged();
    });
    c.program->FName = QStringLiteral("pending");
    c.program->MarkChanged();
    manager->Remove(c.items[2]);
    // A removal is told to the observer like a write, with the removed item as the object.
    EXPECT_EQ(heard.back(), QStringList{"TST_Item"});
    EXPECT_NE(storedState(), notDone);
    // The program was marked before the removal, yet its new name is not in the store: Remove does
    // not flush what else is waiting. The flush below writes it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ST_PROGRAM")), "Program");
    manager->Flush();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ST_PROGRAM")), "pending");
}

// An object is compared with its stored state before the observer is told; what the observer
// changes of it afterwards is what the store writes: its values, and a list's foreign column
// moved by a list the observer changed on another object.
TEST_F(ObjectManagerTest, WhatTheWriteObserverChangesOfAComparedObjectIsWritten)
{
    auto c = MakeCase();
    auto settings = std::make_shared<TST_Settings>();
    auto otherSettings = std::make_shared<TST_Settings>();
    auto state = std::make_shared<TST_FileState>();
    settings->FFileStates.Add(state);
    manager->Save(c.anchor);
    manager->Save(settings);
    manager->Save(otherSettings);
    manager->Flush();

    bool told = false;
    manager->SetWriteObserver([&](const std::vector<rtti::ObjectPtr>&) {
        // exchange returns the old flag and sets it, so the changes are made in the first call and
        // any later one returns at once.
        if (std::exchange(told, true))
            return;
        c.items[0]->FName = QStringLiteral("by the observer");  // told of: it differed already
        c.items[0]->MarkChanged();
        c.items[1]->FName = QStringLiteral("changed by the observer");  // examined, equal to its stored state
        c.items[1]->MarkChanged();
        settings->FFileStates.Remove(state);  // examined, equal to its stored state
        // The file state has no reference to its owner; its owner is a column in its own row.
        // Changing the two lists therefore has to change the row of an object already compared and
        // found equal.
        otherSettings->FFileStates.Add(state);
    });
    c.items[0]->FName = QStringLiteral("renamed");
    c.items[0]->MarkChanged();
    // The second item and the file state are marked without being edited, so that the flush
    // compares them and finds them equal before the observer changes them.
    c.items[1]->MarkChanged();
    state->MarkChanged();
    manager->Flush();

    // Without a call the checks below would say nothing about the observer, so the test stops
    // here.
    ASSERT_TRUE(told);
    const auto name = [&](const std::shared_ptr<TST_Item>& item) {
        return Scalar(QStringLiteral("SELECT NAME FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(guid::ToText(item->FID)));
    };
    EXPECT_EQ(name(c.items[0]), QStringLiteral("by the observer"));
    EXPECT_EQ(name(c.items[1]), QStringLiteral("changed by the observer"));
    // The column must hold the id of the settings whose list now has the state, which shows that
    // the move was written in the same flush.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LIST_ST_FileState_States_ID FROM ST_FILE_STATE")), guid::ToText(otherSettings->FID));
    // What was written is also what the store now holds as stored: nothing more to write.
    for (const rtti::Object* object : {static_cast<rtti::Object*>(c.items[0].get()), static_cast<rtti::Object*>(c.items[1].get()),
                                       static_cast<rtti::Object*>(state.get())})
        EXPECT_FALSE(manager->IsObjectChanged(*object));
}

// An observer that refreshes a compared object from a row another writer changed gives it another
// stored state: the save compares it again, and writes nothing the refresh discarded.
TEST_F(ObjectManagerTest, AnObjectTheWriteObserverRefreshesIsComparedWithItsNewStoredState)
{
    auto item = std::make_shared<TST_Item>();
    item->FName = QStringLiteral("stored");
    item->FNote = QString(300, u'N');
    manager->Save(item);
    manager->Flush();
    const QString id = guid::ToText(item->FID);
    // Changes the row past the manager, whose stored state is now out of date. The short name
    // becomes long and the long note short, so the refreshed state differs in its form as well as
    // its values.
    connection->Execute(QStringLiteral("UPDATE ST_ITEM SET NAME = '%1', NOTE = 'short' WHERE ST_Item_ID = '%2'").arg(QString(500, u'z'), id));

    bool told = false;
    manager->SetWriteObserver([&](const std::vector<rtti::ObjectPtr>&) {
        // Refreshes in the first call alone. By then the item has been compared, and the list of
        // its changed columns still names the local edits.
        if (!std::exchange(told, true))
            manager->Refresh(item);
    });
    item->FName = QStringLiteral("local");
    item->FCount = 5;
    item->MarkChanged();
    manager->Flush();

    ASSERT_TRUE(told);
    const auto column = [&](const char* name) {
        return Scalar(QStringLiteral("SELECT %1 FROM ST_ITEM WHERE ST_Item_ID = '%2'").arg(QLatin1String(name), id));
    };
    // Had the save used the comparison made before the refresh, NAME would now be "local" or COUNT
    // would hold 5.
    EXPECT_EQ(column("NAME"), QString(500, u'z'));
    EXPECT_EQ(column("NOTE"), QStringLiteral("short"));
    EXPECT_EQ(column("COUNT"), QString());
    // The object in memory must agree with the row as well: it shows the other writer's name, and
    // its local edits are gone.
    EXPECT_EQ(item->FName, QString(500, u'z'));
    EXPECT_FALSE(manager->IsObjectChanged(*item));
}
