// The two popovers of the inventory on real widgets: the measure-info popover stores the texts a
// user may change into the measure it showed and into no other; the energy-reduction popover
// lists a row per control tag, keeps stored custom values and stores empty ones as -1.
#include "InventoryInfoDialogsFixture.h"

#include "components/CorvaneButton.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/MeasureTemplates.h"
#include "screens/inventory/PopMeasureInfo.h"
#include "screens/inventory/PopOverrideControlEnergyReduction.h"
#include "support/RedPixels.h"

#include <QPlainTextEdit>

namespace {

using V = TViewEnum;

class InventoryPopovers : public InventoryInfoDialogs {
protected:
    InventoryPopovers()
    {
        fixture.RegisterScreens({V::Home});
        App().presentationController.InitializeControllers();
        EXPECT_TRUE(Navigation().PresentView(V::Home));
    }
    ~InventoryPopovers() override { SetAggregatedEnergySource({}); }
    TPresentationController& Navigation() { return App().presentationController; }
    Measure* StoredMeasure(const QString& id)
    {
        stored.FromJSONString(file->FileMeasures().GetValueOrDefault());
        return stored.GetMeasure(id);
    }

    TPopMeasureInfo measureInfo;
    TPopOverrideControlEnergyReduction energyReduction;
    TMeasureHelper stored;
};

TEST_F(InventoryPopovers, TheMeasureInfoPopoverWritesOnlyIntoTheMeasureItShowed)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure locked;
    locked.title = QStringLiteral("Relamp");
    locked.lockMeasureKeyAspects = true;
    const QString id = engine.AddMeasure(locked, false);
    engine.UpdateFile();
    App().currentMeasureJSON = jsonmodel::ToJson(*engine.GetMeasure(id));
    App().currentMeasureJSONIsTemplate = false;

    ASSERT_TRUE(Navigation().PresentView(V::PopMeasureInfo));
    TMeasureInfoFields& fields = measureInfo.fields;
    EXPECT_EQ(fields.edtName->text(), "Relamp");
    EXPECT_TRUE(fields.edtName->isReadOnly() && fields.memDescription->isReadOnly());
    EXPECT_FALSE(fields.memComment->isReadOnly());  // a locked measure leaves only the comment
    fields.memComment->setPlainText(QStringLiteral("owner agrees"));
    ASSERT_TRUE(Navigation().PresentView(V::Home));
    EXPECT_EQ(StoredMeasure(id)->userRemark, "owner agrees");

    // A visit without a measure shows the empty form and stores nothing, whatever is typed.
    App().currentMeasureJSON = QStringLiteral("null");
    ASSERT_TRUE(Navigation().PresentView(V::PopMeasureInfo));
    EXPECT_EQ(fields.edtName->text(), QString());
    fields.memComment->setPlainText(QStringLiteral("typed over nothing"));
    ASSERT_TRUE(Navigation().PresentView(V::Home));
    EXPECT_EQ(StoredMeasure(id)->userRemark, "owner agrees");
}

// A measure of the file the engine cannot apply (it depends on itself) shows as not post-qualified,
// where the error would otherwise stop the popover.
TEST_F(InventoryPopovers, TheMeasureInfoPopoverShowsAMeasureTheEngineCannotApplyAsNotPostQualified)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure circular;
    circular.title = QStringLiteral("Relamp");
    circular.preConditionScope = QStringLiteral("Lighting");
    circular.postConditionScope = QStringLiteral("Lighting");
    const QString id = engine.AddMeasure(circular, false);
    engine.GetMeasure(id)->scopeMeasureIDs = {id};
    engine.UpdateFile();
    App().currentMeasureJSON = jsonmodel::ToJson(*engine.GetMeasure(id));
    App().currentMeasureJSONIsTemplate = false;

    ASSERT_TRUE(Navigation().PresentView(V::PopMeasureInfo));
    TMeasureInfoFields& fields = measureInfo.fields;
    EXPECT_EQ(fields.edtName->text(), "Relamp");
    EXPECT_EQ(fields.lblPreConditionResult->toPlainText(), "Qualified items are present in the file.");
    EXPECT_EQ(fields.lblPostConditionResult->toPlainText(), "There are no matching (Lighting) recommended items in the File.");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
    ASSERT_TRUE(Navigation().PresentView(V::Home));
}

TEST_F(InventoryPopovers, TheEnergyReductionPopoverKeepsStoredValuesAndStoresEmptyOnesAsNone)
{
    file->SetTransformationGroups(QStringLiteral(
        R"({"items":[{"id":"G1","name":"Proposal A","controlEnergyReductionOverride":{"overrides":[{"tag":"occupancy","value":15}]}}]})"));
    SetAggregatedEnergySource([](const TIBF_File&, int) {
        return TAggregatedEnergyEntries{{"Occupancy", {1.0, 0.8}}, {"Daylight", {0.9, 0.75}}};
    });
    App().currentProposalIndex = 0;
    ASSERT_TRUE(Navigation().PresentView(V::PopOverrideControlEnergyReduction));
    TEnergyReductionEditorHelper* editor = energyReduction.Controller().EnergyReductionEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditFields().size(), 2u);
    EXPECT_EQ(editor->EditFields()[0]->text(), "15");  // the stored tag, found without regard to case
    EXPECT_EQ(editor->EditFields()[1]->text(), QString());
    // Each row shows its own tag's calculated reduction.
    EXPECT_NEAR(editor->OriginalEnergyReductions()[0], 20.0, 1e-9);
    EXPECT_NEAR(editor->OriginalEnergyReductions()[1], 15.0, 1e-9);
    editor->EditFields()[0]->clear();
    QTest::keyClicks(editor->EditFields()[1], QStringLiteral("12"));
    QTest::mouseClick(energyReduction.btnUpdateAndContinue, Qt::LeftButton);
    const auto groups = jsonmodel::FromJson<TransformationGroups>(file->TransformationGroups());
    const auto& overrides = groups->items[0]->controlEnergyReductionOverride->overrides;
    ASSERT_EQ(overrides.size(), 2u);
    EXPECT_EQ(overrides[0]->value, -1);
    EXPECT_EQ(overrides[1]->tag, "Daylight");
    EXPECT_EQ(overrides[1]->value, 12);
    EXPECT_TRUE(FileModified());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Navigation().CurrentView() == V::Home; }));

    // No group at the index: nothing to override, nothing to store.
    App().currentProposalIndex = -1;
    ASSERT_TRUE(Navigation().PresentView(V::PopOverrideControlEnergyReduction));
    EXPECT_FALSE(energyReduction.btnUpdateAndContinue->isEnabled());
}

// The energy-reduction popover's Cancel reads as every dialog's Cancel does: in red, its other
// button not.
TEST_F(InventoryPopovers, TheEnergyReductionPopoversCancelIsDrawnInRed)
{
    App().currentProposalIndex = -1;
    ASSERT_TRUE(Navigation().PresentView(V::PopOverrideControlEnergyReduction));
    EXPECT_GT(RedPixels(energyReduction.btnCancel), 10);
    EXPECT_EQ(RedPixels(energyReduction.btnUpdateAndContinue), 0);
}

}
