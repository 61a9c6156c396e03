// The material list of an installation file, opened from the overview's side bar on real widgets:
// ticks and lost quantities stored and reopened, rows of one material kept together, a lost
// quantity that is no number refused, and the file marked modified only by a real change.
#include "CaseFileScreenFixture.h"
#include "support/WaitFor.h"

#include "app/CaseEdits.h"
#include "components/CorvaneButton.h"
#include "screens/casefile/SubControllerMaterialList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace {

using M = TSubControllerMaterialList;

class MaterialList : public CaseFileScreens {
protected:
    // An installation file whose last stage (2) brings a lamp twice and a ballast.
    std::shared_ptr<TIBF_File> AddInstallationFile(bool withMaterials = true)
    {
        auto file = AddFile(TEnumFileType::InstallationData);
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        JSONModel_FileConfigItem* last = config.GetEnsuredStage(2);
        if (withMaterials) {
            last->additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
            auto add = [&](const QString& name, double quantity, const QString& sku) {
                auto material = std::make_unique<JSONModel_AdditionalMaterial>();
                material->name = name;
                material->quantity = quantity;
                material->funit = QStringLiteral("pcs");
                material->binLocation = QStringLiteral("B4");
                material->sku = sku;
                material->location = QStringLiteral("Van");
                last->additionalMaterials->items.push_back(std::move(material));
            };
            add(QStringLiteral("LED Lamp"), 12, QStringLiteral("L-12"));
            add(QStringLiteral("Ballast"), 1.5, QStringLiteral("B-7"));
            add(QStringLiteral("LED Lamp"), 4, QStringLiteral("L-12"));
        }
        file->SetConfiguration(config.ToString());
        App().SaveAnchor();
        SetUnmodified(*file);
        return file;
    }
    void SetUnmodified(const TIBF_File& file)
    {
        GetFileState(file)->SetIsModified(false);
        fixture.Objects().SaveOrUpdate(App().StartupObject().Settings());
        fixture.Objects().Flush();
    }
    // Opens the file and taps the side bar's Material List button.
    M* OpenList(const std::shared_ptr<TIBF_File>& file)
    {
        if (Navigation().CurrentView() != V::CaseData || App().CurrentFile() != file)
            Open(file);
        Click(overview->SideBarCaseData1->btnMaterialList);
        return dynamic_cast<M*>(Overview().OpenDialog());
    }
    static QString CellText(M* list, int row, int column) { return list->sgItems->item(row, column)->text(); }
    static void Type(M* list, int row, int column, const QString& text) { list->sgItems->item(row, column)->setText(text); }
    // The lost materials of the file's last stage, as "name quantity reason".
    QStringList StoredLost(const TIBF_File& file)
    {
        const auto history = JSONModel_FileHistoryItems::FromString(file.History().GetValueOrDefault());
        QStringList lost;
        if (const auto* entry = history->GetLast(); entry && entry->lostMaterial)
            for (const auto& item : entry->lostMaterial->items)
                lost << QStringLiteral("%1 %2 %3").arg(item->name).arg(item->quantity).arg(item->reason);
        return lost;
    }
};

TEST_F(MaterialList, TicksAndLostQuantitiesAreStoredMarkTheFileAndOpenAgainAsLeft)
{
    const auto file = AddInstallationFile();
    QPointer<M> list = OpenList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->view->lblTitle->text(), "Material List for Harbor Bakery");
    EXPECT_FALSE(list->view->btnCancel->isVisible());
    ASSERT_EQ(list->sgItems->rowCount(), 3);
    EXPECT_EQ(QStringList({CellText(list, 1, M::scQty), CellText(list, 1, M::scUnit), CellText(list, 1, M::scName),
                           CellText(list, 1, M::scLoc), CellText(list, 1, M::scSKU), CellText(list, 1, M::scLocation)}),
              QStringList({"1.5", "pcs", "Ballast", "B4", "B-7", "Van"}));

    // Both rows of the lamp are one material: one tick, one lost entry.
    QTest::mouseClick(list->CheckBoxAt(0), Qt::LeftButton, {}, list->CheckBoxAt(0)->rect().center());
    EXPECT_TRUE(list->CheckBoxAt(2)->isChecked());
    Type(list, 2, M::scLostQty, QStringLiteral("1.7"));
    Type(list, 2, M::scLostReason, QStringLiteral("broken"));
    EXPECT_EQ(CellText(list, 0, M::scLostQty), "1.7");
    Click(list->view->btnDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
    EXPECT_TRUE(IsModified(*file));
    EXPECT_EQ(StoredLost(*file), QStringList{"LED Lamp 1.7 broken"});
    EXPECT_TRUE(GetFileState(*file)->InstallationCheckListState().GetValueOrDefault().contains(
        R"({"isChecked":true,"materialName":"LED Lamp"})"));

    // Reopened as left; clearing both lost cells removes the entry, unticking marks the file again.
    SetUnmodified(*file);
    Revisit();
    list = OpenList(file);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->CheckBoxAt(0)->isChecked());
    EXPECT_FALSE(list->CheckBoxAt(1)->isChecked());
    EXPECT_EQ(CellText(list, 0, M::scLostReason), "broken");
    Type(list, 0, M::scLostQty, QString());
    Type(list, 0, M::scLostReason, QString());
    Click(list->view->btnDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
    EXPECT_TRUE(StoredLost(*file).isEmpty());
    EXPECT_TRUE(IsModified(*file));
}

TEST_F(MaterialList, ALostQuantityThatIsNoNumberIsRefusedNamingTheMaterialAndNothingIsStored)
{
    const auto file = AddInstallationFile();
    const struct {
        const char* quantity;
        const char* reason;
    } refused[] = {{"1,7", "dropped"}, {"two", "dropped"}, {"", "reason without a quantity"}, {"1,700", ""}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.quantity);
        messages.messages.clear();
        QPointer<M> list = OpenList(file);
        ASSERT_TRUE(list);
        QTest::mouseClick(list->CheckBoxAt(1), Qt::LeftButton, {}, list->CheckBoxAt(1)->rect().center());
        Type(list, 1, M::scLostQty, QString::fromUtf8(c.quantity));
        Type(list, 1, M::scLostReason, QString::fromUtf8(c.reason));
        Click(list->view->btnDone);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].endsWith("Please correct the number for Ballast")) << messages.messages[0].toStdString();
        ASSERT_TRUE(list && !list->IsClosed());
        EXPECT_TRUE(list->view->btnDone->isEnabled());
        EXPECT_FALSE(IsModified(*file));
        EXPECT_TRUE(GetFileState(*file)->InstallationCheckListState().GetValueOrDefault().isEmpty());
        // Corrected, the same visit goes through.
        Type(list, 1, M::scLostQty, QStringLiteral("1"));
        Click(list->view->btnDone);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
        EXPECT_TRUE(IsModified(*file));
        // Undone for the next case.
        file->SetHistory(NString());
        GetFileState(*file)->SetInstallationCheckListState(NString());
        App().SaveAnchor();
        SetUnmodified(*file);
        Revisit();
    }
}

TEST_F(MaterialList, AVisitWithoutChangesAndAReadOnlyFileLeaveTheFileAsItWas)
{
    const auto file = AddInstallationFile();
    QPointer<M> list = OpenList(file);
    ASSERT_TRUE(list);
    QTest::mouseClick(list->CheckBoxAt(1), Qt::LeftButton, {}, list->CheckBoxAt(1)->rect().center());
    QTest::mouseClick(list->CheckBoxAt(1), Qt::LeftButton, {}, list->CheckBoxAt(1)->rect().center());
    const QString historyBefore = file->History().GetValueOrDefault();
    Click(list->view->btnDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
    EXPECT_FALSE(IsModified(*file));
    EXPECT_EQ(file->History().GetValueOrDefault(), historyBefore);

    // Done: shown, not changeable; a click beside the dialog does nothing.
    MarkFileAsDone(*file);
    list = OpenList(file);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->CheckBoxAt(0)->isEnabled());
    EXPECT_EQ(list->sgItems->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::mouseClick(list->background(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(list->IsClosed());
    messages.messages.clear();
    Click(list->view->btnDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
    EXPECT_TRUE(messages.messages.isEmpty()) << "a look closes quietly";
    EXPECT_TRUE(GetFileState(*file)->InstallationCheckListState().GetValueOrDefault().isEmpty());

    // A last stage without materials opens an empty list.
    UnmarkFileAsDone(*file);
    const auto bare = AddInstallationFile(false);
    list = OpenList(bare);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sgItems->rowCount(), 0);
    Click(list->view->btnDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list; }));
    EXPECT_FALSE(IsModified(*bare));
}

// Values another system wrote that cannot be read (a lost quantity "abc", a tick "yes") show as
// nothing lost and unticked: a visit that changes nothing leaves the file as it was, and a tick of
// another material stores that tick while both go back as they came.
TEST_F(MaterialList, UnreadableEntriesGoBackAsTheyCameUnlessChanged)
{
    const auto file = AddInstallationFile();
    const QString lostText = QStringLiteral(
        R"({"items":[{"id":"L1","name":"LED Lamp","quantity":"abc","reason":"dim"}]})");
    {
        JSONModel_FileHistoryItems history;
        history.GetEnsuredStage(2)->lostMaterial = jsonmodel::FromJson<JSONModel_LostMaterials>(lostText);
        file->SetHistory(history.ToString());
    }
    GetFileState(*file)->SetInstallationCheckListState(
        QStringLiteral(R"({"items":[{"isChecked":"yes","materialName":"Ballast"}]})"));
    App().SaveAnchor();
    SetUnmodified(*file);
    const QString historyBefore = file->History().GetValueOrDefault();

    QPointer<M> list = OpenList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(CellText(list, 0, M::scLostQty), "0");
    EXPECT_FALSE(list->CheckBoxAt(1)->isChecked());
    Click(list->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !list; }));
    EXPECT_FALSE(IsModified(*file)) << "a look changed nothing";
    EXPECT_EQ(file->History().GetValueOrDefault(), historyBefore);

    list = OpenList(file);
    ASSERT_TRUE(list);
    QTest::mouseClick(list->CheckBoxAt(0), Qt::LeftButton, {}, list->CheckBoxAt(0)->rect().center());
    Click(list->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !list; }));
    EXPECT_TRUE(IsModified(*file));
    const QString ticks = GetFileState(*file)->InstallationCheckListState().GetValueOrDefault();
    EXPECT_TRUE(ticks.contains(R"({"isChecked":"yes","materialName":"Ballast"})")) << ticks.toStdString();
    EXPECT_TRUE(ticks.contains(R"({"isChecked":true,"materialName":"LED Lamp"})")) << ticks.toStdString();
    EXPECT_TRUE(file->History().GetValueOrDefault().contains(R"("quantity":"abc")"))
        << file->History().GetValueOrDefault().toStdString();
}

// On a done file a tap on a tick or on a lost entry says why it stays as it is, each time; Done
// then closes without a word of its own, and nothing reaches the store.
TEST_F(MaterialList, OnADoneFileATryToChangeIsRefusedAndDoneClosesQuietly)
{
    const auto file = AddInstallationFile();
    MarkFileAsDone(*file);
    App().SaveAnchor();
    SetUnmodified(*file);
    const QString history = file->History().GetValueOrDefault();
    QPointer<M> list = OpenList(file);
    ASSERT_TRUE(list);
    QTableWidget& grid = *list->sgItems;
    const QString refusal = TCaseEdits::Refusal(file.get());
    messages.messages.clear();
    QTest::mouseClick(list->CheckBoxAt(1), Qt::LeftButton, {}, list->CheckBoxAt(1)->rect().center());
    EXPECT_EQ(messages.messages, QStringList{refusal}) << "the tick";
    EXPECT_FALSE(list->CheckBoxAt(1)->isChecked());
    for (const int column : {M::scLostQty, M::scLostReason}) {
        SCOPED_TRACE(column);
        messages.messages.clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(2, column)).center());
        EXPECT_EQ(messages.messages, QStringList{refusal});
    }
    // Looking at a material's own cells is no try to change it.
    messages.messages.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, M::scName)).center());
    EXPECT_TRUE(messages.messages.isEmpty());
    Click(list->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !list; }));
    EXPECT_TRUE(messages.messages.isEmpty()) << "Done said more";
    EXPECT_EQ(file->History().GetValueOrDefault(), history);
    EXPECT_TRUE(GetFileState(*file)->InstallationCheckListState().GetValueOrDefault().isEmpty());
    EXPECT_FALSE(IsModified(*file));
}

// On a done file the lost entries look as read-only as the ticks beside them: grey, and neither a
// tap nor typing gets into them; Done writes nothing and the file is not marked.
TEST_F(MaterialList, OnADoneFileTheLostEntriesAreDrawnGreyAndTakeNoTyping)
{
    const auto file = AddInstallationFile();
    MarkFileAsDone(*file);
    App().SaveAnchor();
    SetUnmodified(*file);
    const QString history = file->History().GetValueOrDefault();
    QPointer<M> list = OpenList(file);
    ASSERT_TRUE(list);
    QTableWidget& grid = *list->sgItems;
    const QImage look = grid.viewport()->grab().toImage();
    for (const int column : {M::scLostQty, M::scLostReason}) {
        SCOPED_TRACE(column);
        const QRect cell = grid.visualItemRect(grid.item(0, column));
        const QColor drawn = look.pixelColor(cell.center() * look.devicePixelRatio());
        EXPECT_LT(drawn.lightness(), 240) << "drawn " << drawn.name().toStdString();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(&grid, QStringLiteral("7"));
        EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr) << "an editor opened";
        EXPECT_EQ(CellText(list, 0, column), QString());
    }
    messages.messages.clear();
    Click(list->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !list; }));
    EXPECT_EQ(file->History().GetValueOrDefault(), history);
    EXPECT_FALSE(IsModified(*file));
}

}
