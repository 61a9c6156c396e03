// The generated detail editor: editors by data type, the road of an edit into the entity, the
// change events, validation highlights, permissions, read-only lines, groups and teardown.
#include "DetailEditorFixture.h"

#include "components/EditorGeometry.h"
#include "components/TypedDateTimeEdit.h"
#include "components/UCorvaneEdit.h"
#include "components/UCorvaneExpander.h"
#include "components/UCorvaneNumberBox.h"
#include "components/UCorvaneOperatingScheduleEditor.h"
#include "components/ValidationEngine.h"
#include "model/MD5HashHelpers.h"
#include "support/TypeAsUser.h"
#include "support/WaitFor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Plain integer, double and date properties, which no area-item slot has.
class GaugeReading : public TBOBaseObject {
    QIRA_CLASS(GaugeReading)
    QIRA_PROPERTY(qint32, Count)
    QIRA_PROPERTY(double, Reading)
    QIRA_PROPERTY(TDateTime, Checked)
};

const rtti::ClassInfo& GaugeReading::StaticClassInfo()
{
    using C = GaugeReading;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("GaugeReading"), &TBOBaseObject::StaticClassInfo())
                                                 .Property(QStringLiteral("Count"), &C::FCount, &C::SetCount)
                                                 .Property(QStringLiteral("Reading"), &C::FReading, &C::SetReading)
                                                 .Property(QStringLiteral("Checked"), &C::FChecked, &C::SetChecked)
                                                 .Build());
    return info;
}

namespace {

using DetailEditor = DetailEditorFixture;

// Replaces the whole text at once, as pasting does.
void Paste(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->insert(text);
}

// Replaces the text of an edit as a user does: select all, then type (or delete).
void Retype(QWidget* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

TEST_F(DetailEditor, EveryDataTypeOfAnAreaItemGetsItsEditor)
{
    item->SetName(QStringLiteral("Troffer"));
    item->SetF(1, 32.5);
    item->SetI(1, 4);
    item->SetS100_(2, QStringLiteral("led"));
    item->SetF(2, 2.5);
    item->SetOperating_Schedule(4000.0);
    Show(item.get());

    struct Case {
        const char* name;
        const char* editorClass;
        const char* shown;  // the editor's text, or the check state
    } cases[] = {
        {"Name", "TCorvaneEdit", "Troffer"},
        {"Needs ID", "QCheckBox", "false"},
        {"Wattage", "TCorvaneEdit", "32.5"},
        {"Lamps", "TCorvaneEdit", "4"},
        {"Dimmable", "QCheckBox", "false"},
        {"Note", "TCorvaneEdit", ""},
        {"Operating_Schedule", "TOperatingScheduleEditor", "4000"},
        {"Lamp Type", "QComboBox", "LED"},       // found without regard to case
        {"Mount", "TComboEdit", ""},
        {"Ballast Factor", "TComboEdit", "2.5"},
        {"Rows", "QComboBox", ""},              // no value: nothing selected
        {"Material Cost", "TCorvaneEdit", ""},
        {"Spare", "TCorvaneEdit", ""},          // manual entries but an empty list: the plain editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBOEditorAdapterBinding* binding = Binding(QString::fromUtf8(c.name));
        ASSERT_NE(binding, nullptr);
        EXPECT_STREQ(binding->editor->metaObject()->className(), c.editorClass);
        QString shown;
        if (auto* edit = qobject_cast<TCorvaneEdit*>(binding->editor))
            shown = edit->text();
        else if (auto* box = qobject_cast<QCheckBox*>(binding->editor))
            shown = box->isChecked() ? "true" : "false";
        else if (auto* schedule = qobject_cast<TOperatingScheduleEditor*>(binding->editor))
            shown = schedule->numberEdit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(binding->editor))
            shown = combo->currentText();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
    // Value lists are sorted as text without regard to case; the schedule choice lists the file's schedules.
    EXPECT_EQ(EditorOf<QComboBox>("Rows")->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(EditorOf<QComboBox>("Lamp Type")->itemText(0), QStringLiteral("fluorescent"));
    // A list is only tapped: it takes a finger's height, where the typed entries keep their lines'.
    auto* lampType = EditorOf<QComboBox>("Lamp Type");
    EXPECT_EQ(lampType->height(), 40);
    EXPECT_TRUE(lampType->parentWidget()->rect().contains(lampType->geometry()));
    auto* schedule = EditorOf<TOperatingScheduleEditor>("Operating_Schedule");
    EXPECT_EQ(schedule->comboBox->count(), 3);
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("Warehouse"));
    // Groups: "General" first, then the others in the order of their first property.
    auto* general = qobject_cast<TCorvaneExpander*>(Binding("Name")->groupControl);
    auto* financial = qobject_cast<TCorvaneExpander*>(Binding("Material Cost")->groupControl);
    ASSERT_TRUE(general && financial);
    EXPECT_EQ(general->Text(), QStringLiteral("General"));
    EXPECT_LT(general->y(), financial->y());
    EXPECT_EQ(item->IsChanged(), false);
}

TEST_F(DetailEditor, ATypeWithoutEditorFailsCreateViewWithItsName)
{
    DefineClass(QStringLiteral("Lighting"), {{"Name", "Name"}, {"Checked", "LastModifiedDate"}});
    try {
        Show(item.get());
        FAIL() << "CreateView went through";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Exception in CreateView: Error in GenerateControls: Checked");
    }
    EXPECT_TRUE(host->updatesEnabled());
}

TEST_F(DetailEditor, TypedValuesReachTheEntityExactly)
{
    Show(item.get());
    const QString hashBefore = MD5HashHelpers::CalculateItemHash(*item);

    // Full double precision: 0.1 is stored as 0.1, so the hash is that of an item holding 0.1.
    Retype(EditorOf<TCorvaneEdit>("Wattage"), QStringLiteral("0.1"));
    EXPECT_EQ(item->F(1), NDouble(0.1));
    auto twin = NewItem();
    twin->SetF(1, 0.1);
    EXPECT_EQ(MD5HashHelpers::CalculateItemHash(*item), MD5HashHelpers::CalculateItemHash(*twin));
    EXPECT_NE(MD5HashHelpers::CalculateItemHash(*item), hashBefore);

    // A value outside the hash changes the item but not its identity.
    const QString hashed = MD5HashHelpers::CalculateItemHash(*item);
    Retype(EditorOf<TCorvaneEdit>("Material Cost"), QStringLiteral("12.75"));
    EXPECT_EQ(item->MaterialCost(), NDouble(12.75));
    EXPECT_EQ(MD5HashHelpers::CalculateItemHash(*item), hashed);

    // Half-typed numbers: "-" writes nothing, an emptied edit writes no value, a second point is refused.
    auto* lamps = EditorOf<TCorvaneEdit>("Lamps");
    Retype(lamps, QStringLiteral("-"));
    EXPECT_FALSE(item->I(1).HasValue());
    Retype(lamps, QStringLiteral("-12"));
    EXPECT_EQ(item->I(1), NInt(-12));
    Paste(lamps, QStringLiteral("99999999999"));  // beyond a 32-bit integer
    EXPECT_EQ(item->I(1), NInt(-12));
    EXPECT_EQ(lamps->text(), QStringLiteral("99999999999"));
    Retype(lamps, QString());
    EXPECT_FALSE(item->I(1).HasValue());
    auto* wattage = EditorOf<TCorvaneEdit>("Wattage");
    Retype(wattage, QStringLiteral("1."));
    EXPECT_EQ(item->F(1), NDouble(1.0));
    Paste(wattage, QStringLiteral("1.2."));
    EXPECT_EQ(item->F(1), NDouble(1.0));
    EXPECT_EQ(wattage->text(), QStringLiteral("1.2."));
    EXPECT_EQ(messages.messages, (QStringList{"99999999999 is not a valid integer number",
                                              "1.2. is not a valid floating point number"}));

    // An emptied text stays a present empty text.
    Retype(EditorOf<TCorvaneEdit>("Note"), QStringLiteral("x"));
    Retype(EditorOf<TCorvaneEdit>("Note"), QString());
    EXPECT_EQ(item->S100_(1), NString(QString()));

    EditorOf<QCheckBox>("Dimmable")->click();
    EXPECT_EQ(item->B(1), NBool(true));
    EditorOf<QCheckBox>("Needs ID")->click();
    EXPECT_TRUE(item->NeedsIdentification());

    EditorOf<QComboBox>("Lamp Type")->setCurrentIndex(2);
    EXPECT_EQ(item->S100_(2), NString(QStringLiteral("LED")));
    EditorOf<QComboBox>("Rows")->setCurrentIndex(0);
    EXPECT_EQ(item->I(2), NInt(10));
    EditorOf<QComboBox>("Rows")->setCurrentIndex(1);  // "2.5" is no integer
    EXPECT_FALSE(item->I(2).HasValue());
    auto* ballast = EditorOf<TComboEdit>("Ballast Factor");
    Retype(ballast->lineEdit(), QStringLiteral("0.85"));
    EXPECT_EQ(item->F(2), NDouble(0.85));
    Retype(ballast->lineEdit(), QStringLiteral("0,85"));
    EXPECT_FALSE(item->F(2).HasValue());
    QTest::keyClicks(ballast->lineEdit(), QStringLiteral("x"));  // filtered
    EXPECT_EQ(ballast->Text(), QStringLiteral("0,85"));
}

// The typed list's entries are shown as its text is: bold 16 px, the list made only when it opens.
TEST_F(DetailEditor, ATypedListOpensInTheFontOfItsText)
{
    Show(item.get());
    auto* ballast = EditorOf<TComboEdit>("Ballast Factor");
    ballast->showPopup();
    const QFont listed = ballast->view()->font();
    EXPECT_EQ(listed.pixelSize(), 16);
    EXPECT_TRUE(listed.bold());
    ballast->hidePopup();
}

// Typing into a typed list completes in place from its entries, whatever the case typed; the
// completion is no longer offered once the text matches none of them.
TEST_F(DetailEditor, ATypedListCompletesTheTypedTextFromItsEntries)
{
    Show(item.get());
    host->show();
    host->activateWindow();
    auto* mount = EditorOf<TComboEdit>("Mount");
    mount->setFocus();
    ASSERT_TRUE(WaitFor([&] { return mount->hasFocus(); }));
    QTest::keyClicks(mount, QStringLiteral("FL"));
    EXPECT_EQ(mount->lineEdit()->text(), QStringLiteral("FLuorescent"));
    EXPECT_EQ(mount->lineEdit()->selectedText(), QStringLiteral("uorescent"));
    QTest::keyClicks(mount, QStringLiteral("x"));
    EXPECT_EQ(mount->lineEdit()->text(), QStringLiteral("FLx"));
}

TEST_F(DetailEditor, EachEditRaisesBothChangeEventsTwiceWithTheObject)
{
    QStringList events;
    controller.OnBOChanged = [&](TBOBaseObject* sender) { events << (sender == item.get() ? "changed" : "changed?"); };
    controller.OnBOHadChanged = [&](TBOBaseObject* sender) { events << (sender == item.get() ? "had" : "had?"); };
    Show(item.get());
    events.clear();
    QTest::keyClicks(EditorOf<TCorvaneEdit>("Name"), QStringLiteral("A"));
    // Once for the write, once for the group-status refresh that follows it.
    EXPECT_EQ(events, (QStringList{"changed", "had", "changed", "had"}));
    EXPECT_EQ(item->Name(), QStringLiteral("A"));
    EXPECT_TRUE(controller.IsBOChanged());
    EXPECT_TRUE(item->IsChanged());
    controller.ClearBOChanged();
    EXPECT_FALSE(item->IsChanged());

    // Only OnBOHadChanged assigned: the chain goes on past the missing handler.
    controller.OnBOChanged = nullptr;
    events.clear();
    QTest::keyClicks(EditorOf<TCorvaneEdit>("Name"), QStringLiteral("B"));
    EXPECT_EQ(events, (QStringList{"had", "had"}));
}

TEST_F(DetailEditor, ChangesMadeByCodeAreFlaggedAndUpdateViewShowsAnotherObject)
{
    Show(item.get());
    // The entity reports under its own property name, which finds the binding of that mapped name.
    item->SetName(QStringLiteral("Set by code"));
    EXPECT_TRUE(Binding("Name")->isChanged);
    item->SetF(1, 7.0);
    EXPECT_FALSE(Binding("Wattage")->isChanged);
    item->SetName(QString());

    auto other = NewItem();
    other->SetName(QStringLiteral("Other"));
    other->SetF(1, 3.0);
    controller.UpdateView(host.get());
    EXPECT_EQ(EditorOf<TCorvaneEdit>("Name")->text(), QString());  // the controller still shows its own object
    controller.SetBusinessObject(other.get(), false, nullptr);
    controller.UpdateView(host.get());
    EXPECT_EQ(EditorOf<TCorvaneEdit>("Name")->text(), QStringLiteral("Other"));
    EXPECT_EQ(EditorOf<TCorvaneEdit>("Wattage")->text(), QStringLiteral("3"));
    EXPECT_FALSE(controller.IsBOChanged());
    QTest::keyClicks(EditorOf<TCorvaneEdit>("Name"), QStringLiteral("!"));
    EXPECT_EQ(other->Name(), QStringLiteral("Other!"));
    EXPECT_EQ(item->Name(), QString());
}

TEST_F(DetailEditor, PropertiesThatChangeExpressionsRecomputeAreShownAtOnce)
{
    // Material cost := wattage x 2, whenever a property changes in the editor.
    item->SetSExpressions(1, NString(QStringLiteral(
        R"({"isStoreResultInItem":true,"evaluateOnItemInfoPropertyChange":true,"_expressions":[{"_operator":"=",)"
        R"("_operand1":{"_type":"expression","_expression":{"_operator":"*","_operand1":{"_type":"variable","_variable":"Wattage"},)"
        R"("_operand2":{"_type":"literal","_literal":"2"}}},"resultStoragePropertyName":"Material Cost"}]})")));
    Show(item.get());
    Retype(EditorOf<TCorvaneEdit>("Wattage"), QStringLiteral("21"));
    EXPECT_EQ(item->MaterialCost(), NDouble(42.0));
    EXPECT_EQ(EditorOf<TCorvaneEdit>("Material Cost")->text(), QStringLiteral("42"));
}

TEST_F(DetailEditor, ValidatorsHighlightFailingLinesAndExplainThemselves)
{
    UseProgram({{"Name", ""}, {"Wattage", GreaterThanZero("Wattage")}, {"Lamps", GreaterThanZero("Lamps", false, true)}});
    Show(item.get());
    auto* wattageLine = TLayoutStrategyOneColumn::LineHighlight(Binding("Wattage")->editor);
    auto* lampsLine = TLayoutStrategyOneColumn::LineHighlight(Binding("Lamps")->editor);
    ASSERT_TRUE(wattageLine && lampsLine);
    EXPECT_FALSE(wattageLine->isHidden());
    EXPECT_TRUE(lampsLine->isHidden());  // a validator for recommended items only

    QTest::mouseClick(wattageLine, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("Wattage is required\n\rFailed: ")));

    TValidation validation;
    EXPECT_FALSE(validation.IsValidProperties(item.get(), false));
    EXPECT_TRUE(validation.IsValidProperties(item.get(), true) == false);  // Lamps fails for recommended items
    EXPECT_TRUE(validation.ContainsAnyValidators(item.get(), false));
    EXPECT_FALSE(validation.ContainsAnyValidators(nullptr, false));
    EXPECT_TRUE(validation.IsValidProperties(nullptr, false));

    Retype(EditorOf<TCorvaneEdit>("Wattage"), QStringLiteral("40"));
    EXPECT_TRUE(wattageLine->isHidden());
    EXPECT_TRUE(validation.IsValidProperties(item.get(), false));
    std::vector<TValidationResultObject> results;
    const auto lamps = TAreaItemClassMappingAccessor(item.get()).GetPropertyAccessorByString("Lamps");
    EXPECT_FALSE(validation.IsValidProperty(item.get(), lamps.get(), results, true));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].MessageHeadline, QStringLiteral("Lamps is required"));
    EXPECT_EQ(results[0].level, TRuleResultType::rrtError);
    EXPECT_EQ(results[0].bo, item.get());
}

TEST_F(DetailEditor, ValidatorsThatGiveNoBooleanOrGuardHiddenPropertiesPass)
{
    const QString numberRule = QStringLiteral(R"({"validateOnExisting":true,"validateOnRecommended":false,"validator":)"
                                              R"({"_operator":"+","_operand1":{"_type":"literal","_literal":"1"},)"
                                              R"("_operand2":{"_type":"literal","_literal":"2"}}})");
    const QString errorRule = QStringLiteral(R"({"validateOnExisting":true,"validateOnRecommended":false,"validator":)"
                                             R"({"_operator":">","_operand1":{"_type":"variable","_variable":"Nothing"},)"
                                             R"("_operand2":{"_type":"literal","_literal":"0"}}})");
    UseProgram({{"Wattage", numberRule}, {"Lamps", errorRule}});
    TValidation validation;
    EXPECT_TRUE(validation.IsValidProperties(item.get(), false));
    EXPECT_TRUE(validation.ContainsAnyValidators(item.get(), false));

    // A property the program does not list is never validated, even with a failing rule.
    application->permissions.SetPermissionsForProgram(nullptr);
    EXPECT_TRUE(validation.IsValidProperties(item.get(), false));
}

TEST_F(DetailEditor, PermissionsChooseAndOrderTheLines)
{
    UseProgram({{"material cost", ""}, {"NAME", ""}, {"Unmapped", ""}});
    Show(item.get());
    const auto& bindings = controller.LayoutGenerator().GetBOEditorAdapter()->Bindings();
    ASSERT_EQ(bindings.size(), 2u);
    // "Material Cost" is in group "Financial", "Name" in "General": General still comes first.
    EXPECT_EQ(bindings[0]->boProperty->Name(), QStringLiteral("Name"));
    EXPECT_EQ(bindings[1]->boProperty->Name(), QStringLiteral("Material Cost"));
}

TEST_F(DetailEditor, DisplayGroupsListChoosesAndOrdersGroupsAndTheComboJumps)
{
    DefineClass(QStringLiteral("Lighting"),
                {{"Name", "Name"}, {"Wattage", "F1", {}, false, false, "A"}, {"Lamps", "I1", {}, false, false, "B"},
                 {"Cost", "MaterialCost", {}, false, false, "b"}},
                QStringLiteral("B,A"));
    QComboBox groups;
    QScrollArea scroll;
    scroll.resize(400, 300);
    auto* content = new QWidget;
    content->resize(380, 100);
    scroll.setWidget(content);
    scroll.show();
    controller.SetBusinessObject(item.get(), false, nullptr);
    CreateViewInHost(controller, content, &groups, false, true);
    ASSERT_EQ(groups.count(), 2);
    EXPECT_EQ(groups.itemText(0), QStringLiteral("B"));
    EXPECT_EQ(groups.itemText(1), QStringLiteral("A"));
    EXPECT_EQ(groups.currentIndex(), 0);
    EXPECT_EQ(Binding("Name"), nullptr);  // "General" is not listed
    EXPECT_EQ(Binding("Cost"), nullptr);  // "b" is another group than "B"
    auto* groupA = qobject_cast<QWidget*>(groups.itemData(1).value<QObject*>());
    ASSERT_NE(groupA, nullptr);
    // The host's container is as tall as its groups with their margins plus 550.
    auto* groupB = qobject_cast<QWidget*>(groups.itemData(0).value<QObject*>());
    EXPECT_EQ(content->height(), groupA->height() + groupB->height() + 40 + 550);
    scroll.horizontalScrollBar()->setValue(0);
    groups.setCurrentIndex(1);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), std::min(groupA->y(), scroll.verticalScrollBar()->maximum()));

    controller.FreeView();
    EXPECT_EQ(groups.count(), 0);
    EXPECT_TRUE(content->findChildren<TCorvaneExpander*>().isEmpty());
    EXPECT_EQ(controller.GetBO(), nullptr);
    EXPECT_FALSE(item->IsChanged());
    item->SetName(QStringLiteral("after"));  // detached: no adapter is told
}

TEST_F(DetailEditor, LinesHaveTheirHeightsAndReadOnlyPropertiesCannotBeChanged)
{
    Show(item.get());
    // Caption 20 and editor 28: 1.1 x 38 per line; the group adds its header room.
    QWidget* nameLine = Binding("Name")->editor->parentWidget()->parentWidget();
    EXPECT_EQ(nameLine->height(), 42);
    auto* financial = qobject_cast<TCorvaneExpander*>(Binding("Serial")->groupControl);
    EXPECT_EQ(financial->height(), 3 * 42 + 60);
    EXPECT_LT(nameLine->y(), Binding("Needs ID")->editor->parentWidget()->parentWidget()->y());

    QWidget* serial = Binding("Serial")->editor;
    EXPECT_FALSE(serial->isEnabled());
    EXPECT_TRUE(Binding("Material Cost")->editor->isEnabled());

    // A host showing a read-only file disables the whole container.
    controller.FreeView();
    controller.SetBusinessObject(item.get(), false, nullptr);
    CreateViewInHost(controller, host.get(), nullptr, true, false);
    EXPECT_FALSE(Binding("Name")->editor->isEnabled());
}

TEST_F(DetailEditor, ScheduleChoiceAndHoursStayInStep)
{
    Show(item.get());
    auto* schedule = EditorOf<TOperatingScheduleEditor>("Operating_Schedule");
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("Manual Entry"));
    schedule->comboBox->setCurrentIndex(1);
    EXPECT_EQ(item->Operating_Schedule(), NDouble(2000.0));
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("2000"));
    Retype(schedule->numberEdit, QStringLiteral("4000"));
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("Warehouse"));
    Retype(schedule->numberEdit, QStringLiteral("4001"));
    EXPECT_EQ(item->Operating_Schedule(), NDouble(4001.0));
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("Manual Entry"));
    Retype(schedule->numberEdit, QString());
    EXPECT_FALSE(item->Operating_Schedule().HasValue());
}

TEST_F(DetailEditor, EnterMovesToTheNextTextEditorAndUnfoldsItsGroup)
{
    host->show();
    Show(item.get());
    auto* financial = qobject_cast<TCorvaneExpander*>(Binding("Material Cost")->groupControl);
    financial->SetIsExpanded(false);
    // "Ballast Factor" and "Rows" (combo boxes) lie between "Operating_Schedule" and "Material Cost".
    QTest::keyClick(EditorOf<TOperatingScheduleEditor>("Operating_Schedule")->numberEdit, Qt::Key_Return);
    EXPECT_TRUE(financial->IsExpanded());
    EXPECT_EQ(host->focusWidget(), Binding("Material Cost")->editor);
    // "Serial" is read-only and passed over; nothing follows "Spare", the last text editor.
    QTest::keyClick(Binding("Material Cost")->editor, Qt::Key_Return);
    EXPECT_EQ(host->focusWidget(), Binding("Spare")->editor);
    auto* adapter = controller.LayoutGenerator().GetBOEditorAdapter();
    EXPECT_FALSE(adapter->MoveFocusToNextItem(Binding("Spare")));
    EXPECT_EQ(host->focusWidget(), Binding("Spare")->editor);
    EXPECT_FALSE(adapter->MoveFocusToNextItem(nullptr));
}

TEST_F(DetailEditor, ControllerAcceptsOnlyBusinessObjectsAndCanBuildAgainAfterFreeView)
{
    struct NotABusinessObject : rtti::Object {
        const rtti::ClassInfo& GetClassInfo() const override { return TIBF_AreaItem::StaticClassInfo(); }
    } stranger;
    controller.SetBusinessObject(item.get(), false, nullptr);
    EXPECT_THROW(controller.SetBusinessObject(&stranger, true, nullptr), std::bad_cast);
    EXPECT_EQ(controller.GetBO(), item.get());
    EXPECT_TRUE(controller.LayoutGenerator().strategy->isForRecommendedItem);

    // Freeing a view never built only forgets the object.
    controller.FreeView();
    EXPECT_EQ(controller.GetBO(), nullptr);

    QComboBox groups;
    Show(item.get(), false, &groups);
    EXPECT_EQ(groups.count(), 2);
    controller.FreeView();
    EXPECT_EQ(controller.LayoutGenerator().inventoryComboBox, nullptr);
    Show(item.get());  // no combo box handed over this time
    EXPECT_EQ(groups.count(), 0);
    EXPECT_NE(Binding("Name"), nullptr);
    EXPECT_EQ(host->findChildren<TCorvaneExpander*>().size(), 2);
}

TEST(DetailEditorAdapter, WithoutBindingsNothingIsRaisedOrFound)
{
    TDetailViewBOEditorAdapter adapter;
    int raised = 0;
    adapter.OnBOChanged = [&](TBOBaseObject*) { ++raised; };
    adapter.UpdateChangedEditors();
    adapter.ApplyConditionalAppearance();
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(adapter.isBOChanged);
    EXPECT_EQ(adapter.FindByPropertyName(QStringLiteral("Name")), nullptr);
    rtti::Value value;
    EXPECT_FALSE(adapter.GetBOProperty(nullptr, value));
}

TEST_F(DetailEditor, PlainNumbersAndDatesKeepEveryDigit)
{
    GaugeReading gauge;
    gauge.SetCount(5);
    TLayoutStrategyOneColumn strategy;
    TNodeHolder holder(0, QStringLiteral("General"), QString());
    const struct { const char* name; const char* type; } rows[] = {{"Count", "Integer"}, {"Reading", "Double"}, {"Checked", "date"}};
    for (const auto& row : rows)
        holder.Add(std::make_shared<TAreaItemPropertyMappingAccessor>(
            MappedPropertyTraits{QString::fromUtf8(row.name), {}, {}, false, false, false}, QString::fromUtf8(row.type),
            *GaugeReading::StaticClassInfo().FindProperty(QString::fromUtf8(row.name))));
    QWidget* group = strategy.GenerateDisplayGroup(QStringLiteral("General"), QString(), host.get());
    strategy.GenerateControls(holder, &gauge, group);
    TDetailViewBOEditorAdapter& adapter = *strategy.BOEditorAdapter();
    auto* count = qobject_cast<TCorvaneNumberBox*>(adapter.FindByPropertyName("Count")->editor);
    auto* reading = qobject_cast<TCorvaneNumberBox*>(adapter.FindByPropertyName("Reading")->editor);
    auto* checked = qobject_cast<TTypedDateTimeEdit*>(adapter.FindByPropertyName("Checked")->editor);
    ASSERT_TRUE(count && reading && checked);
    EXPECT_EQ(checked->text(), QString()) << "a day never set shows as a day";
    EXPECT_EQ(count->Value(), 5);
    EXPECT_EQ(count->ValueType(), TNumValueType::Integer);
    EXPECT_EQ(reading->ValueType(), TNumValueType::Float);

    // Above 2^24 single precision would lose the last digit; 0.1 would become 0.100000001490116.
    Retype(count, QStringLiteral("16777217"));
    EXPECT_EQ(gauge.Count(), 16777217);
    Retype(reading, QStringLiteral("0.1"));
    EXPECT_EQ(gauge.Reading(), 0.1);
    // Half-typed: the stored number stays as it is.
    Retype(reading, QStringLiteral("-"));
    EXPECT_EQ(gauge.Reading(), 0.1);
    EXPECT_EQ(reading->Text(), QStringLiteral("-"));
    Paste(count->findChild<QLineEdit*>(), QStringLiteral("3000000000"));  // no 32-bit integer: not written
    EXPECT_EQ(gauge.Count(), 16777217);

    // A typed day is stored one second after its midnight, and typing it again writes nothing.
    const auto typeDay = [checked](const QString& text) {
        TypeAsUser(checked, text);
        QTest::keyClick(checked, Qt::Key_Return);
    };
    const QDate day(2026, 3, 14);
    typeDay(QStringLiteral("03/14/2026"));
    const double stored = TDateTime::FromQDateTime(QDateTime(day, QTime(0, 0))).days + 1.0 / 86400;
    EXPECT_DOUBLE_EQ(gauge.Checked().days, stored);
    const double midnight = stored - 1.0 / 86400;
    gauge.SetChecked(TDateTime{midnight + 1.5 / 86400});
    typeDay(QStringLiteral("3/14/2026"));
    EXPECT_DOUBLE_EQ(gauge.Checked().days, midnight + 1.5 / 86400);
    gauge.SetChecked(TDateTime{midnight + 3.0 / 86400});
    typeDay(QStringLiteral("3/14/2026"));
    EXPECT_DOUBLE_EQ(gauge.Checked().days, stored);
    // A day that cannot be read is refused and the stored one shows again.
    typeDay(QStringLiteral("3/32/2026"));
    EXPECT_DOUBLE_EQ(gauge.Checked().days, stored);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("\"3/32/2026\" is not a valid date")));
    EXPECT_EQ(checked->date(), day);
}

}

namespace {

// A typed integer the property cannot hold is no integer of it: the plain value list stores 0, the
// nullable one no value, as for any other text that is not an integer; the old value never stays.
TEST_F(DetailEditor, ValueListIntegersBeyondThePropertyStoreWhatTextThatIsNoIntegerStores)
{
    DefineClass(QStringLiteral("Lighting"), {{"Name", "Name"}, {"Rows", "I2", "VL_Number", true}});
    item->SetI(2, 7);
    Show(item.get());
    auto* rows = EditorOf<TComboEdit>("Rows");
    ASSERT_NE(rows, nullptr);
    Retype(rows->lineEdit(), QStringLiteral("99999999999"));
    EXPECT_FALSE(item->I(2).HasValue());
    Retype(rows->lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(item->I(2), NInt(12));

    GaugeReading gauge;
    gauge.SetCount(5);
    TLayoutStrategyOneColumn strategy;
    TNodeHolder holder(0, QStringLiteral("General"), QString());
    holder.Add(std::make_shared<TAreaItemPropertyMappingAccessor>(
        MappedPropertyTraits{QStringLiteral("Count"), {}, QStringLiteral("VL_Number"), true, true, false}, QStringLiteral("Integer"),
        *GaugeReading::StaticClassInfo().FindProperty(QStringLiteral("Count"))));
    strategy.GenerateControls(holder, &gauge, strategy.GenerateDisplayGroup(QStringLiteral("General"), QString(), host.get()));
    auto* count = qobject_cast<TComboEdit*>(strategy.BOEditorAdapter()->FindByPropertyName("Count")->editor);
    ASSERT_NE(count, nullptr);
    Retype(count->lineEdit(), QStringLiteral("3000000000"));
    EXPECT_EQ(gauge.Count(), 0);
    Retype(count->lineEdit(), QStringLiteral("-42"));
    EXPECT_EQ(gauge.Count(), -42);
}

}
