// The tiered cost screens on real widgets: New appends a band to the handed-over utility (empty
// edits give an unnamed band without numbers, Cancel adds nothing); View/Edit writes the band back
// and stores it as each field is completed and on leaving; a number that does not convert is refused
// with a message on both; a done file's band is only shown.
#include "ScheduleScreensFixture.h"

#include "app/CaseEdits.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/schedules/NewTieredCost.h"
#include "screens/schedules/ViewEditTieredCost.h"
#include "shell/ToolHeaders.h"

namespace {

class TieredCostScreens : public ScheduleScreens {
protected:
    TieredCostScreens()
    {
        newBand = std::make_unique<TNewTieredCost>();
        viewEdit = std::make_unique<TViewEditTieredCost>();
        Navigation().InitializeControllers();
        OpenFile();
        utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetName(QStringLiteral("City Power"));
        utility->Set_File(file);
        file->Utilities().Add(utility);
        App().SaveAnchor();
        ClearModifiedMark();
        App().currentUtility = utility;
    }

    void EnterNew()
    {
        ASSERT_TRUE(Navigation().PresentView(V::NewTieredCost));
    }
    void Create(const QString& name, const QString& maxUnits, const QString& cost)
    {
        newBand->edtName->setText(name);
        newBand->edtMaxUnits->setText(maxUnits);
        newBand->edtCostPerUnit->setText(cost);
        QTest::mouseClick(newBand->btnContinue, Qt::LeftButton);
    }
    std::shared_ptr<TIBF_TieredCost> StoredBand(int index)
    {
        fixture.Objects().Clear();
        App().StartupObject().CheckAnchorObject();
        return Anchor()->TransferFiles().At(0)->Utilities().At(0)->TieredCosts().At(index);
    }

    std::unique_ptr<TNewTieredCost> newBand;
    std::unique_ptr<TViewEditTieredCost> viewEdit;
    std::shared_ptr<TIBF_Utility> utility;
};

TEST_F(TieredCostScreens, NewAppendsTheBandToTheUtilityAndStoresIt)
{
    EnterNew();
    Create(QString(), QString(), QString());
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_EQ(utility->TieredCosts().Count(), 1);
    const auto unnamed = utility->TieredCosts().At(0);
    EXPECT_EQ(unnamed->Name(), "Unnamed Tiered Cost");
    EXPECT_FALSE(unnamed->MaxUnit().HasValue());
    EXPECT_FALSE(unnamed->CostPerUnit().HasValue());
    EXPECT_EQ(unnamed->Utility(), utility);
    EXPECT_TRUE(IsFileModified(*file));

    EnterNew();
    EXPECT_TRUE(newBand->edtName->text().isEmpty());
    Create(QStringLiteral("Summer"), QStringLiteral("500"), QStringLiteral("0.125"));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto summer = StoredBand(1);
    EXPECT_EQ(summer->Name(), "Summer");
    EXPECT_EQ(summer->MaxUnit(), NDouble(500));
    EXPECT_EQ(summer->CostPerUnit(), NDouble(0.125));
}

TEST_F(TieredCostScreens, NewRefusesANumberThatDoesNotConvertAndCancelAddsNothing)
{
    EnterNew();
    Create(QStringLiteral("Winter"), QStringLiteral("1,5"), QStringLiteral("0.2"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("Max Units \"1,5\" is not a valid number.")));
    Create(QStringLiteral("Winter"), QStringLiteral("15"), QStringLiteral("abc"));
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(messages.messages[1].startsWith(QStringLiteral("Cost Per Unit \"abc\"")));
    EXPECT_EQ(Navigation().CurrentView(), V::NewTieredCost);
    EXPECT_EQ(utility->TieredCosts().Count(), 0);

    QTest::mouseClick(newBand->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_EQ(utility->TieredCosts().Count(), 0);
    EXPECT_FALSE(IsFileModified(*file));
}

TEST_F(TieredCostScreens, ViewEditStoresTheChangedBandOnEveryWayOfLeaving)
{
    auto band = TBOBaseObject::Create<TIBF_TieredCost>();
    band->SetName(QStringLiteral("Base"));
    band->SetMaxUnit(1000.0);
    band->SetUtility(utility);
    utility->TieredCosts().Add(band);
    App().SaveAnchor();
    ClearModifiedMark();
    App().currentTieredCost = band;

    ASSERT_TRUE(Navigation().PresentView(V::ViewEditTieredCost));
    EXPECT_EQ(viewEdit->edtName->text(), "Base");
    EXPECT_EQ(viewEdit->edtMaxUnits->text(), "1000");
    EXPECT_EQ(viewEdit->edtCostPerUnit->text(), "");
    viewEdit->edtName->clear();
    viewEdit->edtCostPerUnit->setText(QStringLiteral("0,3"));
    QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::ViewEditTieredCost);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(band->Name(), "Base");

    viewEdit->edtCostPerUnit->setText(QStringLiteral("0.3"));
    viewEdit->edtMaxUnits->clear();
    QTest::mouseClick(viewEdit->ToolHeader1->btnSwitchCase, Qt::LeftButton);  // All Files
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
    EXPECT_TRUE(IsFileModified(*file));
    const auto stored = StoredBand(0);
    EXPECT_EQ(stored->Name(), "Unnamed Tiered Cost");
    EXPECT_FALSE(stored->MaxUnit().HasValue());
    EXPECT_EQ(stored->CostPerUnit(), NDouble(0.3));
}

// A field completed on View/Edit (Return, or the field left) is stored at once; a number that does
// not convert waits for the user, who is told when leaving.
TEST_F(TieredCostScreens, ViewEditStoresACompletedFieldAtOnce)
{
    auto band = TBOBaseObject::Create<TIBF_TieredCost>();
    band->SetName(QStringLiteral("Base"));
    band->SetUtility(utility);
    utility->TieredCosts().Add(band);
    App().SaveAnchor();
    App().currentTieredCost = band;
    ASSERT_TRUE(Navigation().PresentView(V::ViewEditTieredCost));

    viewEdit->edtCostPerUnit->setText(QStringLiteral("0.3"));
    QTest::keyClick(viewEdit->edtCostPerUnit, Qt::Key_Return);
    fixture.Objects().Refresh(band);
    EXPECT_EQ(band->CostPerUnit(), NDouble(0.3));

    viewEdit->edtMaxUnits->setText(QStringLiteral("1,000"));
    QTest::keyClick(viewEdit->edtMaxUnits, Qt::Key_Return);
    fixture.Objects().Refresh(band);
    EXPECT_FALSE(band->MaxUnit().HasValue());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A done file's band is only shown: each field is drawn disabled, its first tap says why, typing
// and Return change nothing, and leaving says nothing.
TEST_F(TieredCostScreens, ADoneFilesBandFieldsRefuseAtTheFirstTapAndLeavingSaysNothing)
{
    auto band = TBOBaseObject::Create<TIBF_TieredCost>();
    band->SetName(QStringLiteral("Base"));
    band->SetUtility(utility);
    utility->TieredCosts().Add(band);
    MarkFileAsDone(*file);
    App().SaveAnchor();
    ClearModifiedMark();
    App().currentTieredCost = band;
    ASSERT_TRUE(Navigation().PresentView(V::ViewEditTieredCost));
    const QString refusal = TCaseEdits::Refusal(file.get());
    ExpectDoneFieldsRefuseTaps({viewEdit->edtName, viewEdit->edtMaxUnits, viewEdit->edtCostPerUnit}, refusal);
    messages.messages.clear();
    QTest::mouseClick(viewEdit->ToolHeader1->btnSwitchCase, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(StoredBand(0)->Name(), "Base");
    EXPECT_FALSE(IsFileModified(*file));
}

}
