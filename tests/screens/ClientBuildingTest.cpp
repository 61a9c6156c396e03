// The client and building information screens and the utility dialog on real widgets (offscreen),
// presented directly on a current file: the client edited through the generated editor and a
// nameless client stored as "Unnamed Client"; utility rows added, edited and removed, each row
// writing into its own utility even when two share a fuel; a Done whose amount is no number
// changing nothing; a vendor missing from a choose-only list kept; a visit without edits leaving
// the file unmodified; and a read-only file shown but never changed.
#include "app/AppFixture.h"
#include "app/BuildInfo.h"
#include "app/CaseEdits.h"
#include "app/ScriptedMessageService.h"
#include "cloud/ValueFiles.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "components/StyleBook.h"
#include "components/TypedDateTimeEdit.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/ClientInfo.h"
#include "support/CalendarTaps.h"
#include "support/SpinArrows.h"
#include "support/StoredColumn.h"
#include "support/TypeAsUser.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// Both halves join into one JSON text; despite the name it lists gas vendors too. The order of the
// values counts: tests pick electricity vendors by index, so 0 is North Grid Power and 1 is
// Lakeside Electric.
const QString kElectricityVendors =
    QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["North Grid Power","Lakeside Electric"]},)"
                   R"({"ValueListTypeName":"IBF_VL_FuelProvider_Gas","Values":["City Gas"]}]})");
// Electricity is chosen only; gas may also be typed.
const QString kVendorOverrides =
    QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","value":false},)"
                   R"({"ValueListTypeName":"IBF_VL_FuelProvider_Gas","value":true}]})");

// Filled as a braced list in AddUtility calls, so the order of the fields is part of its use:
// {"Gas", "City Gas", 0.9}. An empty vendor makes a bill that leaving Building Info on an open
// file would remove.
struct UtilitySpec {
    QString fuelType;
    QString vendor;
    NDouble unitCost;
};

// Each test gets its own store, both screens and one file with a named client and no building or
// utilities. A test prepares the file, calls StoredUnmodified or MarkReadOnly, then Present, acts
// on the widgets and calls Leave; only then does it check what leaving alone writes. The modified
// flag read at the end therefore speaks of that visit and not of the preparation.
class ClientBuildingScreens : public ::testing::Test {
protected:
    // The order matters: the settings are saved and flushed before they are reloaded, and the
    // anchor is checked before Anchor() is dereferenced to add the file. The state row is created
    // last, for the file already saved with the anchor.
    ClientBuildingScreens()
    {
        // Leave() goes to this view, so it has to be registered for a visit to the screens under
        // test to end.
        fixture.RegisterScreens({V::CaseData});
        DefineClientMapping();
        clientInfo = std::make_unique<TClientInfo>();
        buildingInfo = std::make_unique<TBuildingInfo>();
        // The casts give both pointers one type, without which the braced list could not be
        // deduced as a range.
        for (QWidget* frame : {static_cast<QWidget*>(clientInfo.get()), static_cast<QWidget*>(buildingInfo.get())}) {
            frame->resize(1024, 768);
            frame->show();
        }
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();

        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetTitle(QStringLiteral("Small Business"));
        program->SetValueListValues(kElectricityVendors);
        program->SetValueListOverrideManualEntries(kVendorOverrides);
        file = TBOBaseObject::Create<TIBF_File>();
        // The program supplies the vendor lists. Tests that want the lists from a value file set
        // this link to null before they present the screen.
        file->Set_Program(program);
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        // Has to match the identifier given in DefineClientMapping: a client of a class that is
        // not mapped gets an editor without fields.
        client->SetClassIdentifier(QStringLiteral("SiteClient"));
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        // The link is set in both directions, from the client to its file here and from the file
        // to its client on the next line.
        client->Set_File(file);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        App().SaveAnchor();
        // StoredUnmodified dereferences the file's state without a check, so the state row must
        // exist before any test body runs.
        GetOrCreateFileState(*file);
    }
    // The screens go first, while the file, the program and the store still exist; left to the
    // members' reverse order, the file and program pointers would be released before the screens.
    // The class mappings are reached through free functions and not through a member, so they are
    // initialised again without this test's definitions instead of carrying them on.
    ~ClientBuildingScreens() override
    {
        buildingInfo.reset();
        clientInfo.reset();
        InstallClassMappingDefinitions(nullptr);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // One field of a generated editor. The name is what FindByPropertyName looks up, the column is
    // where the value is stored. With a value list the field is a combo box, with the default
    // empty text it is a line edit.
    struct MappedRow {
        const char* name;
        const char* column;
        const char* valueList = "";
    };
    // The client's class: its company and cell phone; two building classes: a facility, its stories
    // (a value list of whole numbers) and a note, and one with the note alone.
    void DefineClientMapping()
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Site"));
        // Adds one class to the module. The order of the rows is the order of the fields, which
        // the tests of the first and the last field of an editor count on.
        const auto addClass = [&](const char* identifier, const char* target, std::initializer_list<MappedRow> rows) {
            auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
            mapping->SetClassIdentifier(QString::fromUtf8(identifier));
            mapping->SetTargetType(QString::fromUtf8(target));
            for (const MappedRow& row : rows) {
                auto property = TBOBaseObject::Create<TIBF_MappingProperty>();
                property->SetName(QString::fromUtf8(row.name));
                property->SetColumnName(QString::fromUtf8(row.column));
                property->SetValueListClassType(QString::fromUtf8(row.valueList));
                mapping->Properties().Add(property);
            }
            module->ClassMappings().Add(mapping);
        };
        addClass("SiteClient", "IBF_ClientInfo", {{"Company", "Company"}, {"Cell Phone", "PhoneCell"}});
        addClass("SiteBuilding", "IBF_BuildingInfo",
                 {{"Facility", "FacilityLabel"}, {"Stories", "I1", "IBF_VL_Stories"}, {"Site Note", "S100_1"}});
        addClass("NoteBuilding", "IBF_BuildingInfo", {{"Site Note", "S100_1"}});
        // A class of its own for the text list, so that its combo box is the only field and the
        // other building classes stay as their tests expect them.
        addClass("FuelBuilding", "IBF_BuildingInfo", {{"Heating Fuel", "S100_2", "IBF_VL_HeatingFuel"}});
        fixture.Objects().Save(module);
        // Tells which column of a value list item holds the value: whole numbers for the stories,
        // text for the fuels. Tests that write a value file pass the same column name to
        // ValueFileContent. The first element is spelled as a pair so that the second pair of
        // braces takes its type.
        for (const auto& [list, column] : {std::pair{"IBF_VL_Stories", "IntegerValue"}, {"IBF_VL_HeatingFuel", "StringValue"}}) {
            auto mapping = TBOBaseObject::Create<TIBF_ValueListMapping>();
            mapping->SetClassIdentifier(QString::fromUtf8(list));
            mapping->SetColumnName(QString::fromUtf8(column));
            fixture.Objects().Save(mapping);
        }
        // Flushed first, so that both Initialize calls run with the module and the list mappings
        // already in the store.
        fixture.Objects().Flush();
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }
    // The file's building information, of the given class.
    std::shared_ptr<TIBF_BuildingInfo> AddBuilding(const QString& classIdentifier)
    {
        auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
        building->SetClassIdentifier(classIdentifier);
        // Replaces any building an earlier case of the same test left, so each case starts with
        // empty columns and what it reads back is only what it typed.
        file->SetBuildingInfo(building);
        App().SaveAnchor();
        return building;
    }
    // Works only while Building Info is presented, because the editor belongs to the visit. Gives
    // null when the building's class maps no field of that name, so callers assert on the cast
    // result.
    QWidget* BuildingField(const QString& name)
    {
        TBOEditorAdapterBinding* binding =
            Building().Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(name);
        return binding ? binding->editor : nullptr;
    }

    TFOApplication& App() { return fixture.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    // The cast gives null when the anchor is missing or of another type. Callers dereference it at
    // once, so it may be used only after CheckAnchorObject has run in the constructor.
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // Links bill and file both ways and stores them. The object returned is the one the file
    // holds, so a test can read from it later what the dialog wrote. Call it before Present, since
    // the rows are expected to show what the file had when the screen opened.
    std::shared_ptr<TIBF_Utility> AddUtility(const UtilitySpec& spec)
    {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(spec.fuelType);
        utility->SetName(spec.vendor);
        utility->SetUnitCost(spec.unitCost);
        utility->Set_File(file);
        file->Utilities().Add(utility);
        App().SaveAnchor();
        return utility;
    }
    // The file as the synchronisation left it: stored and not modified.
    void StoredUnmodified()
    {
        // Saved twice on purpose: the first save stores whatever the test has prepared, then the
        // flag is cleared, and the second save stores the cleared flag. A flag found set later can
        // only come from what the test did afterwards.
        App().SaveAnchor();
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
    }
    // Being marked as done is what makes a file read-only here. The marking itself must not count
    // as a change, so the modified flag is cleared after it.
    void MarkReadOnly()
    {
        MarkFileAsDone(*file);
        StoredUnmodified();
    }
    // The current file is set first because the screens show whatever file is current when they
    // are presented. A failed ASSERT_TRUE ends only this helper and not the test that called it.
    void Present(V view)
    {
        App().SetCurrentFile(file);
        ASSERT_TRUE(Navigation().PresentView(view));
    }
    // Going to another view ends the visit: that is when a nameless client gets its name, bills
    // without a vendor are dropped and the generated editor is destroyed.
    void Leave() { ASSERT_TRUE(Navigation().PresentView(V::CaseData)); }

    TControllerBuildinginfo& Building() { return buildingInfo->Controller(); }
    TFOListView& Rows() { return *buildingInfo->lvUtilities; }
    // The row is not checked against the list, so tests assert the count of the rows before they
    // read one.
    QString RowText(int row) { return Rows().Items()[row]->Text; }
    // The row's second detail text, which names what the bill still lacks. It is empty once both
    // the unit cost and the vendor are set.
    QString Missing(int row) { return Rows().Items()[row]->DataText(QStringLiteral("det2")); }
    // Taps the row's Edit button and answers the dialog it opens.
    TSubControllerEditUtility& EditRow(int row)
    {
        // The button has no widget of its own: it is an object drawn in the row, so the layout
        // must be up to date before its rectangle is asked for and the tap goes to the viewport at
        // its centre.
        Rows().EnsureObjectLayout();
        const QRectF where = Rows().ObjectRect(row, kEditUtilityButton);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_FALSE(where.isEmpty());
        QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        EXPECT_NE(Building().OpenDialog(), nullptr);
        // The reference is good only while this dialog is open. After DialogClosed a test has to
        // call EditRow again instead of using the old one.
        return *Building().OpenDialog();
    }
    // Chooses the fuel type in the add button's chooser, as the user does.
    void ChooseFuel(const QString& fuelType)
    {
        QTest::mouseClick(buildingInfo->btnAddUtility, Qt::LeftButton);
        // The click only asks for the chooser, so the test waits until it is really on screen
        // before it looks for an entry.
        ASSERT_TRUE(WaitFor([&] { return buildingInfo->fuelTypePicker->isVisible(); }));
        for (QAction* action : buildingInfo->fuelTypePicker->actions())
            if (action->text() == fuelType) {
                // Triggering the action directly does not close the chooser as a tap on its entry
                // would, so it is hidden by hand on the next line.
                action->trigger();
                buildingInfo->fuelTypePicker->hide();
                return;
            }
        FAIL() << "not offered: " << fuelType.toStdString();
    }
    // Reads the entries without opening the chooser, in the order they are offered. Fuels that
    // already have a bill are missing from it.
    QStringList Offered()
    {
        QStringList offered;
        for (QAction* action : buildingInfo->fuelTypePicker->actions())
            offered << action->text();
        return offered;
    }
    // The edits and their names are parallel lists, so the position of the name finds the edit.
    // The name must be spelled exactly, as in EdtUnitCost but edtFebCost: an unknown one gives -1,
    // which as size_t lies outside the list.
    static QLineEdit* Amount(TSubControllerEditUtility& dialog, const QString& name)
    {
        return dialog.amountEdits[size_t(AmountEditNames().indexOf(name))];
    }
    // Types through key events instead of calling setText, so the field reacts as it does to a
    // user. With an empty text no key follows the Delete, which is how the tests empty a field.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A dialog does not have to be gone when the click returns, so events are processed until the
    // controller has no open dialog or the patience runs out. Assert on it before reading rows or
    // opening the next dialog.
    bool DialogClosed()
    {
        return QTest::qWaitFor([&] { return Building().OpenDialog() == nullptr; }, kPatienceMs);
    }
    // Looks the bill up in the store by its ID and gives null when it is not there, which is how
    // the tests tell a removed bill from a kept one.
    std::shared_ptr<TIBF_Utility> Stored(const std::shared_ptr<TIBF_Utility>& utility)
    {
        return fixture.Objects().Find<TIBF_Utility>(utility->ID());
    }

    // Declared first and so destroyed last: the screens, the messages and the entities all go
    // while the application and its store still exist.
    AppFixture fixture;
    ScriptedMessageService messages;
    std::unique_ptr<TClientInfo> clientInfo;
    std::unique_ptr<TBuildingInfo> buildingInfo;
    std::shared_ptr<TIBF_Program> program;
    std::shared_ptr<TIBF_File> file;
};

// Covers the whole path of an edit: the field is found by its mapped name, typed into, and the
// client is read back from the store after the visit.
TEST_F(ClientBuildingScreens, TheClientIsEditedInTheGeneratedEditorAndStoredOnLeaving)
{
    StoredUnmodified();
    Present(V::ClientInfo);
    EXPECT_EQ(clientInfo->NavigationHeader1->lblTitle->text(), QStringLiteral("Client info"));
    EXPECT_EQ(clientInfo->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Harbor Bakery"));
    EXPECT_TRUE(clientInfo->layGeneratedContent->isEnabled());
    TBOEditorAdapterBinding* phone =
        clientInfo->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Cell Phone"));
    ASSERT_TRUE(phone);
    auto* phoneEdit = qobject_cast<QLineEdit*>(phone->editor);
    ASSERT_TRUE(phoneEdit);
    EXPECT_TRUE(phoneEdit->isVisible());  // built on the shown page, the lines still show
    QTest::keyClicks(phoneEdit, QStringLiteral("555-0100"));
    Leave();
    EXPECT_EQ(clientInfo->layGeneratedContent->findChildren<QLineEdit*>().size(), 0);  // the editor went with the visit
    EXPECT_TRUE(IsFileModified(*file));
    // Cleared so that the client has to be fetched again and the checks below see stored values
    // instead of the object that was just edited.
    fixture.Objects().Clear();
    const auto stored = fixture.Objects().Find<TIBF_ClientInfo>(file->ClientInfo()->ID());
    EXPECT_EQ(stored->PhoneCell(), QStringLiteral("555-0100"));
    EXPECT_EQ(stored->Company(), QStringLiteral("Harbor Bakery"));

    // Every visit builds its own editor.
    App().SetCurrentFile(file);
    Present(V::ClientInfo);
    // The new editor must work on the file's own client and not on the copy fetched from the store
    // above.
    EXPECT_EQ(clientInfo->Controller().Editor()->GetBO(), file->ClientInfo().get());
}

// A typed field is stored once it is completed (left, or Return), without leaving the screen.
TEST_F(ClientBuildingScreens, ATypedClientFieldIsStoredWhenItIsCompleted)
{
    // Each case gets both line edits, the one typed into and another, because one way of
    // completing a field needs somewhere for the focus to go.
    const struct {
        const char* name;
        std::function<void(QLineEdit& typed, QLineEdit& other)> complete;
    } cases[] = {
        {"another field tapped", [](QLineEdit&, QLineEdit& other) { other.setFocus(); }},
        {"Return", [](QLineEdit& typed, QLineEdit&) { QTest::keyClick(&typed, Qt::Key_Return); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left "Harbor Bakery Jr", so the name is put back, or the suffix would be
        // added twice.
        file->ClientInfo()->SetCompany(QStringLiteral("Harbor Bakery"));
        StoredUnmodified();
        Present(V::ClientInfo);
        // Leaving a field is noticed through its loss of focus, and widgets get and lose keyboard
        // focus only in an active window.
        clientInfo->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clientInfo.get()));
        TDetailViewBOEditorAdapter* adapter = clientInfo->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter();
        auto* company = qobject_cast<QLineEdit*>(adapter->FindByPropertyName(QStringLiteral("Company"))->editor);
        auto* phone = qobject_cast<QLineEdit*>(adapter->FindByPropertyName(QStringLiteral("Cell Phone"))->editor);
        ASSERT_TRUE(phone && company);
        company->setFocus();
        // Puts the cursor behind the existing name without selecting it, so that " Jr" is appended
        // and does not replace the name.
        company->end(false);
        QTest::keyClicks(company, QStringLiteral(" Jr"));
        c.complete(*company, *phone);
        const auto client = file->ClientInfo();
        // Reads the client again from the store before Leave. Without this the check would also
        // pass on a value that was only set in memory.
        fixture.Objects().Refresh(client);
        EXPECT_EQ(client->Company(), QStringLiteral("Harbor Bakery Jr"));
        EXPECT_TRUE(IsFileModified(*file));
        Leave();
    }
}

// Return in a typed field stores it at once, in the first, the last and the only field of an
// editor alike: the store file holds it before anything else happens.
TEST_F(ClientBuildingScreens, ReturnInAnyTypedFieldStoresItAtOnce)
{
    const struct {
        const char* name;
        V view;
        const char* buildingClass;  // none for the client
        const char* field;
        const char* column;
    } cases[] = {
        {"client, first field", V::ClientInfo, nullptr, "Company", "Company"},
        {"client, last field", V::ClientInfo, nullptr, "Cell Phone", "PhoneCell"},
        {"building, first field", V::BuildingInfo, "SiteBuilding", "Facility", "FacilityLabel"},
        {"building, last field", V::BuildingInfo, "SiteBuilding", "Site Note", "S100_1"},
        {"building, only field", V::BuildingInfo, "NoteBuilding", "Site Note", "S100_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the text typed below is the whole value of the first case's field, and
        // so that the company typed there does not remain for the next ones.
        file->ClientInfo()->SetCompany(QString());
        const auto building = c.buildingClass ? AddBuilding(QString::fromUtf8(c.buildingClass)) : nullptr;
        StoredUnmodified();
        Present(c.view);
        // The cast gives both branches the type QWidget*, which the conditional needs since the
        // two screens are different classes.
        QWidget* frame = c.buildingClass ? static_cast<QWidget*>(buildingInfo.get()) : clientInfo.get();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        TDetailViewBOEditorAdapter* adapter = c.buildingClass
                                                  ? Building().Editor()->LayoutGenerator().GetBOEditorAdapter()
                                                  : clientInfo->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter();
        TBOEditorAdapterBinding* binding = adapter->FindByPropertyName(QString::fromUtf8(c.field));
        ASSERT_TRUE(binding);
        auto* field = qobject_cast<QLineEdit*>(binding->editor);
        ASSERT_TRUE(field);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, QStringLiteral("Mon 8-10 am"));
        QTest::keyClick(field, Qt::Key_Return);
        const QString column = QString::fromUtf8(c.column);
        // Read before Leave on purpose: a value stored only by leaving the screen would not show
        // that Return stores it.
        const QString stored = building ? StoredText(*building, column) : StoredText(*file->ClientInfo(), column);
        EXPECT_EQ(stored, QStringLiteral("Mon 8-10 am"));
        EXPECT_TRUE(IsFileModified(*file));
        Leave();
    }
}

// Typing that pauses stores the field without Return or leaving it, so that a program killed then
// keeps what was typed; a completion after the pause, with nothing typed since, writes nothing.
TEST_F(ClientBuildingScreens, ATypedFieldIsStoredWhenTypingPauses)
{
    const struct {
        const char* name;
        V view;
        const char* field;
        const char* column;
    } cases[] = {
        {"client", V::ClientInfo, "Cell Phone", "PhoneCell"},
        {"building", V::BuildingInfo, "Site Note", "S100_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Null for the client case; below, a null building also selects the client's screen,
        // adapter and stored row.
        const auto building = c.view == V::BuildingInfo ? AddBuilding(QStringLiteral("SiteBuilding")) : nullptr;
        StoredUnmodified();
        Present(c.view);
        QWidget* frame = building ? static_cast<QWidget*>(buildingInfo.get()) : clientInfo.get();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        TDetailViewBOEditorAdapter* adapter = building ? Building().Editor()->LayoutGenerator().GetBOEditorAdapter()
                                                       : clientInfo->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter();
        auto* field = qobject_cast<QLineEdit*>(adapter->FindByPropertyName(QString::fromUtf8(c.field))->editor);
        ASSERT_TRUE(field);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, QStringLiteral("Evenings only"));
        // The store file as a program started again after a kill reads it.
        const QString column = QString::fromUtf8(c.column);
        // Reads the store anew at each call, so the wait below sees the write as soon as the pause
        // in the typing has caused it.
        const auto stored = [&] { return building ? StoredText(*building, column) : StoredText(*file->ClientInfo(), column); };
        ASSERT_TRUE(WaitFor([&] { return stored() == QStringLiteral("Evenings only"); }));
        // The field still has the focus, so it was the pause that stored the text and not the
        // field being left.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(IsFileModified(*file));

        // Clears the flag the first write set. Return then completes a field in which nothing was
        // typed since, and the flag must stay clear.
        StoredUnmodified();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(IsFileModified(*file));
        Leave();
        file->ClientInfo()->SetPhoneCell(QString());
    }
}

// Without a program, Building Info's stories come from the value file the synchronisation wrote,
// one whole number a line: all five are offered, and the one chosen is stored.
TEST_F(ClientBuildingScreens, BuildingStoriesOfferEveryNumberOfTheSynchronisedValueFile)
{
    OwnedList<TRVXModel_ValueListItem> items;
    for (int stories = 1; stories <= 5; ++stories) {
        items.push_back(std::make_unique<TRVXModel_ValueListItem>());
        items.back()->IntegerValue = stories;
    }
    QFile valueFile(ValueListCsvPath(QStringLiteral("IBF_VL_Stories")));
    ASSERT_TRUE(valueFile.open(QIODevice::WriteOnly));
    // The column named here has to be the one DefineClientMapping gave for this list, because the
    // combo box reads its values by that mapping.
    valueFile.write(ValueFileContent(items, QStringLiteral("IntegerValue")));
    valueFile.close();
    file->Set_Program(nullptr);
    const auto building = AddBuilding(QStringLiteral("SiteBuilding"));
    StoredUnmodified();
    Present(V::BuildingInfo);
    auto* stories = qobject_cast<QComboBox*>(BuildingField(QStringLiteral("Stories")));
    ASSERT_TRUE(stories);
    QStringList offered;
    for (int i = 0; i < stories->count(); ++i)
        offered << stories->itemText(i);
    EXPECT_EQ(offered, QStringList({"1", "2", "3", "4", "5"}));
    // A combo box takes a typed character as a search for an entry that starts with it, so the key
    // 3 chooses the entry "3". The stored column is checked before leaving.
    QTest::keyClick(stories, Qt::Key_3);
    EXPECT_EQ(stories->currentText(), QStringLiteral("3"));
    EXPECT_EQ(StoredText(*building, QStringLiteral("I1")), QStringLiteral("3"));
    Leave();
}

// A text list from the value file the synchronisation wrote offers each text the service sent as
// it was sent, in the list's order: one with line breaks stays one entry, a carriage return stays,
// an empty text is offered too, and the one chosen is stored as it was sent.
TEST_F(ClientBuildingScreens, ATextValueListOffersEveryTextAsTheServiceSentIt)
{
    // Each text strains the file format in its own way: a line feed inside, plain text, a lone
    // carriage return, nothing at all, a quote together with a comma, and quotes followed by a
    // carriage return and line feed.
    const QStringList sent{"Two\nlines", "LED", "Carriage\rreturn", "", "5\" pipe, steel", "\"Quoted\"\r\nbroken"};
    OwnedList<TRVXModel_ValueListItem> items;
    for (const QString& text : sent) {
        items.push_back(std::make_unique<TRVXModel_ValueListItem>());
        items.back()->StringValue = text;
    }
    QFile valueFile(ValueListCsvPath(QStringLiteral("IBF_VL_HeatingFuel")));
    ASSERT_TRUE(valueFile.open(QIODevice::WriteOnly));
    valueFile.write(ValueFileContent(items, QStringLiteral("StringValue")));
    valueFile.close();
    file->Set_Program(nullptr);
    const auto building = AddBuilding(QStringLiteral("FuelBuilding"));
    StoredUnmodified();
    Present(V::BuildingInfo);
    auto* fuel = qobject_cast<QComboBox*>(BuildingField(QStringLiteral("Heating Fuel")));
    ASSERT_TRUE(fuel);
    QStringList offered;
    for (int i = 0; i < fuel->count(); ++i)
        offered << fuel->itemText(i);
    QStringList inListOrder = sent;
    // The list's order is alphabetical without regard to case, not the order sent: the empty text
    // comes first, then the one starting with a quote, \"5\" pipe\", \"Carriage\", \"LED\" and
    // \"Two\".
    inListOrder.sort(Qt::CaseInsensitive);
    EXPECT_EQ(offered, inListOrder);
    // Only one entry starts with C, so the key finds the text with the carriage return, the one
    // most easily altered on its way to the store.
    QTest::keyClick(fuel, Qt::Key_C);
    EXPECT_EQ(fuel->currentText(), QStringLiteral("Carriage\rreturn"));
    EXPECT_EQ(StoredText(*building, QStringLiteral("S100_2")), QStringLiteral("Carriage\rreturn"));
    Leave();
}

// Naming the client is a change of its own and marks the file as modified. It happens once: on the
// second visit the client has a name, so neither screen has anything left to write.
TEST_F(ClientBuildingScreens, AClientWithoutCompanyIsStoredAsUnnamedClientAndAVisitWithoutEditsChangesNothing)
{
    file->ClientInfo()->SetCompany(QString());
    StoredUnmodified();
    Present(V::ClientInfo);
    EXPECT_TRUE(clientInfo->NavigationHeader1->lblSubTitle->text().isEmpty());
    Leave();
    EXPECT_EQ(file->ClientInfo()->Company(), kUnnamedClient);
    EXPECT_TRUE(IsFileModified(*file));

    StoredUnmodified();
    Present(V::ClientInfo);
    Leave();
    // The file has no building, so this visit also shows that merely looking at Building Info does
    // not count as a change.
    Present(V::BuildingInfo);
    Leave();
    EXPECT_FALSE(IsFileModified(*file));
}

// Tries every way in which a visit could write: the name given on leaving, the removal of a bill
// without a vendor, typing, Done, and a row added through the controller. The file must come out
// as it went in.
TEST_F(ClientBuildingScreens, AReadOnlyFileIsShownButNeverChanged)
{
    file->ClientInfo()->SetCompany(QString());
    const auto gas = AddUtility({QStringLiteral("Gas"), QString(), 0.9});  // no vendor: would be swept
    MarkReadOnly();
    Present(V::ClientInfo);
    EXPECT_FALSE(clientInfo->layGeneratedContent->isEnabled());
    Leave();
    // On an open file, leaving would have stored the name for nameless clients here.
    EXPECT_TRUE(file->ClientInfo()->Company().isEmpty());

    Present(V::BuildingInfo);
    EXPECT_FALSE(buildingInfo->layGeneratedContent->isEnabled());
    EXPECT_FALSE(buildingInfo->btnAddUtility->isEnabled());
    ASSERT_EQ(Rows().Items().Count(), 1);
    // The Edit button still opens the dialog on a read-only file so that the bill can be read;
    // only Done is hidden and the fields are locked.
    TSubControllerEditUtility& dialog = EditRow(0);
    EXPECT_FALSE(dialog.view->btnDone->isVisible());
    EXPECT_TRUE(Amount(dialog, QStringLiteral("EdtUnitCost"))->isReadOnly());
    EXPECT_EQ(Amount(dialog, QStringLiteral("EdtUnitCost"))->text(), QStringLiteral("0.9"));
    // Nothing in it that looks tappable is silent: a tap on a field says why it stays. The date is
    // drawn disabled; its text and its calendar button are the controls a finger meets.
    EXPECT_FALSE(dialog.edtDate->isEnabled());
    // The date edit holds its text in an inner line edit, and the calendar button is in turn a
    // child of that line edit.
    auto* dateText = dialog.edtDate->findChild<QLineEdit*>();
    ASSERT_NE(dateText, nullptr);
    QAbstractButton* calendarButton = nullptr;
    // The line edit can hold buttons that are not shown, so the one visible within it is taken as
    // the calendar button.
    for (QAbstractButton* button : dateText->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dateText))
            calendarButton = button;
    ASSERT_NE(calendarButton, nullptr);
    const struct {
        const char* tapped;
        QWidget* widget;
    } taps[] = {{"the unit cost", Amount(dialog, QStringLiteral("EdtUnitCost"))},
                {"the vendor", dialog.edtVendor},
                {"the date's text", dateText},
                {"the date's calendar button", calendarButton}};
    for (const auto& [tapped, widget] : taps) {
        SCOPED_TRACE(tapped);
        // Cleared before each tap, so that the comparison proves exactly one refusal for this tap
        // and not one left by the tap before.
        messages.messages.clear();
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_EQ(messages.messages, QStringList{TCaseEdits::Refusal(file.get())});
    }
    const QString date = dateText->text();
    QTest::keyClicks(dateText, QStringLiteral("1"));
    EXPECT_EQ(dateText->text(), date);
    EXPECT_EQ(dialog.edtDate->findChild<QCalendarWidget*>(), nullptr) << "the calendar opened";
    dialog.Done();  // refused: the dialog stays
    EXPECT_FALSE(dialog.IsClosed());
    dialog.Cancel();
    ASSERT_TRUE(DialogClosed());
    // The add button is disabled, so the controller is called directly to show that it refuses as
    // well and adds no row.
    Building().AddUtility(QStringLiteral("Electricity"));
    EXPECT_EQ(Rows().Items().Count(), 1);
    Leave();

    EXPECT_EQ(file->Utilities().Count(), 1);
    // This bill has no vendor, so leaving an open file would have removed it. It has to survive
    // here both in the file's list and in the store.
    EXPECT_NE(Stored(gas), nullptr);
    EXPECT_EQ(file->BuildingInfo(), nullptr);
    EXPECT_FALSE(IsFileModified(*file));
}

// Client Info's fields read as the file allows: on a done file grey, without a prompt, a tap says
// why and typing stores nothing; on an open file white with their prompt, typing stored.
TEST_F(ClientBuildingScreens, ClientFieldsAreDrawnReadOnlyOnADoneFileAndSayWhyAtTheFirstTap)
{
    clientInfo->setStyleSheet(StyleBook::StyleSheet());  // as the main window has it
    // The done file comes first, so the open case also proves that unmarking the file gives its
    // fields back.
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "done file" : "open file");
        file->ClientInfo()->SetPhoneCell(QString());
        if (done)
            MarkReadOnly();
        else {
            UnmarkFileAsDone(*file);
            StoredUnmodified();
        }
        Present(V::ClientInfo);
        clientInfo->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clientInfo.get()));
        TDetailViewBOEditorAdapter* adapter = clientInfo->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter();
        auto* phone = qobject_cast<QLineEdit*>(adapter->FindByPropertyName(QStringLiteral("Cell Phone"))->editor);
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->isEnabled(), !done);
        EXPECT_EQ(phone->placeholderText(), done ? QString() : QStringLiteral("Enter text"));
        const QImage drawn = phone->grab().toImage();
        // The pixel lies 12 from the right edge at half height, away from the text and the prompt,
        // so it shows the field's background alone.
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 12, drawn.height() / 2), done ? QColor(0xEF, 0xEF, 0xEF) : QColor(Qt::white));

        messages.messages.clear();
        QTest::mouseClick(phone, Qt::LeftButton);
        EXPECT_EQ(messages.messages, done ? QStringList{TCaseEdits::Refusal(file.get())} : QStringList{});
        QTest::keyClicks(phone, QStringLiteral("555-0100"));
        QTest::keyClick(phone, Qt::Key_Return);
        Leave();
        // Opposite results from the same taps and keys: on the done file nothing is stored, on the
        // open one the phone number is and the file is marked as modified.
        EXPECT_EQ(IsFileModified(*file), !done);
        EXPECT_EQ(file->ClientInfo()->PhoneCell(), done ? QString() : QStringLiteral("555-0100"));
    }
}

// The utility dialog on a done file, at a tall tablet's size: every field drawn disabled, and one
// Cancel closes it saying nothing and writing nothing; on an open file the fields take typing.
TEST_F(ClientBuildingScreens, TheUtilityDialogOnADoneFileIsReadOnlyAndOneCancelClosesIt)
{
    buildingInfo->resize(800, 1280);
    // Added once for both cases. The second can use the same bill only because the first leaves it
    // unchanged.
    AddUtility({QStringLiteral("Gas"), QStringLiteral("City Gas"), 0.9});
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "done file" : "open file");
        if (done)
            MarkReadOnly();
        else {
            UnmarkFileAsDone(*file);
            StoredUnmodified();
        }
        Present(V::BuildingInfo);
        TSubControllerEditUtility& dialog = EditRow(0);
        // One field of each kind: the vendor, a plain text, an amount and the date.
        const QList<QWidget*> fields{dialog.edtVendor, dialog.EdtAccount, Amount(dialog, QStringLiteral("EdtUnitCost")), dialog.edtDate};
        for (QWidget* field : fields) {
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_EQ(field->isEnabled(), !done);
        }
        QLineEdit* account = dialog.EdtAccount;
        messages.messages.clear();
        QTest::mouseClick(account, Qt::LeftButton);
        QTest::keyClicks(account, QStringLiteral("77"));
        EXPECT_EQ(account->text(), done ? QString() : QStringLiteral("77"));
        EXPECT_EQ(messages.messages, done ? QStringList{TCaseEdits::Refusal(file.get())} : QStringList{});

        messages.messages.clear();
        // On the open file the account number 77 has been typed by now. Cancel drops it without
        // asking, and the checks below find the stored number still unset.
        QTest::mouseClick(dialog.view->btnCancel, Qt::LeftButton);
        ASSERT_TRUE(DialogClosed());
        EXPECT_EQ(messages.messages, QStringList{});
        Leave();
        EXPECT_FALSE(IsFileModified(*file));
        EXPECT_EQ(file->Utilities().ToVector().front()->AccountNumber().GetValueOrDefault(), QString());
    }
}

// Follows one new bill from the chooser to the store. The row exists as soon as the fuel is
// chosen, marked with what it lacks; Done clears the marks and stores the bill, and leaving adds
// nothing further such as an empty building.
TEST_F(ClientBuildingScreens, AnAddedUtilityShowsWhatIsMissingUntilTheDialogSetsItAndIsStoredAtDone)
{
    AddUtility({QStringLiteral("Water"), QStringLiteral("City Water"), 2.5});
    StoredUnmodified();
    Present(V::BuildingInfo);
    EXPECT_EQ(buildingInfo->NavigationHeader1->lblTitle->text(), QStringLiteral("Building Info"));
    // Six fuels are possible when the program sets no flags. Water already has a bill, so five are
    // left.
    EXPECT_EQ(Offered(), QStringList({"Electricity", "Oil", "Gas", "Propane", "Other"}));
    ASSERT_EQ(Rows().Items().Count(), 1);
    EXPECT_EQ(RowText(0), QStringLiteral("Water Vendor: City Water"));
    EXPECT_TRUE(Missing(0).isEmpty());

    ChooseFuel(QStringLiteral("Electricity"));
    ASSERT_EQ(Rows().Items().Count(), 2);
    EXPECT_EQ(Missing(1), QStringLiteral("UNIT COST NOT SET! VENDOR NOT SET!"));
    EXPECT_FALSE(Offered().contains(QStringLiteral("Electricity")));
    TSubControllerEditUtility* dialog = Building().OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Edit Electricity Vendor"));
    // Follows from the program's overrides, where typing by hand is set to false for electricity
    // and true for gas.
    EXPECT_EQ(dialog->VendorEditor(), TVendorEditor::ChooseOnly);
    EXPECT_TRUE(dialog->edtDate->IsEmpty());  // no date set
    EXPECT_EQ(Amount(*dialog, QStringLiteral("EdtDecUsage"))->text(), QStringLiteral("0"));
    // Index 1 is the second electricity vendor of the program's list, Lakeside Electric, which the
    // row and the stored bill must name below.
    dialog->cbVendor->setCurrentIndex(1);
    Retype(dialog->EdtAccount, QStringLiteral("A-77"));
    Retype(Amount(*dialog, QStringLiteral("EdtUnitCost")), QStringLiteral("0.14"));
    Retype(Amount(*dialog, QStringLiteral("edtFebCost")), QStringLiteral("120.5"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(DialogClosed());
    EXPECT_EQ(RowText(1), QStringLiteral("Electricity Vendor: Lakeside Electric"));
    EXPECT_EQ(Rows().Items()[1]->DataText(QStringLiteral("det1")), QStringLiteral("Account Number: A-77"));
    EXPECT_TRUE(Missing(1).isEmpty());
    // Done stored the new utility at once.
    ASSERT_EQ(file->Utilities().Count(), 2);
    EXPECT_NE(Stored(file->Utilities().At(1)), nullptr);

    Leave();
    ASSERT_EQ(file->Utilities().Count(), 2);
    const auto electricity = file->Utilities().At(1);
    EXPECT_EQ(electricity->FuelType(), QStringLiteral("Electricity"));
    EXPECT_EQ(electricity->Name(), QStringLiteral("Lakeside Electric"));
    EXPECT_EQ(electricity->AccountNumber(), NString(QStringLiteral("A-77")));
    EXPECT_EQ(electricity->UnitCost(), NDouble(0.14));
    EXPECT_EQ(electricity->CostPeak(), NDouble(0.0));  // a new utility stores every value
    const auto data = UtilityDataFromJson(electricity->JSONData().GetValueOrDefault());
    // The months count from 0, so the February cost typed above is found at index 1.
    EXPECT_EQ(data.monthlyCosts[1], 120.5);
    EXPECT_EQ(data.date, TDateTime{});
    EXPECT_NE(Stored(electricity), nullptr);
    EXPECT_EQ(file->BuildingInfo(), nullptr);  // an empty building record nobody filled in is not added
    EXPECT_TRUE(IsFileModified(*file));
}

// A new bill closed without a vendor, by Cancel or by Done alike, stays in the list, marked, with its
// fuel no longer offered; it is never made, and leaving the screen leaves nothing behind.
TEST_F(ClientBuildingScreens, ARowAddedAndClosedWithoutVendorStaysMarkedUntilTheScreenIsLeft)
{
    const struct {
        const char* name;
        std::function<void(TSubControllerEditUtility&)> close;
    } cases[] = {
        {"Cancel", [](TSubControllerEditUtility& dialog) { QTest::keyClick(dialog.background(), Qt::Key_Escape); }},
        {"Done", [](TSubControllerEditUtility& dialog) { QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredUnmodified();
        Present(V::BuildingInfo);
        ChooseFuel(QStringLiteral("Oil"));
        // ChooseFuel has opened the dialog for the new row, so it is closed here without having
        // typed anything.
        c.close(*Building().OpenDialog());
        ASSERT_TRUE(DialogClosed());
        ASSERT_EQ(Rows().Items().Count(), 1);
        EXPECT_EQ(RowText(0), QStringLiteral("Oil Vendor: "));
        EXPECT_EQ(Missing(0), QStringLiteral("UNIT COST NOT SET! VENDOR NOT SET!"));
        EXPECT_FALSE(Offered().contains(QStringLiteral("Oil")));
        Leave();
        EXPECT_EQ(file->Utilities().Count(), 0);
        // Counts the bills in the store itself: a row without a vendor must not have been stored
        // even for a moment that lasts beyond the visit.
        EXPECT_EQ(fixture.Objects().Count(TIBF_Utility::StaticClassInfo()), 0);
        EXPECT_FALSE(IsFileModified(*file));
    }
}

// The bill's date typed as the user types it is stored as typed; one that cannot be read is refused
// with a message and the row keeps its date; emptied, the date is unset; an arrow of the empty date
// shows today, which Done stores at once.
TEST_F(ClientBuildingScreens, TheUtilityDateIsStoredAsTypedOrSteppedOrRefused)
{
    const auto water = AddUtility({QStringLiteral("Water"), QStringLiteral("City Water"), 2.5});
    StoredUnmodified();
    Present(V::BuildingInfo);
    TSubControllerEditUtility& dialog = EditRow(0);
    // February has no 30th day, so Done must refuse the text as it stands and not turn it into a
    // nearby date.
    TypeAsUser(dialog.edtDate, QStringLiteral("02/30/2027"));
    QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("\"02/30/2027\" is not a valid date")));
    // Comparing the address shows that the same dialog is still open, so the date can be corrected
    // in it.
    EXPECT_EQ(Building().OpenDialog(), &dialog);
    TypeAsUser(dialog.edtDate, QStringLiteral("04/05/2027"));
    QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(DialogClosed());
    Leave();
    // A date without a time is stored as midnight of that day.
    const TDateTime typed = TDateTime::FromQDateTime(QDateTime(QDate(2027, 4, 5), QTime(0, 0)));
    EXPECT_EQ(UtilityDataFromJson(water->JSONData().GetValueOrDefault()).date, typed);

    Present(V::BuildingInfo);
    TSubControllerEditUtility& emptied = EditRow(0);
    EXPECT_EQ(emptied.edtDate->date(), QDate(2027, 4, 5));
    TypeAsUser(emptied.edtDate, QString());
    emptied.Done();
    ASSERT_TRUE(DialogClosed());
    Leave();
    EXPECT_EQ(UtilityDataFromJson(water->JSONData().GetValueOrDefault()).date, TDateTime{});

    StoredUnmodified();
    Present(V::BuildingInfo);
    TSubControllerEditUtility& stepped = EditRow(0);
    ASSERT_TRUE(stepped.edtDate->IsEmpty());
    // Taken before the click because midnight may pass while the test runs. The date shown may
    // then be either this day or the one current afterwards.
    const QDate before = QDate::currentDate();
    QTest::mouseClick(stepped.edtDate, Qt::LeftButton, {}, SpinArrowRect(*stepped.edtDate, QStyle::SC_SpinBoxUp).center());
    const QDate today = stepped.edtDate->date();
    EXPECT_TRUE(today == before || today == QDate::currentDate()) << stepped.edtDate->text().toStdString();
    QTest::mouseClick(stepped.view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(DialogClosed());
    EXPECT_EQ(UtilityDataFromJson(water->JSONData().GetValueOrDefault()).date,
              TDateTime::FromQDateTime(QDateTime(today, QTime(0, 0))));
    // Checked without leaving the screen: the bill has no unsaved change left, so it was Done that
    // stored the date.
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*water));
    EXPECT_TRUE(IsFileModified(*file));
}

// The bill's date picker numbers the weeks beside the days.
TEST_F(ClientBuildingScreens, TheUtilityDatePickerShowsWeekNumbers)
{
    AddUtility({QStringLiteral("Water"), QStringLiteral("City Water"), 2.5});
    Present(V::BuildingInfo);
    TSubControllerEditUtility& dialog = EditRow(0);
    TypeAsUser(dialog.edtDate, QStringLiteral("04/05/2027"));
    // Opens the calendar through the action behind the button. The date typed just before decides
    // which month it shows.
    dialog.edtDate->findChild<QAction*>(QStringLiteral("pickDate"))->trigger();
    auto* calendar = dialog.edtDate->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    // This is the name Qt gives the table of days inside its calendar widget.
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    // The first column, below the weekday names, holds one week number a row.
    QStringList weeks;
    for (int row = 1; row < days->model()->rowCount(); ++row)
        weeks << days->model()->index(row, 0).data().toString();
    // The first of January 2027 is a Friday, so week 1 starts on Monday the 4th. The 5th of April
    // is 91 days or 13 weeks later, which makes it week 14.
    EXPECT_TRUE(weeks.contains(QString::number(QDate(2027, 4, 5).weekNumber()))) << weeks.join(u',').toStdString();
    calendar->close();
    dialog.Cancel();
}

// On a phone held upright (480 x 854) the bill's calendar opens whole on the screen, beside the
// date at the right; its days follow the month chosen from its list and the year its arrows step
// to, and the day tapped is the date the store holds when Done has closed the dialog.
TEST_F(ClientBuildingScreens, TheUtilityCalendarFitsANarrowScreenAndStoresTheDayTappedInTheMonthAndYearChosen)
{
    buildingInfo->setStyleSheet(StyleBook::StyleSheet());
    buildingInfo->resize(480, 854);
    buildingInfo->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(buildingInfo.get()));
    const auto electricity = AddUtility({QStringLiteral("Electricity"), QStringLiteral("North Grid Power"), 0.14});
    StoredUnmodified();
    Present(V::BuildingInfo);
    TSubControllerEditUtility& dialog = EditRow(0);
    TypeAsUser(dialog.edtDate, QStringLiteral("4/5/2026"));
    auto* dateText = dialog.edtDate->findChild<QLineEdit*>();
    QAbstractButton* calendarButton = nullptr;
    for (QAbstractButton* button : dateText->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dateText))
            calendarButton = button;
    ASSERT_NE(calendarButton, nullptr);
    QTest::mouseClick(calendarButton, Qt::LeftButton);
    auto* calendar = dialog.edtDate->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // The window's rectangle in global coordinates plays the part of the phone's screen, since the
    // offscreen display itself may be larger than 480 x 854.
    const QRect screen(buildingInfo->mapToGlobal(QPoint()), buildingInfo->size());
    EXPECT_TRUE(screen.contains(calendar->frameGeometry()))
        << "the calendar spans x " << calendar->frameGeometry().left() << ".." << calendar->frameGeometry().right()
        << ", y " << calendar->frameGeometry().top() << ".." << calendar->frameGeometry().bottom() << " of a window at x "
        << screen.left() << ".." << screen.right() << ", y " << screen.top() << ".." << screen.bottom();

    const CalendarTaps taps(*calendar);
    // The date typed was in April 2026. Choosing March gives March 2026, one year forward 2027 and
    // two back 2025, so both arrows are used.
    ASSERT_TRUE(taps.ChooseMonth(QStringLiteral("March")));
    ASSERT_TRUE(taps.StepYear(+1));
    ASSERT_TRUE(taps.StepYear(-2));
    // The first of March falls on a Saturday in 2025, on a Sunday in 2026 and on a Monday in 2027,
    // so the weekday tells whether the days drawn followed the year.
    EXPECT_EQ(taps.WeekdayOfFirstDrawn(), Qt::Saturday) << "the days drawn are not those of March 2025";
    ASSERT_TRUE(taps.TapDay(12));
    // Tapping a day closes the calendar, which is then removed from the date edit; the wait lets
    // that happen before the text is read.
    ASSERT_TRUE(WaitFor([&] { return !dialog.edtDate->findChild<QCalendarWidget*>(); }));
    EXPECT_EQ(dialog.edtDate->text().toStdString(), "3/12/2025");
    QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(DialogClosed());
    // Parses the JSON text as the store holds it, before the screen is left, so that the date
    // cannot come from the bill in memory.
    EXPECT_EQ(UtilityDataFromJson(StoredText(*electricity, QStringLiteral("JSONData"))).date,
              TDateTime::FromQDateTime(QDateTime(QDate(2025, 3, 12), QTime(0, 0))));
    EXPECT_TRUE(IsFileModified(*file));
}

// A class the program maps no field of shows a note instead of an empty page; a mapped one does not.
TEST_F(ClientBuildingScreens, AnEditorWithoutFieldsSaysTheProgramAsksForNoSuchDetails)
{
    Present(V::ClientInfo);
    EXPECT_FALSE(clientInfo->lblNoDetails->isVisibleTo(clientInfo.get()));
    Leave();
    Present(V::BuildingInfo);  // no building class is mapped here
    EXPECT_TRUE(buildingInfo->lblNoDetails->isVisibleTo(buildingInfo.get()));
    EXPECT_EQ(buildingInfo->lblNoDetails->text(), "This program asks for no building details.");
    Leave();
    // No mapping has this identifier, so the client's editor finds no field to build. The first
    // visit above used the mapped class and showed no note.
    file->ClientInfo()->SetClassIdentifier(QStringLiteral("Unmapped"));
    Present(V::ClientInfo);
    EXPECT_TRUE(clientInfo->lblNoDetails->isVisibleTo(clientInfo.get()));
    EXPECT_EQ(clientInfo->lblNoDetails->text(), "This program asks for no client details.");
}

// With a bill for every fuel the program allows, the add button says so instead of doing nothing.
TEST_F(ClientBuildingScreens, TheAddButtonSaysSoWhenEveryFuelHasABill)
{
    // All six fuels a program without flags allows, so the chooser has nothing left to offer.
    for (const char* fuel : {"Electricity", "Oil", "Gas", "Propane", "Other", "Water"})
        AddUtility({QString::fromLatin1(fuel), QStringLiteral("Vendor"), 1.0});
    StoredUnmodified();
    Present(V::BuildingInfo);
    EXPECT_TRUE(Offered().isEmpty());
    // The button has to stay enabled here, because a disabled one could not answer the tap with
    // the message.
    ASSERT_TRUE(buildingInfo->btnAddUtility->isEnabled());
    QTest::mouseClick(buildingInfo->btnAddUtility, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{TControllerBuildinginfo::EveryFuelHasABillMessage()});
    EXPECT_FALSE(buildingInfo->fuelTypePicker->isVisible());
}

// The fuels differ only in case. That counts as the same fuel when deciding what is still offered,
// so each row must find its bill by identity and not by its fuel: the first keeps 1.1 while the
// second gets 1.25, and emptying the second must not remove the first.
TEST_F(ClientBuildingScreens, TwoUtilitiesOfOneFuelEachKeepTheirOwnEditsAndTheEmptiedOneIsTheOneRemoved)
{
    const auto first = AddUtility({QStringLiteral("Gas"), QStringLiteral("City Gas"), 1.1});
    const auto second = AddUtility({QStringLiteral("gas"), QStringLiteral("Valley Gas"), 1.2});
    StoredUnmodified();
    Present(V::BuildingInfo);
    ASSERT_EQ(Rows().Items().Count(), 2);
    EXPECT_FALSE(Offered().contains(QStringLiteral("Gas")));

    TSubControllerEditUtility& typing = EditRow(0);
    // Gas may be typed as well as chosen according to the program's overrides, so a vendor outside
    // the list is accepted.
    EXPECT_EQ(typing.VendorEditor(), TVendorEditor::ChooseOrType);
    Retype(typing.ceVendor->lineEdit(), QStringLiteral("Bay Gas Co"));  // not in the list, typed
    typing.Done();
    ASSERT_TRUE(DialogClosed());

    TSubControllerEditUtility& dialog = EditRow(1);
    // The program's gas vendors are listed under "Gas": this row's fuel finds none, so the vendor is typed.
    EXPECT_EQ(dialog.VendorEditor(), TVendorEditor::Free);
    EXPECT_EQ(dialog.edtVendor->text(), QStringLiteral("Valley Gas"));
    Retype(Amount(dialog, QStringLiteral("EdtUnitCost")), QStringLiteral("1.25"));
    dialog.Done();
    ASSERT_TRUE(DialogClosed());
    Leave();
    EXPECT_EQ(first->UnitCost(), NDouble(1.1));
    EXPECT_EQ(first->Name(), QStringLiteral("Bay Gas Co"));
    EXPECT_EQ(second->UnitCost(), NDouble(1.25));
    EXPECT_EQ(second->Name(), QStringLiteral("Valley Gas"));

    Present(V::BuildingInfo);
    TSubControllerEditUtility& clearing = EditRow(1);
    // A bill whose vendor has been emptied stays until the screen is left, and leaving then
    // removes it from the file and from the store.
    Retype(clearing.edtVendor, QString());
    clearing.Done();
    ASSERT_TRUE(DialogClosed());
    Leave();
    ASSERT_EQ(file->Utilities().Count(), 1);
    EXPECT_EQ(file->Utilities().At(0), first);
    fixture.Objects().Clear();
    EXPECT_NE(Stored(first), nullptr);
    EXPECT_EQ(Stored(second), nullptr);
}

// The account and the annual cost are valid and entered along with the bad unit cost. That neither
// reaches the row shows that Done reads every amount before it writes anything.
TEST_F(ClientBuildingScreens, ADoneWithAnAmountThatIsNoNumberChangesNothingAndSaysWhy)
{
    const auto gas = AddUtility({QStringLiteral("Gas"), QStringLiteral("City Gas"), 1.1});
    StoredUnmodified();
    Present(V::BuildingInfo);
    TSubControllerEditUtility& dialog = EditRow(0);
    Retype(dialog.EdtAccount, QStringLiteral("NEW-1"));
    Retype(Amount(dialog, QStringLiteral("EdtAnnualCost")), QStringLiteral("900"));
    Retype(Amount(dialog, QStringLiteral("EdtUnitCost")), QStringLiteral("1.2.3"));
    QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages,
              QStringList({"Number conversion has failed. Please check numbers and punctuation. Error was: "
                           "'1.2.3' is not a valid floating point value"}));
    EXPECT_FALSE(dialog.IsClosed());
    // The row's own values are checked while the dialog is still open, since the entity is written
    // only later and could not show a half-applied Done.
    EXPECT_TRUE(Building().Utilities()[0]->accountNumber.isEmpty());
    EXPECT_EQ(Building().Utilities()[0]->annualCost, 0.0);

    Retype(Amount(dialog, QStringLiteral("EdtUnitCost")), QString());  // empty is no number either
    dialog.Done();
    EXPECT_EQ(messages.messages.size(), 2);
    dialog.Cancel();
    ASSERT_TRUE(DialogClosed());
    Leave();
    EXPECT_FALSE(gas->AccountNumber().HasValue());
    EXPECT_FALSE(gas->Cost().HasValue());
    EXPECT_FALSE(IsFileModified(*file));
}

// A combo box that cannot show the stored vendor has nothing selected. Done must take that as no
// choice made and not as an emptied vendor, which would remove the bill on leaving.
TEST_F(ClientBuildingScreens, AVendorMissingFromAChooseOnlyListIsKeptUntilAnotherIsChosen)
{
    const auto electricity = AddUtility({QStringLiteral("Electricity"), QStringLiteral("Old Power Co"), 0.2});
    StoredUnmodified();
    Present(V::BuildingInfo);
    TSubControllerEditUtility& dialog = EditRow(0);
    ASSERT_EQ(dialog.VendorEditor(), TVendorEditor::ChooseOnly);
    EXPECT_TRUE(dialog.cbVendor->isVisible());
    // The stored vendor is not among the program's two, so no entry is selected.
    EXPECT_EQ(dialog.cbVendor->currentIndex(), -1);
    dialog.Done();
    ASSERT_TRUE(DialogClosed());
    Leave();
    EXPECT_EQ(electricity->Name(), QStringLiteral("Old Power Co"));
    EXPECT_EQ(file->Utilities().Count(), 1);
    EXPECT_FALSE(IsFileModified(*file));

    Present(V::BuildingInfo);
    TSubControllerEditUtility& choosing = EditRow(0);
    // Index 0 is North Grid Power, the first electricity vendor of the program's list.
    choosing.cbVendor->setCurrentIndex(0);
    choosing.Done();
    ASSERT_TRUE(DialogClosed());
    Leave();
    EXPECT_EQ(electricity->Name(), QStringLiteral("North Grid Power"));
}

// Without flags every fuel is offered; with flags only those set to true. Fuels in use are then
// taken out without regard to case, so \"WATER\" removes Water. The order is fixed: the third case
// names gas first and still gets Electricity before Gas, and the last one allows only gas, which
// is in use, and offers nothing.
TEST(UtilityRows, FuelTypesOfferedFollowTheProgramsFlagsAndTheRowsThereAre)
{
    const struct {
        const char* flags;
        std::vector<QString> used;
        QStringList offered;
    } cases[] = {
        {"", {}, {"Electricity", "Water", "Oil", "Gas", "Propane", "Other"}},
        {"", {"WATER", "Other"}, {"Electricity", "Oil", "Gas", "Propane"}},
        {R"({"useFuelTypeGas":true,"useFuelTypeElectricity":true})", {}, {"Electricity", "Gas"}},
        {R"({"useFuelTypeGas":true})", {"gas"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedFuelTypes(JSONBuildingInfoFlags::FromProgramText(QString::fromUtf8(c.flags)), c.used), c.offered)
            << c.flags;
}

// A short list is filled up with zeros and a long one cut: two costs become 1, 2 and ten zeros,
// and the thirteenth usage is dropped so that 12 is the last. An empty text gives the default
// data.
TEST(UtilityRows, TheUtilityDataKeepsTwelveMonthsAndItsDateAsWritten)
{
    const auto data = UtilityDataFromJson(
        QStringLiteral(R"({"date":"2026-03-01T00:00:00.000Z","monthlyCosts":[1,2],"monthlyUsages":[1,2,3,4,5,6,7,8,9,10,11,12,13]})"));
    EXPECT_EQ(data.monthlyCosts, std::vector<double>({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(data.monthlyUsages.size(), 12u);
    EXPECT_EQ(data.monthlyUsages.back(), 12.0);
    EXPECT_TRUE(UtilityDataToJson(data).startsWith(QStringLiteral(R"({"date":"2026-03-01T00:00:00.000Z","monthlyCosts":[1,2,0,)")));
    EXPECT_EQ(UtilityDataFromJson(QString()), TJSONUtilityData());
}

// A page that fits its window shows no scroll bar, though the keyboard's room below its editor still
// scrolls; a page that does not fit shows it.
TEST_F(ClientBuildingScreens, APageShowsAScrollBarOnlyWhenItDoesNotFit)
{
    for (const V view : {V::ClientInfo, V::BuildingInfo}) {
        SCOPED_TRACE(int(view));
        // The cast to a reference of the common base lets one loop handle both screens, which are
        // different classes.
        QWidget& frame = view == V::ClientInfo ? static_cast<QWidget&>(*clientInfo) : *buildingInfo;
        QScrollArea& page = view == V::ClientInfo ? *clientInfo->VertScrollBox1 : *buildingInfo->VertScrollBox1;
        // Low enough for the page to need the keyboard's room scrolled, not its fields.
        frame.resize(1024, 500);
        Present(view);
        ASSERT_TRUE(WaitFor([&] { return page.isVisible(); }));
        // The range can be scrolled although the bar is hidden, so the range and the bar's
        // visibility have to be checked separately.
        ASSERT_TRUE(WaitFor([&] { return page.verticalScrollBar()->maximum() > 0; })) << "the keyboard's room scrolls";
        EXPECT_FALSE(page.verticalScrollBar()->isVisible());
        frame.resize(1024, 120);
        ASSERT_TRUE(WaitFor([&] { return page.verticalScrollBar()->isVisible(); })) << "too low for its fields, the page shows its scroll bar";
        // Back to the height the constructor set, at which the fields fit again, so the bar must
        // go away while the page is still shown.
        frame.resize(1024, 768);
        ASSERT_TRUE(WaitFor([&] { return !page.verticalScrollBar()->isVisible(); })) << "high enough again, the page hides its scroll bar";
        Leave();
    }
}

}
