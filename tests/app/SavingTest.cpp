// Saving, hashing, rehashing, removal with soft deletion, and the item history of the user's changes.
#include "CaseFileFixture.h"

#include "app/UniqueItems.h"
#include "model/ClassMappingHelpers.h"
#include "model/MD5HashHelpers.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using ObjectState = JSONModel_AreaItemObjectState;

// Parses the stored history text into a new object. Later changes to the item do not show in it,
// so the tests call this again after each step they check.
std::unique_ptr<JSONModel_AreaItemHistoryItems> HistoryOf(const TIBF_AreaItem& item)
{
    return JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
}

using Saving = CaseFileFixture;

TEST_F(Saving, HistoryKeepsOneChangePerPropertyFromTheFirstOldValueAndNeverHashOrTime)
{
    auto file = NewFile();
    auto item = NewItem(NewArea(file), "Lamp", false, 2);
    // The saved state is what later changes are compared with: from here on the old count is 2.
    App().SaveAnchor();

    item->SetItemCount(3);
    App().UpdateHash(item.get(), true, false);  // renews AreaItemHashID and LastModifiedDate too
    // Looks at what differs from the saved state and writes it into the item's history, so it has
    // to run before the save that would make the new value the old one.
    App().UpdateAreaItemHistoryPropertyChanges(*item);
    App().SaveAnchor();
    // A second change of the same property after a save: 2 to 3 is already in the history, and now
    // 3 to 4 comes on top.
    item->SetItemCount(4);
    App().UpdateHash(item.get(), true, false);
    App().UpdateAreaItemHistoryPropertyChanges(*item);

    const auto history = HistoryOf(*item);
    // Both rounds end up in the same stage.
    ASSERT_EQ(history->stages.size(), 1u);
    const auto& changes = history->stages[0]->propertyChangeItems;
    // The second round updates the existing entry. Its old value stays 2 and its new value becomes
    // 4; the intermediate 3 disappears. The hash and the modification date changed as well but get
    // no entry.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->oldPropertyValue, "2");
    EXPECT_EQ(changes[0]->newPropertyValue, "4");
    EXPECT_EQ(changes[0]->userID, "U-7");
    EXPECT_EQ(changes[0]->id.size(), 38);
}

TEST_F(Saving, MemberNamesLoseTheirPrefixInTheChangeList)
{
    auto file = NewFile();
    auto item = NewItem(NewArea(file), "Lamp", false, 2);
    App().SaveAnchor();
    // Left unsaved, since a save would leave nothing to report.
    item->SetItemCount(5);
    const auto changes = App().GetAreaItemChanges(*item);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].propertyName, "ItemCount");
    EXPECT_EQ(changes[0].oldValue, "2");
    EXPECT_EQ(changes[0].newValue, "5");
    // An item that was never put into the store has no saved state to compare with, and that is an
    // error rather than an empty list.
    EXPECT_THROW(App().GetAreaItemChanges(*TBOBaseObject::Create<TIBF_AreaItem>()), std::logic_error);
}

TEST_F(Saving, UpdateHashOfAnUnchangedItemDoesNothingAndAreasGetACompareIDOnce)
{
    auto file = NewFile();
    auto area = NewArea(file);
    auto item = NewItem(area, "Lamp");
    // A hash that does not fit the item, saved as it is. If it is still there after a call, that
    // call did not calculate anything.
    item->SetAreaItemHashID("STALE");
    App().SaveAnchor();
    const TDateTime before = item->LastModifiedDate();

    // Without the force flag an item that equals its saved state is skipped, even though its hash
    // is wrong.
    App().UpdateHash(item.get(), false, false);
    EXPECT_EQ(item->AreaItemHashID(), "STALE");
    EXPECT_EQ(item->LastModifiedDate(), before);

    // The second argument forces the hash; the third carries the change on to the file, which goes
    // into progress and gets a history stage naming the user.
    App().UpdateHash(item.get(), true, true);
    EXPECT_NE(item->AreaItemHashID(), "STALE");
    EXPECT_EQ(file->FileState(), TEnumFileState::InProgress);
    const auto fileHistory = JSONModel_FileHistoryItems::FromString(file->History().GetValueOrDefault());
    ASSERT_EQ(fileHistory->stages.size(), 1u);
    EXPECT_EQ(fileHistory->stages[0]->fullName, "Jo Doe");

    // The area was made without a CompareID, and hashing its item has not given it one.
    EXPECT_FALSE(area->CompareID().HasValue());
    App().UpdateHash(area.get(), true, false);
    const NGuid given = area->CompareID();
    ASSERT_TRUE(given.HasValue());
    // The second call must keep the ID, because drawings link to an area by it and a new one would
    // break those links.
    App().UpdateHash(area.get(), true, false);
    EXPECT_EQ(area->CompareID(), given);
    App().UpdateHash(nullptr, true, true);  // nothing
}

// Takes the place of the measure update in a rehash and writes down, as text, which hashes it was
// told about.
class RecordingMeasures final : public IRehashMeasures {
public:
    explicit RecordingMeasures(QStringList& log) : log(log) {}
    void MoveHashes(const std::shared_ptr<TIBF_File>& file, const TItemHashMoves& moves) override
    {
        QStringList moved;
        // One old hash can go to several new ones when equal items part; they are then joined with
        // "+".
        for (auto it = moves.begin(); it != moves.end(); ++it)
            moved.append(it.key() + " -> " + it->to.join(u'+'));
        // Sorted so that the text does not depend on the order in which the moves are stored.
        moved.sort();
        log.append("file " + file->FileID() + ": " + moved.join(", "));
    }
    QStringList& log;
};

TEST_F(Saving, RehashDropsCaseDifferentUtilitiesAndCarriesHashChangesIntoMeasuresAndNotes)
{
    QStringList traces;
    // The sink refers to a local list, so it is taken out again right after the rehash, before
    // that list goes out of scope.
    trace::SetSink([&](const QString& text) { traces.append(text); });
    auto file = NewFile();
    file->SetFileID("F1");
    // Three of the four differ in letter case alone. The first spelling is the one that has to
    // survive.
    for (const char* fuel : {"Electricity", "Gas", "ELECTRICITY", "electricity"}) {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(fuel);
        file->Utilities().Add(utility);
    }
    auto area = NewArea(file);
    auto lamp = NewItem(area, "Lamp");
    auto pump = NewItem(area, "Pump");
    // The pump gets a hash that holds, as the counterpart to the lamp: it must not appear among
    // the moves.
    App().UpdateHash(pump.get(), true, false);
    const QString pumpHash = pump->AreaItemHashID();
    lamp->SetAreaItemHashID("OLD");
    TAreaItemNoteHelper notes;
    // The note is tied to the hash and not to the item, so it would be orphaned if the rehash gave
    // the lamp a new hash without moving the note.
    notes.AddTextNote("OLD", "check the ballast");
    file->SetAreaItemNotes(notes.ToJson());
    App().SaveAnchor();
    QStringList measures;
    // The rehash asks this factory for its measure updater. The recorder writes into the list
    // above.
    App().extensions.CreateRehashMeasures = [&] { return std::make_unique<RecordingMeasures>(measures); };

    App().RehashFiles();
    trace::SetSink(nullptr);

    QStringList fuels;
    for (const auto& utility : file->Utilities().ToVector())
        fuels.append(utility->FuelType());
    EXPECT_EQ(fuels, (QStringList{"Electricity", "Gas"}));
    // The dropped utilities are gone from the store too, not just from the file's list.
    EXPECT_EQ(Objects().Count(TIBF_Utility::StaticClassInfo()), 2);
    const QString newHash = lamp->AreaItemHashID();
    // One call for the file with one move. The pump is absent because its hash did not change.
    EXPECT_EQ(measures, (QStringList{"file F1: OLD -> " + newHash}));
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    EXPECT_EQ(notes.GetTextNotesForHash(newHash).size(), 1u);
    EXPECT_EQ(pump->AreaItemHashID(), pumpHash);
    EXPECT_TRUE(traces.contains("Rehash - Hash Changed from OLD to " + newHash + " for Lamp"));
    EXPECT_TRUE(traces.contains("Rehash Files - Done"));
    EXPECT_FALSE(Objects().IsObjectChanged(*file));  // saved
}

// What a rehash leaves on a file, times and generated entry ids aside: the stage entries of the
// file's and every area's configuration and history (with their users), and each item's hash.
template <class Stages>
QString StageSummary(const QString& json)
{
    // Gives the stages as one line, in their stored order and separated by commas, for example
    // "1/U-7".
    QStringList entries;
    const auto stages = Stages::FromString(json);
    for (const auto& stage : stages->stages) {
        QString entry = QString::number(stage->stageID);
        // Some stage types have no userID. The requires test is settled at compile time for each
        // type, so one template serves them all.
        if constexpr (requires { stage->userID; })
            entry += u'/' + stage->userID;
        entries.append(entry);
    }
    return entries.join(u',');
}

QStringList RehashSummary(const TIBF_File& file)
{
    QStringList lines{"file " + StageSummary<JSONModel_FileConfigItems>(file.Configuration().GetValueOrDefault()) + " | "
                      + StageSummary<JSONModel_FileHistoryItems>(file.History().GetValueOrDefault())};
    // Starts with the areas the file lists; areas that only an item refers to are added below.
    std::vector<std::shared_ptr<TIBF_Area>> areas = file.Areas().ToVector();
    // Walks the file's own list again and not the vector above, because that vector can grow
    // inside the loop and growing it would invalidate the iteration.
    for (const auto& listed : file.Areas().ToVector())
        for (const auto& item : listed->AreaItems().ToVector()) {
            // An item can stand in one area's list and name another as its area. That other area
            // can be changed by the rehash too, so it has to be in the comparison, once. An item
            // without an area adds nothing.
            if (const auto named = item->Area(); named && std::find(areas.begin(), areas.end(), named) == areas.end())
                areas.push_back(named);
            lines.append("item " + item->Name() + " " + item->AreaItemHashID());
        }
    // Areas come last, because the full set is known only after all items have been visited.
    for (const auto& area : areas)
        lines.append("area " + area->Name() + " " + StageSummary<JSONModel_AreaConfigItems>(area->Configuration().GetValueOrDefault())
                     + " | " + StageSummary<JSONModel_AreaHistoryItems>(area->History().GetValueOrDefault()));
    return lines;
}

// The rehash as it is defined: every counted item whose hash no longer holds hashed with its area
// and file stamped, then every area holding such an item or lacking a CompareID, then the file when
// any of that happened.
void ReferenceRehash(TFOApplication& application, const std::shared_ptr<TIBF_File>& file)
{
    // Filled from the area an item names, which need not be the one whose list it stands in.
    QSet<const TIBF_Area*> changedAreas;
    bool changed = false;
    // Only the items that TUniqueFileItems returns are looked at; an item it leaves out keeps its
    // hash even if that is stale.
    for (const TUniqueAreaItem& group : TUniqueFileItems(file.get(), true).Items)
        for (const auto& item : group.areaItems)
            if (MD5HashHelpers::CalculateItemHash(*item) != item->AreaItemHashID()) {
                changedAreas.insert(item->Area().get());
                // Forced, since the item may equal its saved state and would otherwise be skipped
                // with a hash that does not hold.
                application.UpdateHash(item.get(), true, false);
                changed = true;
            }
    // Runs after all items, so an area with several stale items is updated here once. An area
    // outside the file's list is not reached by this loop.
    for (const auto& area : file->Areas().ToVector())
        if (changedAreas.contains(area.get()) || !area->CompareID().HasValue()) {
            application.UpdateHash(area.get(), true, false);
            changed = true;
        }
    // The file comes last and once; when nothing was changed it is not touched.
    if (changed)
        application.UpdateHash(file.get(), true, false);
}

// Builds each case twice. The twin never enters the store and goes through the plain reference
// above; the other file is stored and goes through RehashFiles. Both must end up the same, which
// lets the rehash be made faster without changing its result.
TEST_F(Saving, RehashLeavesWhatHashingEveryItemAreaAndFileLeaves)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<TIBF_File>&)> shape;
    };
    // Outlives the loop, so an area that no file lists stays alive while its item is rehashed.
    std::vector<std::shared_ptr<TIBF_Area>> unlisted;
    // The area gets a CompareID at once, so a case that wants the rehash to find one missing has
    // to clear it.
    const auto area = [](const std::shared_ptr<TIBF_File>& file, const QString& name, bool listed = true) {
        auto made = TBOBaseObject::Create<TIBF_Area>();
        made->SetName(name);
        made->SetCompareID(QUuid::createUuid());
        made->Set_File(file);
        if (listed)
            file->Areas().Add(made);
        return made;
    };
    // Sets the link in both directions. A case can point the item at another area afterwards while
    // it stays in this list.
    const auto item = [](const std::shared_ptr<TIBF_Area>& listedIn, const QString& name, const QString& hash) {
        auto made = TBOBaseObject::Create<TIBF_AreaItem>();
        made->SetName(name);
        made->SetClassIdentifier(QStringLiteral("Lighting"));
        made->SetAreaItemHashID(hash);
        made->SetArea(listedIn);
        listedIn->AreaItems().Add(made);
        return made;
    };
    // Gives the file a configuration with stage 1. The cases that leave this out check a file
    // without stages.
    const auto stageOne = [](const std::shared_ptr<TIBF_File>& file) {
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
    };
    const std::vector<Case> cases = {
        {"stale and current hashes over two areas",
         [&](const auto& file) {
             stageOne(file);
             auto hall = area(file, "Hall");
             auto current = item(hall, "Lamp", "");
             // Calculated once the item is complete, so this hash holds, unlike the two that
             // follow.
             current->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*current));
             item(hall, "Lamp", "STALE");
             item(area(file, "Shop"), "Pump", "STALE");
         }},
        {"hashes that all hold, one area without a CompareID",
         [&](const auto& file) {
             stageOne(file);
             auto current = item(area(file, "Hall"), "Lamp", "");
             current->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*current));
             // Clearing the ID makes this area, and with it the file, need an update although no
             // item does.
             area(file, "Shop")->SetCompareID(NGuid());
         }},
        {"hashes that all hold",
         [&](const auto& file) {
             // Nothing is left to do here: the item, its area and the file must all stay
             // unstamped.
             auto current = item(area(file, "Hall"), "Lamp", "");
             current->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*current));
         }},
        {"an item changed since its hash",
         [&](const auto& file) {
             stageOne(file);
             auto changed = item(area(file, "Hall"), "Lamp", "");
             changed->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*changed));
             // The hash is taken first and the field changed afterwards, so the stored hash
             // belongs to the earlier item.
             changed->SetS100_(1, QStringLiteral("T5"));
         }},
        {"a file without stages",
         [&](const auto& file) {
             // An empty hash differs from the calculated one, so these items are treated like
             // stale ones.
             item(area(file, "Hall"), "Lamp", "");
             item(area(file, "Shop"), "Pump", "");
         }},
        {"a file without stages whose hashes hold, two areas without a CompareID",
         [&](const auto& file) {
             auto current = item(area(file, "Hall"), "Lamp", "");
             current->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*current));
             // Two areas in need of an update show that the file is still handled properly when
             // several areas and no items change.
             area(file, "Shop")->SetCompareID(NGuid());
             area(file, "Attic")->SetCompareID(NGuid());
         }},
        {"a deleted area and a newly created one",
         [&](const auto& file) {
             stageOne(file);
             auto gone = area(file, "Gone");
             // Parsing an empty text gives a history object to start from; just its state is set
             // to deleted. Whether the lamp in this area is hashed is up to TUniqueFileItems, and
             // the rehash has to agree with it.
             auto history = JSONModel_AreaHistoryItems::FromString(QString());
             history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
             gone->SetHistory(history->ToString());
             item(gone, "Lamp", "");
             auto fresh = area(file, "Fresh");
             // Gives the area the history of one created in stage 1, so a stage entry is already
             // there when the rehash updates it.
             InitializeNewAreaHistory(*fresh, 1);
             item(fresh, "Pump", "");
         }},
        {"an item whose area is not in the file's list",
         [&](const auto& file) {
             stageOne(file);
             auto hall = area(file, "Hall");
             item(hall, "Lamp", "");
             // References are weak: the test holds the area that no list holds.
             item(hall, "Pump", "")->SetArea(unlisted.emplace_back(area(file, "Attic", false)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto twin = TBOBaseObject::Create<TIBF_File>();
        c.shape(twin);
        // The reference uses the same application, so the user and the hashing rules are the same
        // on both sides.
        ReferenceRehash(App(), twin);
        auto file = NewFile();
        // Takes away the configuration that NewFile may have set, so both files start out bare and
        // differ in nothing but what the shape does.
        file->SetConfiguration(NString());
        c.shape(file);
        App().SaveAnchor();
        const TDateTime before = TDateTime::Now();

        // Goes over every file in the store, including those of earlier cases, whose hashes hold
        // by now.
        App().RehashFiles();

        EXPECT_EQ(RehashSummary(*file).join(u'\n').toStdString(), RehashSummary(*twin).join(u'\n').toStdString());
        // The two times cannot be equal, so the test compares whether each file was stamped. The
        // twin starts without a date, so any positive value means stamped; for the stored file it
        // is a time not before the rehash began.
        EXPECT_EQ(file->LastModifiedDate().days >= before.days, twin->LastModifiedDate().days > 0);
        // The same yes or no comparison for each listed area, matched by position, since both
        // files were shaped in the same order.
        for (size_t a = 0; a < file->Areas().ToVector().size(); ++a)
            EXPECT_EQ(file->Areas().ToVector()[a]->LastModifiedDate().days >= before.days,
                      twin->Areas().ToVector()[a]->LastModifiedDate().days > 0);
        EXPECT_FALSE(Objects().IsObjectChanged(*file));  // saved
    }
}

TEST_F(Saving, RehashKeepsTheOrderOfTheFilesLastChangesWhateverTheirStoreOrder)
{
    // Stored in another order than changed, two of them changed at the same moment; the rehash
    // changes the first four (an item's hash no longer holds) and leaves the last one as it is.
    const std::vector<double> changedDays = {46005, 46001, 46009, 46001, 46003};
    // Kept in store order, so an index below stands for the same position as in changedDays.
    std::vector<std::shared_ptr<TIBF_File>> files;
    for (const double days : changedDays) {
        files.push_back(NewFile());
        auto area = NewArea(files.back());
        // Without an ID the area would need an update, and then the last file would change as
        // well.
        area->SetCompareID(QUuid::createUuid());
        auto item = NewItem(area, "Lamp");
        item->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*item));
        // Set before the save, as this date decides the order in which the files are stamped
        // again.
        files.back()->SetLastModifiedDate(TDateTime{days});
    }
    // Index 4 is left out, so its hash still holds.
    for (size_t index = 0; index < 4; ++index)
        files[index]->Areas().At(0)->AreaItems().At(0)->SetAreaItemHashID("STALE");
    App().SaveAnchor();
    const TDateTime before = TDateTime::Now();

    App().RehashFiles();

    const auto stamp = [&](int index) { return files[size_t(index)]->LastModifiedDate().days; };
    // By old date the order is index 1 and 3 (both 46001), then 0 (46005), then 2 (46009). The
    // first one stamped must already be later than the start of the rehash.
    EXPECT_GE(stamp(1), before.days);
    // Ties keep the store's order; every file gets a moment of its own.
    EXPECT_LT(stamp(1), stamp(3));
    EXPECT_LT(stamp(3), stamp(0));
    EXPECT_LT(stamp(0), stamp(2));
    // The unchanged file keeps its old date, and so falls behind the four that were stamped.
    EXPECT_EQ(stamp(4), 46003);
}

// Every start rehashes every file: what it finds unchanged is neither stamped nor written again.
TEST_F(Saving, RehashStampsAndStoresOnlyWhatItChanges)
{
    auto file = NewFile();
    auto hall = NewArea(file);
    auto shop = NewArea(file);
    auto stale = NewItem(hall, "Lamp");
    auto current = NewItem(hall, "Pump");
    auto elsewhere = NewItem(shop, "Fan");
    constexpr double kLongAgo = 46000;
    // With IDs in place the areas give no reason of their own for an update, so what gets stamped
    // follows from the one stale hash.
    for (const auto& area : {hall, shop}) {
        area->SetCompareID(QUuid::createUuid());
        area->SetLastModifiedDate(TDateTime{kLongAgo});
    }
    // All three hashes hold at first, and the old date makes any stamp easy to see.
    for (const auto& item : {stale, current, elsewhere}) {
        item->SetAreaItemHashID(MD5HashHelpers::CalculateItemHash(*item));
        item->SetLastModifiedDate(TDateTime{kLongAgo});
    }
    // Done after the loop, which would otherwise overwrite it with the right hash.
    stale->SetAreaItemHashID("STALE");
    file->SetLastModifiedDate(TDateTime{kLongAgo});
    App().SaveAnchor();
    // Kept as text, so even a rewritten but equal looking history stage would be noticed.
    const QString shopHistory = shop->History().GetValueOrDefault();
    const TDateTime before = TDateTime::Now();

    App().RehashFiles();

    EXPECT_EQ(stale->AreaItemHashID(), MD5HashHelpers::CalculateItemHash(*stale));
    // The change goes up one line: the item, its area and the file.
    for (const double changed : {stale->LastModifiedDate().days, hall->LastModifiedDate().days, file->LastModifiedDate().days})
        EXPECT_GE(changed, before.days);
    // The pump lies in the same area as the stale lamp and still keeps its date: stamping an area
    // does not stamp the other items in it.
    for (const double kept : {current->LastModifiedDate().days, elsewhere->LastModifiedDate().days, shop->LastModifiedDate().days})
        EXPECT_EQ(kept, kLongAgo);
    EXPECT_EQ(shop->History().GetValueOrDefault(), shopHistory);
    // Exactly one stage, so the area was entered in the history once.
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(hall->History().GetValueOrDefault())->stages.size(), 1u);
    const rtti::Object* changed[] = {stale.get(), hall.get(), file.get()};
    for (const rtti::Object* object : changed)
        EXPECT_FALSE(Objects().IsObjectChanged(*object));  // stored

    // Again: now every hash holds, and the store is not written at all.
    const TDateTime stamped = stale->LastModifiedDate();
    // The connection that the rehash itself writes through, because the counter belongs to a
    // connection.
    SQLite::Database& store = LocalDB->dbConnection().Database();
    // SQLite counts every row that is inserted, updated or deleted, even when an update writes the
    // same values. An equal count after the second rehash therefore proves that nothing was
    // written.
    const int changesBefore = store.getTotalChanges();
    App().RehashFiles();
    EXPECT_EQ(store.getTotalChanges(), changesBefore);
    EXPECT_EQ(stale->LastModifiedDate(), stamped);
}

// A new item can vanish without trace, but one the service already knows has to stay as a deleted
// record so that the deletion can be passed on.
TEST_F(Saving, RemovingItemsDropsWhatWasNeverSentAndMarksTheRestDeleted)
{
    auto file = NewFile();
    auto area = NewArea(file);
    auto fresh = NewItem(area, "Fresh", true);
    auto known = NewItem(area, "Known", false, 3);
    App().SaveAnchor();
    // The count adds up the quantities and not the records: 1 for the first item and 3 for the
    // second.
    EXPECT_EQ(App().GetAreaItemCount(*file), 4);

    App().RemoveAreaItem(file, fresh);
    // The new item has left both the area's list and, as checked next, the store.
    EXPECT_EQ(area->AreaItems().Count(), 1);
    EXPECT_EQ(Objects().Count(TIBF_AreaItem::StaticClassInfo()), 1);

    App().RemoveAreaItem(file, known);
    // Still one: the known item stays in the list, so code that walks the list has to look at the
    // state.
    EXPECT_EQ(area->AreaItems().Count(), 1);
    // Read after the removal, since the deletion is written into the history text.
    const auto history = HistoryOf(*known);
    EXPECT_EQ(history->itemState, ObjectState::iosDeleted);
    ASSERT_EQ(history->stages.size(), 1u);
    EXPECT_EQ(history->stages[0]->state, JSONModel_AreaItemHistoryItemState::hisDeleted);
    EXPECT_TRUE(history->stages[0]->isDeleted);
    EXPECT_EQ(history->stages[0]->userID, "U-7");
    // Deleted items no longer count, although the record with its quantity of 3 is still in the
    // area.
    EXPECT_EQ(App().GetAreaItemCount(*file), 0);
    EXPECT_FALSE(Objects().IsObjectChanged(*known));  // the deletion is stored

    // Empties the object manager so that the next query reads the database and not the objects
    // still in memory.
    LocalDB->ClearObjectManager();
    const auto stored = Objects().FindAll<TIBF_AreaItem>();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(HistoryOf(*stored[0])->itemState, ObjectState::iosDeleted);
}

TEST_F(Saving, RemovingAnAreaTakesItsLinksOutOfEveryDrawing)
{
    auto file = NewFile();
    auto kept = NewArea(file);
    // Drawings refer to areas by this ID, so both areas need one before the links are written.
    kept->SetCompareID(QUuid::createUuid());
    auto doomed = NewArea(file);
    doomed->SetCompareID(QUuid::createUuid());
    NewItem(doomed, "Lamp");
    const QString keptID = CompareIDText(*kept);
    const QString doomedID = CompareIDText(*doomed);
    // Has a link to the area that stays and an extra value x, to show later that a drawing without
    // a removed link comes through whole.
    const QString otherDrawing = QStringLiteral("{\"name\":\"Floor 2\",\"areaLinks\":[{\"areaCompareID\":\"%1\",\"x\":1.5}]}").arg(keptID);
    // Floor 1 links both areas, the doomed one first. The three values are filled in by a single
    // arg call, so text inside an inserted value is not taken for a placeholder.
    file->SetFileDrawings(QStringLiteral("{\"drawings\":[{\"name\":\"Floor 1\",\"areaLinks\":[{\"areaCompareID\":\"%1\"},"
                                         "{\"areaCompareID\":\"%2\"}]},%3]}")
                              .arg(doomedID, keptID, otherDrawing));
    App().SaveAnchor();
    EXPECT_EQ(App().GetAreaCount(*file), 2);

    App().RemoveArea(file, doomed);

    const auto drawings = QJsonDocument::fromJson(file->FileDrawings().Value().toUtf8()).object();
    const auto first = drawings["drawings"].toArray()[0].toObject()["areaLinks"].toArray();
    // Of the two links on Floor 1 the one to the removed area is gone, and the check below makes
    // sure it was the right one.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject()["areaCompareID"].toString(), keptID);
    // Compared as parsed JSON, so the order of keys and the spacing do not matter but a lost x
    // would.
    EXPECT_EQ(drawings["drawings"].toArray()[1].toObject(), QJsonDocument::fromJson(otherDrawing.toUtf8()).object());
    EXPECT_EQ(file->Areas().Count(), 2);  // soft: kept with state deleted
    EXPECT_FALSE(IsAreaNotDeleted(*doomed));
    EXPECT_EQ(App().GetAreaCount(*file), 1);
    // The lamp was not removed by itself; lying in a deleted area is enough to keep it out of the
    // count.
    EXPECT_EQ(App().GetAreaItemCount(*file), 0);

    // An area that was never sent, holding an item that was never sent: here the removal deletes
    // for good.
    auto fresh = NewArea(file, true);
    NewItem(fresh, "New lamp", true);
    App().SaveAnchor();
    App().RemoveArea(file, fresh);
    // Back to two: the new area has left the list, while the one marked deleted stays.
    EXPECT_EQ(file->Areas().Count(), 2);
    EXPECT_EQ(Objects().Count(TIBF_Area::StaticClassInfo()), 2);
    // The lamp of the deleted area is the one left. The new lamp went together with its area.
    EXPECT_EQ(Objects().Count(TIBF_AreaItem::StaticClassInfo()), 1);
}

TEST_F(Saving, RemovingAFileDropsItsStateFromTheSettingsRow)
{
    auto file = NewFile();
    NewItem(NewArea(file), "Lamp");
    App().SaveAnchor();
    // Creates the state the file does not have yet. It needs the second save below to get into the
    // store.
    ASSERT_TRUE(GetOrCreateFileState(*file));
    App().SaveAnchor();
    ASSERT_EQ(Objects().Count(TFOFileState::StaticClassInfo()), 1);

    // Unlike areas and items, the file is really deleted along with everything under it, not
    // marked.
    App().RemoveFile(file);

    // The lookup has to come back empty and not with a state whose file is gone.
    EXPECT_FALSE(GetFileState(*file));
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 0);
    EXPECT_EQ(Objects().Count(TIBF_File::StaticClassInfo()), 0);
    EXPECT_EQ(Objects().Count(TIBF_AreaItem::StaticClassInfo()), 0);
    EXPECT_EQ(Objects().Count(TFOFileState::StaticClassInfo()), 0);
    // Reads the settings row anew, so a reference to the deleted state left in the database would
    // show up here.
    LocalDB->ClearObjectManager();
    EXPECT_TRUE(Objects().FindFirst<TFOSettings>()->FileStates().IsEmpty());
}

// Two files the service sent with one client record: deleting the file the record names as its own
// leaves the record with the other file.
TEST_F(Saving, RemovingAFileLeavesTheClientRecordItSharesWithTheOtherFile)
{
    // This file is removed although the client record names it as its owner, which is the case
    // where deleting a file could take the shared record along.
    auto removed = NewFile();
    auto kept = NewFile();
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    client->SetCompany(QStringLiteral("Harbor Bakery"));
    removed->SetClientInfo(client);
    kept->SetClientInfo(client);
    // The record points to one file, while two files point to the record.
    client->Set_File(removed);
    App().SaveAnchor();

    App().RemoveFile(removed);

    // From here on the objects come from the database, so the checks cover what was really stored.
    LocalDB->ClearObjectManager();
    const auto files = Objects().FindAll<TIBF_File>();
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(files[0]->ClientInfo());
    EXPECT_EQ(files[0]->ClientInfo()->Company(), "Harbor Bakery");
    // The record was handed over: it now names the remaining file, and does not keep a link to the
    // deleted one.
    EXPECT_EQ(files[0]->ClientInfo()->_File()->ID(), kept->ID());
}

// A switch that controls lamps: a mapping whose class is a control.
struct SwitchDefinitions final : IClassMappingDefinitions {
    // Builds one Lighting module with a single mapping, Switch, marked as a control. That mark is
    // what makes an item of this class count as one that has controlled items.
    SwitchDefinitions()
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule("Lighting");
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier("Switch");
        definition->SetIsControl(true);
        module->ClassMappings().Add(definition);
        modules.push_back(module);
    }
    // This test needs no value lists, so none are given.
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return {}; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
    // Owns the module for as long as the definitions exist; callers get copies of the pointers.
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
};

TEST_F(Saving, ControlLinksToARemovedItemOrAreaGoFromTheControlAndTheStore)
{
    // Lives on this test's stack and is installed by address, so it has to be taken out again
    // before the test ends.
    SwitchDefinitions definitions;
    InstallClassMappingDefinitions(&definitions);
    // The mappings are read from the installed definitions at this point; installing alone does
    // not refresh them.
    AreaItemClassMappings().Initialize();
    auto file = NewFile();
    auto hall = NewArea(file);
    auto office = NewArea(file);
    auto control = NewItem(hall, "Switch");
    // Sets the class that the mapping above marks as a control. The name passed to NewItem does
    // not decide that.
    control->SetClassIdentifier("Switch");
    auto hallLamp = NewItem(hall, "Hall lamp");
    auto officeLamp = NewItem(office, "Office lamp");
    auto otherLamp = NewItem(hall, "Other lamp");
    App().SaveAnchor();  // the store gives the items their ids
    for (const auto& lamp : {hallLamp, officeLamp, otherLamp}) {
        auto link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
        link->SetID(QUuid::createUuid());
        // The link holds the lamp's ID and not a pointer to it. Nothing clears it by itself when
        // the lamp goes, so the removal has to look for such links.
        link->SetAreaItemLinkID(lamp->ID());
        // Set from the link's side as well as by adding it to the control's list.
        link->SetControl(control);
        control->ControlledItems().Add(link);
    }
    App().SaveAnchor();
    ASSERT_EQ(Objects().Count(TIBF_ControlAreaItem::StaticClassInfo()), 3);

    // Lamp and control lie in the same area here, and three links become two.
    App().RemoveAreaItem(file, hallLamp);
    EXPECT_EQ(control->ControlledItems().Count(), 2);
    // The office lamp is removed along with its area, while the control is in the hall: the search
    // for links has to cover the whole file, not just the removed area.
    App().RemoveArea(file, office);
    ASSERT_EQ(control->ControlledItems().Count(), 1);
    EXPECT_EQ(control->ControlledItems().At(0)->AreaItemLinkID(), otherLamp->ID());
    // The links are deleted from the store too, and the one to the lamp that was left alone is
    // still there.
    EXPECT_EQ(Objects().Count(TIBF_ControlAreaItem::StaticClassInfo()), 1);

    // Takes the definitions out before they are destroyed and reads the mappings again, so later
    // tests see neither the switch nor a dangling pointer.
    InstallClassMappingDefinitions(nullptr);
    AreaItemClassMappings().Initialize();
}

}
