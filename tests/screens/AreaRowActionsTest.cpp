// The actions of an area list's rows over the rows the engine makes: the More menu of each kind,
// counts that move their targets, the installed box (never showing a mark it could not store),
// the Replace marking, removals, and what the installation-time and schedule dialogs read and write.
#include "RowDialogsFixture.h"

#include "components/FOListItemObjects.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/inventory/SubControllerControlledItemsRecommended.h"

namespace {

using K = TFlattenedAreaItemsAndOptionsType;
using L = TInventoryLayout;
using C = TAreaRowCommand;

// Adds one helper to the shared fixture. The tests build a file with AddFile, put recommendations
// on it, look up the engine's row by area and title, run one row action and then check the model
// objects behind it.
class AreaRowActions : public RowDialogsFixture {
protected:
    // Builds the entries with a callback that does nothing, because only their texts and order
    // matter here; no entry is clicked.
    QStringList MenuTitles(const TAreaRow& row, TAreaRowMenuContext context)
    {
        QStringList titles;
        for (const TMoreMenuEntry& entry : AreaRowMenuEntries(row, context, [](C) {}))
            titles << entry.title;
        return titles;
    }
};

TEST_F(AreaRowActions, EachRowKindGetsItsMenu)
{
    AddFile();
    RecommendForTroffers();
    // An added item exchanges nothing, so it has no existing item to share a row with. Its target
    // count in area 1 gives it a row of its own.
    const QString sensor = engine->AppendAddItem(ItemText(QStringLiteral("Timer Upgrade")), measure);
    engine->AppendAreaTargetCount(sensor, measure, AreaID(1), 1);
    // A control with a recommendation of its own shows "Controlled Items..." twice.
    const QString smart = engine->AppendExchangeItem(QStringLiteral("HASH-TIMER"), ItemText(QStringLiteral("Smart Timer")), measure);
    // The target ties the exchange to area 1, where the Wall Timer's row then shows it as that
    // row's recommendation.
    engine->AppendAreaTargetCount(smart, measure, AreaID(1), 1);

    // The whole list is compared, so order counts too. The entries up to the arrow line act on the
    // existing item, those after it on the recommendation that replaces it.
    EXPECT_EQ(MenuTitles(RowNamed(1, QStringLiteral("LED Troffer")), {L::Installer, false, false}),
              (QStringList{"LED Troffer", "Change Operating Schedule", "Item Info", "Remove", "Photos...", "Change Installation Time",
                           "--> LED Panel", "Recommended Info", "Change Recommended Operating Schedule", "Remove Recommendation",
                           "Add Associated Recommendation"}));
    // The first "Controlled Items..." belongs to the existing timer, the second to the Smart Timer
    // below the arrow line. Two entries with the same title must therefore run different commands.
    EXPECT_EQ(MenuTitles(RowNamed(1, QStringLiteral("Wall Timer")), {L::AssessmentWithRecommendations, true, false}),
              (QStringList{"Wall Timer", "Item Info", "Remove", "Photos...", "Controlled Items...", "--> Smart Timer",
                           "Recommended Info", "Remove Recommendation", "Add Associated Recommendation", "Controlled Items..."}));
    // The driver accompanies the panel and has no existing item of its own, so its menu is a
    // single block without an arrow line.
    EXPECT_EQ(MenuTitles(RowNamed(1, QStringLiteral("Driver")), {L::Assessment, false, false}),
              (QStringList{"Driver", "Recommended Info", "Change Operating Schedule", "Remove"}));
    EXPECT_EQ(MenuTitles(RowNamed(1, QStringLiteral("Timer Upgrade")), {L::Assessment, true, false}),
              (QStringList{"Timer Upgrade", "Recommended Info", "Remove"}));
    // Installation time: with a recommendation in the Installer layout, without one without measures.
    EXPECT_FALSE(MenuTitles(RowNamed(2, QStringLiteral("CFL Fixture")), {L::Installer, false, false}).contains("Change Installation Time"));
    EXPECT_TRUE(MenuTitles(RowNamed(2, QStringLiteral("CFL Fixture")), {L::InstallerWithoutMeasures, false, false})
                    .contains("Change Installation Time"));

    std::vector<C> ran;
    // Clicks the entries in menu order and collects their commands. An entry may have no click
    // event, as a title line does, so the event is tested before it is called.
    for (const TMoreMenuEntry& entry : AreaRowMenuEntries(RowNamed(1, QStringLiteral("Driver")), {}, [&](C c) { ran.push_back(c); }))
        if (entry.clickEvent)
            entry.clickEvent();
    // Three commands for the three entries listed under the title "Driver" above. They are the
    // associated variants, so the panel's own recommendation is not what they act on.
    EXPECT_EQ(ran, (std::vector{C::ShowAssociatedRecommendationInfo, C::ChangeAssociatedOperatingSchedule, C::RemoveAssociatedRecommended}));
}

TEST_F(AreaRowActions, ACountChangeMovesTheTargetsThatFollowedIt)
{
    AddFile();
    RecommendForTroffers();
    const QString tube = engine->AppendExchangeItem(QStringLiteral("HASH-TROFFER"), ItemText(QStringLiteral("LED Tube")), measure);
    // The troffer's count is 2, so a target of 3 no longer matches it and must stay behind when
    // the count changes.
    engine->AppendAreaTargetCount(tube, measure, AreaID(1), 3);  // set apart from the item's count
    const TAreaRow& row = RowNamed(1, QStringLiteral("LED Troffer"));
    EXPECT_EQ(AreaRowStartCount(row), 2);
    // Going from 2 to 4 moves the targets that stood at 2, which are the panel and its driver. The
    // tube at 3 keeps its value.
    EXPECT_TRUE(CountChanged(*engine, row, QStringLiteral("4")));
    EXPECT_EQ(troffer->ItemCount().GetValueOrDefault(), 4);
    EXPECT_EQ(TargetOf(panel)->count, 4);
    EXPECT_EQ(TargetOf(driver)->count, 4);
    EXPECT_EQ(TargetOf(tube)->count, 3);
    // The change must also be recorded in the item's history, under the stage the file is in now.
    const auto history = JSONModel_AreaItemHistoryItems::FromString(troffer->History().GetValueOrDefault());
    EXPECT_FALSE(history->GetEnsuredStage(App().GetLastFileStageID())->propertyChangeItems.empty());
    EXPECT_TRUE(IsModified());

    // An accompanying row moves only its own target; text that is not a number counts as 1.
    EXPECT_TRUE(CountChanged(*engine, RowNamed(1, QStringLiteral("Driver")), QStringLiteral("x")));
    // "x" is read as 1, and the 4 set through the troffer's row stays on the panel: an
    // accompanying row passes nothing on to its neighbours.
    EXPECT_EQ(TargetOf(driver)->count, 1);
    EXPECT_EQ(TargetOf(panel)->count, 4);
    // The driver's target already stands at 1, so the same number again is no change and the call
    // returns false.
    EXPECT_FALSE(CountChanged(*engine, RowNamed(1, QStringLiteral("Driver")), QStringLiteral("1")));
}

TEST_F(AreaRowActions, TheInstalledBoxCyclesThroughStoredStatesOnly)
{
    // Three taps in an inspection file: inspected, failed, not inspected.
    AddFile(FT::VerificationDataNoTransformations);
    const TAreaRow& cflRow = RowNamed(2, QStringLiteral("CFL Fixture"));
    // Parses the item's history anew at each call, so the test sees the state written to the item
    // and not the number the toggle returned.
    const auto stateOf = [&] {
        return JSONModel_AreaItemHistoryItems::FromString(cfl->History().GetValueOrDefault())
            ->GetEnsuredStage(App().GetLastFileStageID())
            ->state;
    };
    using S = JSONModel_AreaItemHistoryItemState;
    // The toggle is given the current mark and returns the next, so the result is fed back in: 0
    // gives 1, 1 gives 2 and 2 gives 0.
    int mark = 0;
    for (const S expected : {S::hisInspected, S::hisInspectFailed, S::hisNotInspected}) {
        const auto stored = InstalledToggled(*engine, cflRow, L::InstallerWithoutMeasures, file->FileType(), mark);
        // An empty result means no mark was stored. The assertion has to stop the test here, since
        // the next line dereferences the value.
        ASSERT_TRUE(stored.has_value());
        mark = *stored;
        EXPECT_EQ(stateOf(), expected);
    }
    EXPECT_EQ(mark, 0);
    EXPECT_TRUE(IsModified());

    // A forced-installer accepted file has no install states for items: the box does not apply.
    AddFile(FT::AcceptedProposalData, true);
    // The row is looked up again because AddFile has built another file; cflRow belongs to the one
    // before it.
    const TAreaRow& accepted = RowNamed(2, QStringLiteral("CFL Fixture"));
    EXPECT_FALSE(InstalledBoxApplies(accepted, L::InstallerWithoutMeasures, file->FileType()));
    // Toggling where the box does not apply returns an empty result and leaves the file
    // unmodified, so a caller has no new mark to draw.
    EXPECT_FALSE(InstalledToggled(*engine, accepted, L::InstallerWithoutMeasures, file->FileType(), 0));
    EXPECT_FALSE(IsModified());
}

TEST_F(AreaRowActions, TheInstalledBoxMarksTheTargetAndStaysWithoutOne)
{
    AddFile(FT::InstallationData);
    RecommendForTroffers();
    const TAreaRow& row = RowNamed(1, QStringLiteral("LED Troffer"));
    ASSERT_TRUE(InstalledBoxApplies(row, L::Installer, file->FileType()));
    // The result is an optional compared with a number, so an empty one fails the check as well.
    EXPECT_EQ(InstalledToggled(*engine, row, L::Installer, file->FileType(), 0), 1);
    EXPECT_EQ(TargetOf(panel)->availableIndicator, 1);
    // The first mark also stamps the target with a time, kept as text. It must be in a form that
    // the date reader accepts.
    const QString time = TargetOf(panel)->installationDateTime;
    EXPECT_TRUE(InstallationDateTimeFromText(time).has_value()) << time.toStdString();
    EXPECT_EQ(InstalledToggled(*engine, row, L::Installer, file->FileType(), 1), 2);
    // The third tap clears the mark back to 0 but leaves the time in place, so an empty time
    // cannot be used to tell whether a target is unmarked.
    EXPECT_EQ(InstalledToggled(*engine, row, L::Installer, file->FileType(), 2), 0);
    EXPECT_EQ(TargetOf(panel)->availableIndicator, 0);
    EXPECT_FALSE(TargetOf(panel)->installationDateTime.isEmpty());  // the time is kept
    EXPECT_EQ(InstalledGlyph(1), QStringLiteral("U"));
    EXPECT_EQ(InstalledGlyph(2), QStringLiteral("%"));

    // The panel's target moved to another area: the kitchen row keeps its box as it was.
    TargetOf(panel)->areaCompareID = AreaID(2);
    // The target is matched by area as well as by transformation. With none left in the row's area
    // there is nowhere to store a mark, and the result is empty instead of 1.
    EXPECT_FALSE(InstalledToggled(*engine, row, L::Installer, file->FileType(), 0).has_value());
}

TEST_F(AreaRowActions, ReplaceMarksOneRowAtATime)
{
    AddFile();
    const TAreaRow& troffers = RowNamed(1, QStringLiteral("LED Troffer"));
    const TAreaRow& timers = RowNamed(1, QStringLiteral("Wall Timer"));
    std::map<int, bool> looks;
    // Keeps the last look reported for a row index, so a row that was marked and then cleared ends
    // up as false instead of being absent.
    const auto setLook = [&](int row, bool marked) { looks[row] = marked; };
    TReplaceMarking marking;
    // The returned flag says whether recommending is on after the tap. It is handed to the next
    // call, while the marking object carries the chosen item and row index between taps.
    bool recommend = ReplaceTapped(marking, false, 0, troffers, false, setLook);
    EXPECT_TRUE(recommend);
    EXPECT_EQ(marking.areaItemExisting, troffer);
    recommend = ReplaceTapped(marking, recommend, 1, timers, false, setLook);
    EXPECT_TRUE(recommend);
    // Row 0 was marked by the first tap and cleared by the second, which marked row 1. The caller
    // needs no clearing step of its own.
    EXPECT_EQ(looks, (std::map<int, bool>{{0, false}, {1, true}}));
    EXPECT_EQ(marking.areaItemExisting, timer);
    // This time the row is passed as already marked, so the tap drops the marking: the flag turns
    // false, the look is cleared and the selected index returns to -1.
    recommend = ReplaceTapped(marking, recommend, 1, timers, true, setLook);
    EXPECT_FALSE(recommend);
    EXPECT_FALSE(looks[1]);
    EXPECT_EQ(marking.lvIndexSelected, -1);
    EXPECT_TRUE(IsReplaceMarked(*ReplaceButtonLook(true)));
    EXPECT_EQ(ReplaceButtonLook(true)->BackgroundGlyphColor, 0xFFBF4343u);
}

TEST_F(AreaRowActions, RemovingRowsAsksAndRemovesWhatTheRowStandsFor)
{
    AddFile();
    RecommendForTroffers();
    // No: nothing goes, the menu is still told.
    std::vector<bool> answers;
    // Answers are queued before the removal, because the question is asked and answered inside the
    // call.
    messages.answers = {false};
    RemoveAreaRow(*engine, file, RowNamed(1, QStringLiteral("LED Troffer")), TAreaRowRemoval::Recommendation,
                  [&](bool removed) { answers.push_back(removed); });
    EXPECT_EQ(messages.questions, QStringList{"Do you want to delete this Recommendation?"});
    // No is the default answer, so confirming without choosing deletes nothing.
    EXPECT_EQ(messages.defaultOf["Do you want to delete this Recommendation?"], TDefaultAnswer::No);
    EXPECT_NE(engine->GetTransformation(measure, panel), nullptr);

    // The accompanying item alone, then the recommendation with its measure.
    messages.answers = {true, true};
    RemoveAreaRow(*engine, file, RowNamed(1, QStringLiteral("Driver")), TAreaRowRemoval::AssociatedRecommendation,
                  [&](bool removed) { answers.push_back(removed); });
    // Removing the accompanying driver leaves the panel it came with, and so the measure, in
    // place.
    EXPECT_EQ(engine->GetTransformation(measure, driver), nullptr);
    EXPECT_NE(engine->GetTransformation(measure, panel), nullptr);
    RemoveAreaRow(*engine, file, RowNamed(1, QStringLiteral("LED Troffer")), TAreaRowRemoval::Recommendation,
                  [&](bool removed) { answers.push_back(removed); });
    // The panel was the last recommendation in the measure, so the now empty measure goes with it.
    EXPECT_EQ(engine->GetMeasure(measure), nullptr);
    // The callback runs after a refusal too, with false, so the menu can react to either answer.
    EXPECT_EQ(answers, (std::vector{false, true, true}));

    messages.answers = {true};
    // The callback is optional; null is passed here and the removal still takes place.
    RemoveAreaRow(*engine, file, RowNamed(2, QStringLiteral("CFL Fixture")), TAreaRowRemoval::Item, nullptr);
    EXPECT_EQ(messages.questions.last(), QStringLiteral("Do you want to delete this Item?"));
    EXPECT_EQ(messages.defaultOf["Do you want to delete this Item?"], TDefaultAnswer::No);
    // Either outcome counts as removed: the item has left the area's list, or it is still there
    // but flagged as deleted.
    EXPECT_TRUE(office->AreaItems().ToVector().empty() || IsAreaItemDeleted(*cfl));
}

// A measure copied from the library may carry a template that names no items (an exchange of
// "Lamp" without a hash): it changes nothing, so removing the measure's one recommendation takes the
// measure with it, out of the file.
TEST_F(AreaRowActions, RemovingTheLastRecommendationTakesAMeasureThatHoldsOnlyTemplatesBeside)
{
    AddFile();
    RecommendForTroffers();
    auto lamps = std::make_unique<TransformationV1>();
    lamps->id = QStringLiteral("{7E3D0000-0000-0000-0000-000000000001}");
    lamps->operation = QStringLiteral("exchange");
    lamps->filter = std::make_unique<Filter>();
    // The filter gets a class and no hash, which is what makes this exchange a template that
    // matches no particular item.
    lamps->filter->classIdentifier = QStringLiteral("Lamp");
    lamps->actionV1 = std::make_unique<TransformationActionV1>();
    lamps->actionV1->jsonObject = ItemText(QStringLiteral("LED Lamp"));
    engine->GetMeasure(measure)->transformations.push_back(std::move(lamps));
    // Writes the template into the file and saves it, so the removal below starts from a stored
    // measure with both kinds of transformation.
    engine->UpdateFile();
    App().SaveAnchor();

    messages.answers = {true};
    RemoveAreaRow(*engine, file, RowNamed(1, QStringLiteral("LED Troffer")), TAreaRowRemoval::Recommendation, nullptr);
    EXPECT_EQ(engine->GetMeasure(measure), nullptr);
    // A second engine reads the measures back from the file. The first one could have dropped the
    // measure from memory without writing that down.
    TMeasuresEngine stored;
    stored.SetFile(file);
    EXPECT_TRUE(stored.GetMeasures().items.empty());
}

TEST_F(AreaRowActions, InstallationTimeIsReadAndWrittenWhereTheMarkingKeepsIt)
{
    AddFile(FT::InstallationData);
    RecommendForTroffers();
    const TDateTime chosen = TDateTime::FromQDateTime(QDateTime(QDate(2021, 10, 19), QTime(14, 5)));
    const TAreaRow& row = RowNamed(1, QStringLiteral("LED Troffer"));
    // Zero days means that the target exists but has no time yet. That differs from the empty
    // result further down, where there is no target at all.
    EXPECT_EQ(RowInstallationDateTime(*engine, row, TInstallMarking::TargetBased)->days, 0);
    ASSERT_TRUE(StoreRowInstallationDateTime(*engine, row, TInstallMarking::TargetBased, chosen));
    EXPECT_EQ(TargetOf(panel)->installationDateTime, QStringLiteral("2021-10-19 14:05:00.000"));
    // Reloads the file object from the store, so a change held only in memory would not show up in
    // the text checked next.
    fixture.Objects().Refresh(file);
    EXPECT_TRUE(file->FileMeasures().GetValueOrDefault().contains(QStringLiteral("2021-10-19 14:05:00.000")))
        << "stored at once";
    // The time has gone through text and back, so the day fraction may differ in its last digits.
    // A tolerance of 1e-9 days is about 0.09 milliseconds, far below the millisecond the text
    // keeps.
    EXPECT_NEAR(RowInstallationDateTime(*engine, row, TInstallMarking::TargetBased)->days, chosen.days, 1e-9);
    // A plain item has no target to carry it.
    EXPECT_FALSE(RowInstallationDateTime(*engine, RowNamed(2, QStringLiteral("CFL Fixture")), TInstallMarking::TargetBased));

    // History-based: the item's stage entry, created when missing.
    AddFile(FT::InstallationDataNoTransformations);
    const TAreaRow& plain = RowNamed(2, QStringLiteral("CFL Fixture"));
    EXPECT_EQ(RowInstallationDateTime(*engine, plain, TInstallMarking::HistoryBased)->days, 0);
    ASSERT_TRUE(StoreRowInstallationDateTime(*engine, plain, TInstallMarking::HistoryBased, chosen));
    // Here the time is the lastChanged value of the current stage in the item's history, not a
    // field of a target.
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(cfl->History().GetValueOrDefault())
                  ->GetEnsuredStage(App().GetLastFileStageID())
                  ->lastChanged.days,
              chosen.days);
    EXPECT_TRUE(IsModified());
}

TEST_F(AreaRowActions, ARecommendationSetBackToTheItemsHoursFollowsTheItemAgain)
{
    AddFile();
    // Set before the recommendation is made, so that the item has peak hours besides its yearly
    // ones and both values can be compared.
    troffer->SetOperating_ScheduleInPeak(NDouble(1000));
    RecommendForTroffers();
    const TAreaRow& row = RowNamed(1, QStringLiteral("LED Troffer"));
    // Nothing has been set on the recommendation yet, so the dialog starts from the item's own
    // hours: 4000 a year, 1000 of them at peak.
    const TRowHours start = RowScheduleStart(*engine, *file, row, TScheduleOf::Recommendation);
    EXPECT_EQ(start.hours, 4000);
    EXPECT_EQ(start.peak, 1000);
    // 8760 differs from the item's 4000, so the target is flagged as having a schedule of its own,
    // even though the peak hours are equal.
    StoreRowSchedule(*engine, *file, row, TScheduleOf::Recommendation, {8760, 1000});
    EXPECT_TRUE(TargetOf(panel)->isOperatingScheduleChanged);
    fixture.Objects().Refresh(file);
    EXPECT_TRUE(file->FileMeasures().GetValueOrDefault().contains(QStringLiteral("8760"))) << "stored at once";
    EXPECT_EQ(RowScheduleStart(*engine, *file, RowNamed(1, QStringLiteral("LED Troffer")), TScheduleOf::Recommendation).hours, 8760);
    // Both values equal the item's again, which clears the flag: the recommendation goes back to
    // following the item instead of keeping a copy of the same numbers.
    StoreRowSchedule(*engine, *file, RowNamed(1, QStringLiteral("LED Troffer")), TScheduleOf::Recommendation, {4000, 1000});
    EXPECT_FALSE(TargetOf(panel)->isOperatingScheduleChanged);

    // With the Item choice the same call writes to the existing item's own two fields, not to the
    // recommendation's target.
    StoreRowSchedule(*engine, *file, RowNamed(1, QStringLiteral("LED Troffer")), TScheduleOf::Item, {3000, 500});
    EXPECT_EQ(troffer->Operating_Schedule().GetValueOrDefault(), 3000);
    EXPECT_EQ(troffer->Operating_ScheduleInPeak().GetValueOrDefault(), 500);
}

TEST_F(AreaRowActions, TheRecommendedControlDialogGetsTheRowsIds)
{
    AddFile();
    RecommendForTroffers();
    TSubControllerControlledItemsRecommendedDTO dto;
    // The driver's row stands for a recommendation itself, so the name and the transformation are
    // its own, with the measure and area name it belongs to.
    FillControlledItemsRecommended(dto, *engine, file, RowNamed(1, QStringLiteral("Driver")));
    EXPECT_EQ(dto.controlname, QStringLiteral("Driver"));
    EXPECT_EQ(dto.controlTransformationID, driver);
    EXPECT_EQ(dto.controlMeasureID, measure);
    EXPECT_EQ(dto.controlAreaName, QStringLiteral("Kitchen"));
    // The same dto is filled a second time, so values left from the driver must be overwritten. A
    // row with an existing item yields its recommendation: the name is "LED Panel", not the row's
    // title "LED Troffer".
    FillControlledItemsRecommended(dto, *engine, file, RowNamed(1, QStringLiteral("LED Troffer")));
    EXPECT_EQ(dto.controlname, QStringLiteral("LED Panel"));
    EXPECT_EQ(dto.controlTransformationID, panel);
}

}
