// Renders every built screen through the real main window to PNG files, offscreen, upright and lying
// at tablet sizes (768 x 1024, 800 x 1280 and both turned) and at 480 x 854, so that a reviewer can
// look at them: qira_screen_shots [folder] [part of a name] (default: screen-shots, every screen). The data is the cloud stand-in's:
// the tool starts it, signs in with the first-run configuration, synchronises into a fresh store in a
// temporary documents folder and starts again.
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "cloud/RVXSyncThread.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/ImagePaintBox.h"
#include "components/StyleBook.h"
#include "components/Switch.h"
#include "components/TypedDateTimeEdit.h"
#include "components/VectorPaintBox.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalExtensions.h"
#include "screens/ScreenFrames.h"
#include "screens/account/Account.h"
#include "screens/casefile/CaseData.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/documents/Attachments.h"
#include "screens/drawings/Drawings.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerInstallationDateTime.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/MeasuresAndNotes.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotos.h"
#include "screens/proposals/ProposalViewNew.h"
#include "screens/proposals/ReportPage.h"
#include "shell/MessageDialog.h"
#include "shell/SoftwareDrawing.h"
#include "shell/ViewMain.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A screen to render: the file name, its view, and what must be made current before it is shown.
struct ScreenShot {
    const char* name;
    TViewEnum view;
    std::function<void(TFOApplication&)> setup;
    // What is done on the screen once it is shown (a dialog opened), when anything.
    std::function<void(QWidget& window)> shown = {};
    // What is done again at each window size before the picture (a popup opened for that size, as
    // it places itself when it opens), when anything.
    std::function<void(QWidget& window)> atEachSize = {};
};

// The first of the synchronised files, as Home lists them (newest first).
std::shared_ptr<TIBF_File> FirstFile(TFOApplication& application)
{
    application.StartupObject().CheckAnchorObject();
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    return anchor->TransferFiles().At(0);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// The sample file whose inventory has a measure chosen, for the proposals screen.
void OpenFileWithChosenMeasure(TFOApplication& application)
{
    application.StartupObject().CheckAnchorObject();
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    for (const auto& file : anchor->TransferFiles().ToVector())
        if (file->ClientInfo() && file->ClientInfo()->Company() == QLatin1String("Elm Street Laundry"))
            application.SetCurrentFile(file);
}

// The proposals screen's report page, once the page has read its figures from the report service.
void ShowReportPage(QWidget& window)
{
    auto* screen = window.findChild<TProposalViewNew*>();
    if (!screen)
        return;
    screen->tcProposalView->setCurrentIndex(2);
    WaitUntil([&] { return screen->Browser(false) && screen->Browser(false)->HasLoaded(); }, 60000);
    // Answers may still arrive after the wait has ended: they write into a flag they share.
    auto ready = std::make_shared<bool>(false);
    WaitUntil([&] {
        screen->Browser(false)->Evaluate(QStringLiteral("document.body.dataset.ready === 'true'"),
                                         [ready](const QVariant& value) { *ready = value.toBool(); });
        return *ready;
    }, 60000);
}

// The first file's notes, for the notes summary.
void OpenNotesOfFirstFile(TFOApplication& application)
{
    application.SetCurrentFile(FirstFile(application));
    application.currentNoteTarget = TNoteTarget::AllInFileTarget;
}

// The photos of the first file's first item, over the notes summary, its first photo chosen.
void OpenItemPhotosOfFirstFile(TFOApplication& application)
{
    OpenNotesOfFirstFile(application);
    const auto item = application.CurrentFile()->Areas().At(0)->AreaItems().At(0);
    auto* notes = application.MainView->findChild<TMeasuresAndNotes*>();
    auto* photos = TSubControllerAreaItemPhotos::Open(notes, {item->AreaItemHashID(), item->Name()});
    photos->CellClick(TSubControllerPhotosBase::NoteColumn, 0);
}

// The last of the synchronised files (the first is marked done above), made current.
std::shared_ptr<TIBF_File> OpenLastFile(TFOApplication& application)
{
    FirstFile(application);
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    const auto file = anchor->TransferFiles().At(anchor->TransferFiles().Count() - 1);
    application.SetCurrentFile(file);
    return file;
}

// The last file, current, with three operating schedules (added once), "Office" the default.
std::shared_ptr<TIBF_File> FileWithSchedules(TFOApplication& application)
{
    const auto file = OpenLastFile(application);
    if (file->Operating_Schedules().IsEmpty()) {
        for (const auto& [name, hours] : {std::pair{"Office", 2600.0}, {"Warehouse", 8760.0}, {"Night Lighting", 4380.0}}) {
            auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
            schedule->SetName(QString::fromLatin1(name));
            schedule->SetHoursPerYear(hours);
            schedule->Set_File(file);
            file->Operating_Schedules().Add(schedule);
        }
        file->SetDefault_Operating_Schedule(2600.0);
        application.SaveAnchor();
    }
    application.currentOperatingSchedule = file->Operating_Schedules().At(0);
    return file;
}

// That file's first utility (made once) with one price band, both handed over.
void UtilityWithBand(TFOApplication& application)
{
    const auto file = FileWithSchedules(application);
    if (file->Utilities().IsEmpty()) {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetName(QStringLiteral("City Power"));
        utility->SetFuelType(QStringLiteral("Electric"));
        utility->Set_File(file);
        auto band = TBOBaseObject::Create<TIBF_TieredCost>();
        band->SetName(QStringLiteral("First 500 kWh"));
        band->SetMaxUnit(500.0);
        band->SetCostPerUnit(0.125);
        band->SetUtility(utility);
        utility->TieredCosts().Add(band);
        file->Utilities().Add(utility);
        application.SaveAnchor();
    }
    application.currentUtility = file->Utilities().At(0);
    application.currentTieredCost = application.currentUtility->TieredCosts().At(0);
}

// The first file's inventory, by items or by areas.
void ShowInventory(TFOApplication& application, bool byArea)
{
    application.SetCurrentFile(FirstFile(application));
    if (auto* inventory = qobject_cast<QWidget*>(application.MainView.data())->findChild<TListViewDisplay*>())
        inventory->swAllShowArea->SetIsChecked(byArea);
}

// Area Info of the inventory's first area row.
void OpenAreaInfo(QWidget& window)
{
    auto* inventory = window.findChild<TListViewDisplay*>();
    inventory->lvAllItems->SetItemIndex(0);
    inventory->Controller().DoAllItemsShowAreaInfo();
}

// The controlled items of the first file's wall timer, over the inventory.
void OpenControlledItems(QWidget& window)
{
    auto* inventory = window.findChild<TListViewDisplay*>();
    const auto file = FOApplication().CurrentFile();
    for (const auto& area : file->Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector())
            if (item->Name() == QLatin1String("Wall Timer")) {
                auto* dialog = new TSubControllerControlledItemsExisting(inventory);
                dialog->dto = {file, item};
                dialog->Present(inventory);
                dialog->CellTapped(0, 0);
                return;
            }
}

// The first file's sales floor with a replacement of its CFL fixtures, an item accompanying it and
// an additional sensor: every kind of row of an area's list.
void RecommendOnSalesFloor(TFOApplication& application)
{
    const auto file = FirstFile(application);
    application.SetCurrentFile(file);
    std::shared_ptr<TIBF_Area> sales;
    for (const auto& area : file->Areas().ToVector())
        if (area->Name() == QLatin1String("Sales Floor"))
            sales = area;
    QString cflHash;
    for (const auto& item : sales->AreaItems().ToVector())
        if (item->Name() == QLatin1String("CFL Fixture"))
            cflHash = item->AreaItemHashID();
    const auto itemText = [](const QString& name) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("TIBF_Lighting"));
        return SerializeAreaItemToBase64(item);
    };
    TMeasuresEngine engine;
    engine.SetFile(file);
    for (const auto& existing : engine.GetMeasures().items)
        if (existing->title == QLatin1String("Lighting"))
            return;  // made for an earlier window size
    Measure lighting;
    lighting.title = QStringLiteral("Lighting");
    const QString measure = engine.AddMeasure(lighting, false);
    const QString salesID = CompareIDText(*sales);
    const QString panel = engine.AppendExchangeItem(cflHash, itemText(QStringLiteral("LED Downlight")), measure);
    engine.AppendAreaTargetCount(panel, measure, salesID, 12);
    const QString tube = engine.AppendExchangeItem(cflHash, itemText(QStringLiteral("LED Tube T8")), measure);
    engine.AppendAreaTargetCount(tube, measure, salesID, 12);
    const QString driver = engine.AppendAssociateItem(panel, itemText(QStringLiteral("Dimming Driver")), measure);
    engine.AppendAreaTargetCount(driver, measure, salesID, 12);
    const QString sensor = engine.AppendAddItem(itemText(QStringLiteral("Occupancy Sensor")), measure);
    engine.AppendAreaTargetCount(sensor, measure, salesID, 3);
    engine.UpdateFile();
    application.SaveAnchor();
}

TListViewDisplay& InventoryOf(QWidget& window) { return *window.findChild<TListViewDisplay*>(); }

void ShowSalesFloorList(QWidget& window)
{
    TListViewDisplay& inventory = InventoryOf(window);
    inventory.Controller().DoShowAddItems();
    inventory.edtAddAdrea->setText(QStringLiteral("Sales Floor"));
    inventory.Controller().DoToggleAreaListHeight();  // "Down": the whole area list
}

// A finger's tap on a row's button, as the list receives it.
void TapRowButton(TFOListView& list, int row, const QString& button)
{
    list.EnsureObjectLayout();
    const QPointF where = list.ObjectRect(row, button).center();
    const QPointF global = list.viewport()->mapToGlobal(where);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, where, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &event);
    }
}

// The sales floor's list with the recommended CFL row's More menu open.
void ShowCflRowMenu(QWidget& window)
{
    ShowSalesFloorList(window);
    TListViewDisplay& inventory = InventoryOf(window);
    TFOListView& list = *inventory.lvAddItemsInArea;
    for (int row = 0; row < list.Items().Count(); ++row)
        if (list.Items()[row]->Text == QLatin1String("CFL Fixture")) {
            TapRowButton(list, row, QStringLiteral("ButtonRight"));
            return;
        }
}

void ShowRecommendationsForCfl(QWidget& window)
{
    TListViewDisplay& inventory = InventoryOf(window);
    inventory.swAllShowArea->SetIsChecked(false);
    inventory.Controller().DoAllItemsSwitchChange();
    for (int row = 0; row < inventory.lvAllItems->Items().Count(); ++row)
        if (inventory.lvAllItems->Items()[row]->Text == QLatin1String("CFL Fixture")) {
            inventory.Controller().DoOnAllItemsButtonClick(*inventory.lvAllItems->Items()[row], QStringLiteral("ButtonRight"));
            return;
        }
}

// The first file's inventory after the walk-in cooler's wall timer was found to be an astronomic
// one: two items of one name, which the All-Items list and the search list must tell apart.
void PartCoolerTimer(TFOApplication& application)
{
    const auto file = FirstFile(application);
    UnmarkFileAsDone(*file);
    application.SetCurrentFile(file);
    for (const auto& area : file->Areas().ToVector())
        if (area->Name() == QLatin1String("Walk-in Cooler"))
            for (const auto& item : area->AreaItems().ToVector())
                if (item->Name() == QLatin1String("Wall Timer") && item->S100_(1) != NString(QStringLiteral("Astronomic timer"))) {
                    item->SetS100_(1, QStringLiteral("Astronomic timer"));
                    application.UpdateHash(item.get(), true, false);
                    application.SaveAnchor();
                }
    if (auto* inventory = qobject_cast<QWidget*>(application.MainView.data())->findChild<TListViewDisplay*>())
        inventory->swAllShowArea->SetIsChecked(false);
}

// The kitchen on the Add-Items tab, over the search list of the file's items.
void ShowKitchenSearchList(QWidget& window)
{
    TListViewDisplay& inventory = InventoryOf(window);
    inventory.Controller().DoShowAddItems();
    inventory.edtAddAdrea->setText(QStringLiteral("Kitchen"));
}

// The second synchronised file (the first is marked done above) made current, with a utility
// whose unit cost is not set yet.
void OpenFileWithUtility(TFOApplication& application)
{
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    const auto file = anchor->TransferFiles().At(1);
    if (file->Utilities().IsEmpty()) {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetName(QStringLiteral("North Grid Power"));
        utility->SetAccountNumber(QStringLiteral("4471-002"));
        utility->Set_File(file);
        file->Utilities().Add(utility);
        application.SaveAnchor();
    }
    application.SetCurrentFile(file);
}

// The inventory of the first file, open again (an earlier shot marked it done).
void ShowOpenInventory(TFOApplication& application)
{
    UnmarkFileAsDone(*FirstFile(application));
    ShowInventory(application, false);
}

// The first file's checklist with two-digit counts: ten classes more that the program's measures
// expect and the file lacks, and eleven lighting controls more without their controlled wattage.
void ChecklistWithManyGaps(TFOApplication& application)
{
    ShowOpenInventory(application);
    const auto file = FirstFile(application);
    const auto program = file->_Program();
    QJsonObject library = QJsonDocument::fromJson(program->MeasureLibrary().GetValueOrDefault().toUtf8()).object();
    QJsonArray measures = library.value(QStringLiteral("items")).toArray();
    for (const char* scope : {"Boiler", "Chiller", "Heat Pump", "Rooftop Unit", "Water Heater", "Refrigerated Case",
                              "Ice Machine", "Compressor", "Exhaust Fan", "Pool Pump"})
        measures.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString()},
                                    {QStringLiteral("title"), QStringLiteral("%1 Upgrade").arg(QLatin1String(scope))},
                                    {QStringLiteral("preConditionScope"), QLatin1String(scope)}});
    library.insert(QStringLiteral("items"), measures);
    program->SetMeasureLibrary(NString(QString::fromUtf8(QJsonDocument(library).toJson(QJsonDocument::Compact))));
    for (const auto& area : file->Areas().ToVector())
        for (const auto& timer : area->AreaItems().ToVector())
            if (timer->Name() == QLatin1String("Wall Timer")) {
                for (int number = 2; number <= 12; ++number) {
                    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
                    item->SetName(QStringLiteral("Wall Timer %1").arg(number));
                    item->SetClassIdentifier(timer->ClassIdentifier());
                    item->SetItemCount(NInt(1));
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                    application.UpdateHash(item.get(), true, false);
                }
                application.SaveAnchor();
                application.programCaches.Load({program});
                return;
            }
}

// The inventory's item info panel on the Wall Timer row, the CFL fixtures' panel with the list of
// their replacements, or the exit checklist on the tab with the items that fail the program's
// validators.
TSubControllerItemInfo* ShowItemInfoOf(QWidget& window, const QString& item)
{
    auto* inventory = window.findChild<TListViewDisplay*>();
    TFOListView& list = *inventory->lvAllItems;
    for (int row = 0; row < list.Items().Count(); ++row)
        if (list.Items()[row]->Text == item)
            list.SetItemIndex(row);
    inventory->Controller().DoAllItemsShowItemInfo();
    // The newest panel: one an earlier shot left open belongs to an engine that is gone.
    const auto panels = inventory->findChildren<TSubControllerItemInfo*>();
    return panels.isEmpty() ? nullptr : panels.last();
}

void OpenItemInfo(QWidget& window)
{
    ShowItemInfoOf(window, QStringLiteral("Wall Timer"));
}

void OpenItemReplacements(QWidget& window)
{
    if (auto* info = ShowItemInfoOf(window, QStringLiteral("CFL Fixture")))
        info->DoShowRecommendations();
}

void OpenExitChecklist(QWidget& window)
{
    auto* inventory = window.findChild<TListViewDisplay*>();
    inventory->Controller().DoShowExitChecklist();
    if (auto* checklist = inventory->findChild<TSubControllerExitCheckList*>())
        checklist->tcExitChecklist->setCurrentIndex(1);
}

void OpenUtilityDialog(QWidget& window)
{
    window.findChild<TBuildingInfo*>()->Controller().DoOnButtonClick(0, kEditUtilityButton);
}

// The calendar of a date editor, open afresh: it places itself within the window as it opens.
void ReopenCalendar(TTypedDateTimeEdit* edit)
{
    if (!edit)
        return;
    for (QCalendarWidget* open : edit->findChildren<QCalendarWidget*>())
        delete open;
    edit->ShowCalendar();
    QApplication::processEvents();
}

void ReopenUtilityCalendar(QWidget& window)
{
    ReopenCalendar(window.findChild<TTypedDateTimeEdit*>(QStringLiteral("edtDate")));
}

// The installation date and time of the first row of the inventory, never given a date.
void OpenInstallationDateTime(QWidget& window)
{
    auto* inventory = window.findChild<TListViewDisplay*>();
    auto* dialog = new TSubControllerInstallationDateTime(inventory);
    dialog->dto = {TDateTime{}, QStringLiteral("CFL Fixture"), false};
    dialog->Present(inventory);
}

void ReopenInstallationCalendar(QWidget& window)
{
    ReopenCalendar(window.findChild<TTypedDateTimeEdit*>(QStringLiteral("DEInstallationDate")));
}

// The first file, open and current, as the overview shows it.
void OpenFirstFile(TFOApplication& application)
{
    const auto file = FirstFile(application);
    UnmarkFileAsDone(*file);
    application.SetCurrentFile(file);
}

void AddToDo(TFOApplication& application, const QString& task, bool completed)
{
    auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
    toDo->SetTask(task);
    toDo->SetCompleted(completed);
    toDo->SetBacklink(application.CurrentFile());
    application.CurrentFile()->ToDo().Add(toDo);
}

// The first file as an installation whose last stage brings materials, open and current.
void OpenInstallationFile(TFOApplication& application)
{
    OpenFirstFile(application);
    const auto file = application.CurrentFile();
    file->SetFileType(TEnumFileType::InstallationData);
    auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    JSONModel_FileConfigItem* last = config->GetEnsuredStage(std::max(1, config->GetLastStageID()));
    last->additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
    const struct {
        const char* name;
        double quantity;
        const char* unit;
        const char* sku;
    } materials[] = {{"LED Lamp 4ft T8 replacement, 18 W", 24, "pcs", "L-1804"},
                     {"Occupancy sensor, ceiling mount", 3, "pcs", "S-220"},
                     {"Wire nuts", 1.5, "box", "W-10"}};
    for (const auto& m : materials) {
        auto material = std::make_unique<JSONModel_AdditionalMaterial>();
        material->name = QString::fromUtf8(m.name);
        material->quantity = m.quantity;
        material->funit = QString::fromUtf8(m.unit);
        material->binLocation = QStringLiteral("B4");
        material->sku = QString::fromUtf8(m.sku);
        material->location = QStringLiteral("Van");
        last->additionalMaterials->items.push_back(std::move(material));
    }
    file->SetConfiguration(config->ToString());
    application.SaveAnchor();
    application.SetCurrentFile(file);
}

// Opens the first file's document of that name from the documents screen's row.
void ViewDocument(QWidget& window, const QString& name)
{
    auto* documents = window.findChild<TAttachments*>();
    // The dialog of the shot before goes first.
    delete documents->Controller().OpenDialog();
    const auto rows = documents->Controller().FilteredDocuments();
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row]->name == name)
            documents->Controller().DoOnButtonClick(int(row), kViewDocumentButton);
}

// A finger's zigzag across a canvas, as pointer input in control coordinates.
template <class Canvas, class Point>
void Signature(Canvas& canvas, QRect area)
{
    const int steps = 12;
    canvas.MouseDown(Point{float(area.left()), float(area.bottom())});
    for (int n = 1; n <= steps; ++n)
        canvas.MouseMove(Point{float(area.left() + area.width() * n / steps), float(n % 2 ? area.top() : area.bottom())});
    canvas.MouseUp(Point{float(area.right()), float(area.bottom())});
}

// Where a signature goes on the page a signing canvas shows: the lower middle of the sheet.
QRect SignatureLine(const TImagePaintBox& canvas)
{
    const QRectF page = canvas.Fit().shown;
    return QRectF(page.left() + page.width() * 0.3, page.top() + page.height() * 0.75, page.width() * 0.4, page.height() * 0.06)
        .toRect();
}

// The first file with one drawing made on a pad held upright (800 x 1280), which reaches below the
// pad of a device lying down; optionally scrolled to its far corner.
void OpenFileWithUprightDrawing(TFOApplication& application)
{
    OpenFirstFile(application);
    const auto file = application.CurrentFile();
    TDrawingDTO drawing;
    drawing.id = QUuid::createUuid().toString().toUpper();
    drawing.title = QStringLiteral("Upright");
    drawing.targetSize = {788, 1000};
    drawing.data.push_back({TPathDataEntryType::rect, QString(), 0xFF000000, 0xFFFFFFFF, 4, true, {40, 40, 740, 960}});
    drawing.data.push_back({TPathDataEntryType::ellipse, QString(), 0xFFFF0000, 0xFFFFFF00, 4, false, {420, 700, 700, 900}});
    const auto area = file->Areas().At(0);
    drawing.areaLinks.push_back({CompareIDText(*area), area->Name(), {600, 950}, {1, 1}});
    TDrawingDTOs drawings;
    drawings.drawings.push_back(drawing);
    file->SetFileDrawings(drawingjson::Write(drawings));
    application.SaveAnchor();
}

// At every window size: the range of a bar changes as the window does.
void ScrollDrawingToItsEnd(QWidget& window)
{
    auto* drawings = window.findChild<TDrawings*>();
    for (QScrollBar* bar : {drawings->padView->horizontalScrollBar(), drawings->padView->verticalScrollBar()}) {
        bar->setValue(bar->maximum());
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setValue(maximum); });
    }
}

void OpenQualificationChecklist(QWidget& window)
{
    OpenExitChecklist(window);
    // The newest checklist: the shot before left its own open.
    const auto checklists = window.findChild<TListViewDisplay*>()->findChildren<TSubControllerExitCheckList*>();
    if (!checklists.isEmpty())
        checklists.last()->tcExitChecklist->setCurrentIndex(2);
}

// The measure info that a qualification row's Details opens over the checklist.
void OpenQualificationDetails(QWidget& window)
{
    OpenQualificationChecklist(window);
    const auto checklists = window.findChild<TListViewDisplay*>()->findChildren<TSubControllerExitCheckList*>();
    if (checklists.isEmpty())
        return;
    TFOListView& measures = *checklists.last()->lvQualificationDetails;
    if (measures.Items().Count() > 0)
        checklists.last()->DoQualificationButtonClick(*measures.Items()[0], QStringLiteral("ButtonRight"));
}

// The areas of the CFL fixtures over the inventory's item list.
void OpenAreasOfCfl(QWidget& window)
{
    TListViewDisplay& inventory = InventoryOf(window);
    TFOListView& list = *inventory.lvAllItems;
    for (int row = 0; row < list.Items().Count(); ++row)
        if (list.Items()[row]->Text == QLatin1String("CFL Fixture")) {
            inventory.Controller().DoAllItemsShowAreas(*list.Items()[row]);
            return;
        }
}

// The overview's dialog, opened as its side bar's button does.
void OpenOverviewDialog(QWidget& window, TCaseDataDialog dialog)
{
    // The overview may still hold a dialog an earlier shot left open.
    TControllerCaseData& overview = window.findChild<TCaseData*>()->Controller();
    if (TSubControllerBase* open = overview.OpenDialog()) {
        open->Cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    overview.DialogClicked(dialog);
}

// The first file with two text notes of its own.
void FileWithTextNotes(TFOApplication& application)
{
    OpenFirstFile(application);
    const auto file = application.CurrentFile();
    TAreaItemNoteHelper notes;
    notes.FromJson(file->FileNotes().GetValueOrDefault());
    notes.AddTextNote(QString(), QStringLiteral("Gas meter behind the garage, key with the owner"));
    notes.AddTextNote(QString(), QStringLiteral("Dog on site: ring before entering the yard"));
    file->SetFileNotes(notes.ToJson());
    application.SaveAnchor();
}

// The file's notes with the second note chosen by its date: the box shows that note.
void ShowSecondFileNote(QWidget& window)
{
    OpenOverviewDialog(window, TCaseDataDialog::FileNotes);
    TControllerCaseData& overview = window.findChild<TCaseData*>()->Controller();
    if (auto* notes = dynamic_cast<TSubControllerFileNotes*>(overview.OpenDialog()))
        notes->CellClick(TSubControllerFileNotes::DateColumn, 1);
}

// Adding a screen is one line here.
const std::vector<ScreenShot> kScreenShots = {
    {"home", TViewEnum::Home, {}},
    {"home-file-done", TViewEnum::Home, [](TFOApplication& app) { MarkFileAsDone(*FirstFile(app)); }},
    {"synchronize", TViewEnum::Synchronize, {}},
    {"notes-summary", TViewEnum::MeasuresAndNotes, OpenNotesOfFirstFile},
    {"notes-item-photos", TViewEnum::MeasuresAndNotes, OpenItemPhotosOfFirstFile},
    {"operating-schedules-empty", TViewEnum::OperatingSchedules, [](TFOApplication& app) { OpenLastFile(app); }},
    {"operating-schedules", TViewEnum::OperatingSchedules, [](TFOApplication& app) { FileWithSchedules(app); }},
    {"view-edit-operating-schedule", TViewEnum::ViewEditOperatingSchedule, [](TFOApplication& app) { FileWithSchedules(app); }},
    {"new-tiered-cost", TViewEnum::NewTieredCost, [](TFOApplication& app) { UtilityWithBand(app); }},
    {"view-edit-tiered-cost", TViewEnum::ViewEditTieredCost, [](TFOApplication& app) { UtilityWithBand(app); }},
    {"new-file-with-program", TViewEnum::NewFileWithProgram, {}},
    {"inventory", TViewEnum::ListViewDisplay, [](TFOApplication& app) { ShowInventory(app, false); }},
    {"inventory-areas", TViewEnum::ListViewDisplay, [](TFOApplication& app) { ShowInventory(app, true); }},
    {"area-info", TViewEnum::ListViewDisplay,
     [](TFOApplication& app) {
         OpenFirstFile(app);
         ShowInventory(app, true);
     },
     OpenAreaInfo},
    {"controlled-items", TViewEnum::ListViewDisplay, [](TFOApplication& app) { ShowInventory(app, false); }, OpenControlledItems},
    {"item-info", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenItemInfo},
    {"item-info-file-done", TViewEnum::ListViewDisplay,
     [](TFOApplication& app) {
         ShowOpenInventory(app);
         MarkFileAsDone(*FirstFile(app));
     },
     [](QWidget& window) { ShowItemInfoOf(window, QStringLiteral("CFL Fixture")); }},
    {"item-info-replace", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenItemReplacements},
    {"exit-checklist", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenExitChecklist},
    {"exit-checklist-qualification", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenQualificationChecklist},
    {"exit-checklist-details", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenQualificationDetails},
    {"areas-for", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenAreasOfCfl},
    {"client-info", TViewEnum::ClientInfo, OpenFileWithUtility},
    {"building-info", TViewEnum::BuildingInfo, OpenFileWithUtility},
    {"utility-dialog", TViewEnum::BuildingInfo, OpenFileWithUtility, OpenUtilityDialog},
    {"utility-dialog-calendar", TViewEnum::BuildingInfo, OpenFileWithUtility, OpenUtilityDialog, ReopenUtilityCalendar},
    {"installation-date-time", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenInstallationDateTime},
    {"installation-date-time-calendar", TViewEnum::ListViewDisplay, ShowOpenInventory, OpenInstallationDateTime,
     ReopenInstallationCalendar},
    {"case-data", TViewEnum::CaseData,
     [](TFOApplication& app) {
         OpenFirstFile(app);
         AddToDo(app, QStringLiteral("Photograph the boiler nameplate and the gas meter, and ask the owner for last "
                                     "winter's bills"), false);
         AddToDo(app, QStringLiteral("Measure the cooler"), true);
     }},
    {"assessment-date", TViewEnum::CaseData, OpenFirstFile,
     [](QWidget& window) { window.findChild<TCaseData*>()->Controller().AssessmentDateClicked(); }},
    {"case-complete", TViewEnum::CaseComplete, [](TFOApplication& app) { OpenFirstFile(app); }},
    {"account", TViewEnum::Account, {}},
    {"account-service-mode", TViewEnum::Account, {},
     [](QWidget& window) { window.findChild<TAccount*>()->Controller().ShowServiceMode(); }},
    {"material-list", TViewEnum::CaseData, OpenInstallationFile,
     [](QWidget& window) { OpenOverviewDialog(window, TCaseDataDialog::MaterialList); }},
    {"material-list-file-done", TViewEnum::CaseData,
     [](TFOApplication& app) {
         OpenInstallationFile(app);
         MarkFileAsDone(*app.CurrentFile());
     },
     [](QWidget& window) { OpenOverviewDialog(window, TCaseDataDialog::MaterialList); }},
    {"file-photos-file-done", TViewEnum::CaseData,
     [](TFOApplication& app) {
         OpenFirstFile(app);
         MarkFileAsDone(*app.CurrentFile());
     },
     [](QWidget& window) { OpenOverviewDialog(window, TCaseDataDialog::FilePhotos); }},
    {"file-notes", TViewEnum::CaseData, FileWithTextNotes, ShowSecondFileNote},
    {"inventory-area-list", TViewEnum::ListViewDisplay, RecommendOnSalesFloor, ShowSalesFloorList},
    {"inventory-area-row-menu", TViewEnum::ListViewDisplay, RecommendOnSalesFloor, ShowCflRowMenu},
    {"recommendations-for", TViewEnum::ListViewDisplay, RecommendOnSalesFloor, ShowRecommendationsForCfl},
    {"documents", TViewEnum::Attachments, OpenFirstFile},
    {"document-signing", TViewEnum::Attachments, OpenFirstFile,
     [](QWidget& window) {
         ViewDocument(window, QStringLiteral("Work Order"));
         if (auto* canvas = dynamic_cast<TImagePaintBox*>(window.findChild<QWidget*>(QStringLiteral("ImagePaintBox1"))))
             Signature<TImagePaintBox, QPointF>(*canvas, SignatureLine(*canvas));
     }},
    {"pdf-viewer", TViewEnum::Attachments, OpenFirstFile, [](QWidget& window) { ViewDocument(window, QStringLiteral("Agreement")); }},
    {"drawings", TViewEnum::Drawings, OpenFirstFile,
     [](QWidget& window) {
         auto* drawings = window.findChild<TDrawings*>();
         TControllerDrawings& controller = drawings->Controller();
         controller.ToolClicked(TFunctionDraw::fdPen);
         Signature<TVectorPaintBox, TPointF>(*drawings->fDrawBox, QRect(30, 30, 200, 120));
         controller.ToolClicked(TFunctionDraw::fdRectangle);
         drawings->fDrawBox->MouseDown({60, 200});
         drawings->fDrawBox->MouseMove({180, 280});
         drawings->fDrawBox->MouseUp({180, 280});
         controller.ToolClicked(TFunctionDraw::fdLinkArea);
         controller.AreaLinkPlaced(260, 120);
         drawings->edtFilter->setText(QStringLiteral("Boiler Room"));
         controller.DoOnOkArea();
         controller.ToolClicked(TFunctionDraw::fdNone);
     }},
    {"drawings-area-chooser", TViewEnum::Drawings, OpenFirstFile,
     [](QWidget& window) {
         auto* drawings = window.findChild<TDrawings*>();
         drawings->Controller().ToolClicked(TFunctionDraw::fdLinkArea);
         drawings->Controller().AreaLinkPlaced(260, 120);
     }},
    {"drawings-upright", TViewEnum::Drawings, OpenFileWithUprightDrawing},
    {"drawings-upright-far-corner", TViewEnum::Drawings, OpenFileWithUprightDrawing, ScrollDrawingToItsEnd},
    {"proposals", TViewEnum::EditProposalNew, OpenFileWithChosenMeasure},
    {"proposals-report", TViewEnum::EditProposalNew,
     [](TFOApplication& app) {
         app.presentationController.PresentView(TViewEnum::Home);
         OpenFileWithChosenMeasure(app);
     },
     ShowReportPage},
    {"proposals-signing", TViewEnum::EditProposalNew,
     [](TFOApplication& app) {
         app.presentationController.PresentView(TViewEnum::Home);
         OpenFileWithChosenMeasure(app);
     },
     [](QWidget& window) {
         ShowReportPage(window);
         // The page hands the work order's first page over as the agreement's one page.
         TFOApplication& application = FOApplication();
         application.currentSignableDocument = QStringLiteral(
             R"({"name":"Proposal Agreement","pages":["ORDER-2-1.jpg"],"isSigned":false,"isStoredAsPhotos":true,"isPDF":false})");
         application.DoOnSignableDocumentReceived();
         if (auto* canvas = dynamic_cast<TImagePaintBox*>(window.findChild<QWidget*>(QStringLiteral("ImagePaintBox1"))))
             Signature<TImagePaintBox, QPointF>(*canvas, SignatureLine(*canvas));
     }},
    // After the shots of the first file's inventory: its wall timers part here.
    {"inventory-items-alike", TViewEnum::ListViewDisplay, PartCoolerTimer},
    {"inventory-search-alike", TViewEnum::ListViewDisplay, PartCoolerTimer, ShowKitchenSearchList},
    // After the first file's other shots: its checklist then counts ten and more in two tabs.
    {"exit-checklist-two-digit-counts", TViewEnum::ListViewDisplay, ChecklistWithManyGaps, OpenExitChecklist},
    // Last: without hours typed it keeps the user (and so the shots) on it.
    {"new-operating-schedule", TViewEnum::NewOperatingSchedule, [](TFOApplication& app) { FileWithSchedules(app); }},
};

const std::vector<QSize> kWindowSizes = {{768, 1024}, {1024, 768}, {800, 1280}, {1280, 800}, {480, 854}};

const QString kUser = QStringLiteral("fieldtech");
const QString kPassword = QStringLiteral("field-pass");

// Messages the program would show go to the console; questions are answered no.
class ConsoleMessages final : public IMessageService {
public:
    void ShowMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void Confirm(const QString& question, std::function<void(bool)> answered, TDefaultAnswer) override
    {
        std::fprintf(stderr, "question (answered no): %s\n", qPrintable(question));
        answered(false);
    }
};

class SyncDone final : public ISyncJobEvents {
public:
    void OnStageStart(TRVXSyncThread&, TRVXSyncStage, TRVXSyncStage, bool) override {}
    void OnStageEnd(TRVXSyncThread& job, TRVXSyncStage, TRVXSyncStage stage, bool ok) override
    {
        if (!ok)
            std::fprintf(stderr, "sync stage %d failed: %s\n", int(stage), qPrintable(job.errorString));
    }
    void OnStageProgress(TRVXSyncThread&, TRVXSyncStage, const QString&, bool) override {}
    void OnDone(TRVXSyncThread&) override { done = true; }
    bool done = false;
};

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The stand-in on a free loopback port; its address, or empty when it did not start.
QString StartStandIn(QProcess& process)
{
    process.setProgram(QStringLiteral(QIRA_CLOUD_STANDIN));
    process.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                          QStringLiteral("0"), QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword});
    process.start();
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000))
        return QString();
    const QByteArray line = process.readLine().trimmed();
    return QString::fromLatin1(line.mid(line.indexOf("http://")));
}

// Every download stage, as a first synchronisation with files runs them.
bool Synchronise(const TFOSettings& settings)
{
    using S = TRVXSyncStage;
    SyncDone events;
    TRVXSyncThread job(settings.PortalURL(), settings.Username(), settings.Password());
    job.SetEvents(&events);
    job.SetStages({S::rvxssConnect, S::rvxssGetUser, S::rvxssGetDefinitions, S::rvxssGetAreaItems,
                   S::rvxssGetValueListItems, S::rvxssGetPrograms, S::rvxssGetFiles, S::rvxssGetPhotos,
                   S::rvxssGetLogos, S::rvxssDisConnect});
    job.Execute();
    return WaitUntil([&] { return events.done; }, 60000) && job.errorString.isEmpty();
}

// The window as drawn. The report page draws in a process of its own, whose window the program's
// picture leaves out: the page's own picture is painted where its control is.
QPixmap Grab(QWidget& window)
{
    QPixmap shot = window.grab();
    // A popup open over the window (a date's calendar) is a window of its own: drawn where it lies.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && top->windowType() == Qt::Popup) {
            QPainter painter(&shot);
            painter.drawPixmap(window.mapFromGlobal(top->mapToGlobal(QPoint())), top->grab());
        }
    auto* screen = window.findChild<TProposalViewNew*>();
    TReportPage* page = screen ? screen->Browser(false) : nullptr;
    if (!page || !page->Widget().isVisible())
        return shot;
    // An answer may still arrive after the wait has ended: it writes into a picture it shares.
    auto picture = std::make_shared<std::optional<QImage>>();
    page->TakePicture([picture](const QImage& image) { *picture = image; });
    WaitUntil([&] { return picture->has_value(); }, 30000);
    if (picture->has_value()) {
        QPainter painter(&shot);
        painter.drawImage(page->Widget().mapTo(&window, QPoint()), **picture);
    }
    return shot;
}

bool Save(QWidget& window, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const QPixmap shot = Grab(window);
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), shot.width(), shot.height());
    return true;
}

// The screen on show at each window size; answers the number of pictures that could not be written.
int SaveAtEverySize(QWidget& window, const QString& folder, const char* screen,
                    const std::function<void(QWidget&)>& atEachSize = {})
{
    int failures = 0;
    for (const QSize& size : kWindowSizes) {
        window.resize(size);
        if (atEachSize) {
            QApplication::processEvents();
            atEachSize(window);
        }
        const QString name = QStringLiteral("%1-%2x%3").arg(QLatin1String(screen)).arg(size.width()).arg(size.height());
        failures += Save(window, folder, name) ? 0 : 1;
    }
    return failures;
}

// The screen as the X server holds it, read from the framebuffer file of a virtual server: what the
// server answers for the root window leaves out windows that keep what is under them.
bool SaveFramebuffer(const QString& framebuffer, const QString& folder, const QString& name)
{
    WaitUntil([] { return false; }, 1500);  // the page's process and the server draw at their pace
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (QProcess::execute(QStringLiteral("convert"), {QStringLiteral("xwd:") + framebuffer, path}) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The proposals screen with a second proposal and its report, filling the screen, with the report
// list open and with the question to delete the proposal, over the report and over the item costs.
int SaveOverReportFromFramebuffer(TFOApplication& application, QWidget& window, const QString& folder,
                                  const QString& framebuffer)
{
    application.presentationController.PresentView(TViewEnum::Home);
    OpenFileWithChosenMeasure(application);
    application.presentationController.ClearStack();
    if (!application.presentationController.PresentView(TViewEnum::EditProposalNew))
        return 1;
    auto* screen = window.findChild<TProposalViewNew*>();
    screen->btnAddProposal->click();
    const QSize size = window.screen()->size();
    window.setGeometry(QRect(QPoint(), size));
    ShowReportPage(window);
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    int failures = SaveFramebuffer(framebuffer, folder, QStringLiteral("report") + suffix) ? 0 : 1;
    screen->cbReports->showPopup();
    failures += SaveFramebuffer(framebuffer, folder, QStringLiteral("report-list") + suffix) ? 0 : 1;
    screen->cbReports->hidePopup();
    TDialogMessageService dialogs;
    InstallMessageService(&dialogs);
    for (const auto& [tab, name] : {std::pair{2, "report-question"}, std::pair{0, "item-cost-question"}}) {
        screen->tcProposalView->setCurrentIndex(tab);
        screen->btnDeleteProposal->click();
        failures += SaveFramebuffer(framebuffer, folder, QLatin1String(name) + suffix) ? 0 : 1;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                box->button(QMessageBox::No)->click();
    }
    InstallMessageService(nullptr);
    return failures;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DrawScreensInSoftware();
    QApplication app(argc, argv);
    StyleBook::InstallApplicationLook();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screen-shots");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    if (!IconFont::Available())
        std::fprintf(stderr, "the icon font is missing: glyph letters are drawn as letters\n");

    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    QProcess standIn;
    const QString address = StartStandIn(standIn);
    if (address.isEmpty()) {
        std::fprintf(stderr, "the cloud stand-in did not start\n");
        return 1;
    }
    QFile config(documents.filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("[user]\nurl=%1\nname=%2\npwd=%3\n").arg(address, kUser, kPassword).toUtf8());
    config.close();

    ConsoleMessages messages;
    InstallMessageService(&messages);
    int failures = 0;
    {
        TFOApplication application;
        application.credentialStore = std::make_shared<InMemoryCredentialStore>();
        InstallMeasuresEngineExtensions(application);
        TViewMain window(ScreenFrames(), nullptr, StyleBook::StyleSheet());
        window.show();
        // The first start makes the settings row from the configuration and shows Welcome.
        if (!WaitUntil([&] { return !window.rectSplash->isVisible(); }, 10000)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        failures += SaveAtEverySize(window, folder, "welcome");
        if (!Synchronise(*application.StartupObject().Settings())) {
            std::fprintf(stderr, "the synchronisation with the stand-in failed\n");
            return 1;
        }
        // What the job stored is read afresh, as on the next start.
        LocalDB->ObjectManager().Clear();
        application.StartupObject().ReloadSettings();
        auto settings = application.StartupObject().Settings();
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SyncState()->SetIsFirstSyncDone(true);
        settings->SetLastSync(TDateTime::Now());
        application.SaveAnchor();
        application.StartupForAccountChange();  // now signed in and synchronised: Home

        const QString framebuffer = qEnvironmentVariable("QIRA_SHOTS_FRAMEBUFFER");
        if (!framebuffer.isEmpty())
            failures += SaveOverReportFromFramebuffer(application, window, folder, framebuffer);
        for (const ScreenShot& screen : framebuffer.isEmpty() ? kScreenShots : std::vector<ScreenShot>()) {
            if (!QLatin1String(screen.name).contains(only))
                continue;
            if (screen.setup)
                screen.setup(application);
            application.presentationController.ClearStack();
            if (!application.presentationController.PresentView(screen.view)) {
                std::fprintf(stderr, "%s could not be presented\n", screen.name);
                ++failures;
                continue;
            }
            if (screen.shown)
                screen.shown(window);
            failures += SaveAtEverySize(window, folder, screen.name, screen.atEachSize);
            // A popup left open would stand over the next screen's pictures.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &window && top->isVisible() && top->windowType() == Qt::Popup)
                    top->close();
        }
    }
    InstallMessageService(nullptr);
    standIn.kill();
    standIn.waitForFinished(5000);
    SetDocumentsFolder(QString());
    return failures == 0 ? 0 : 1;
}

// Qt keeps the flick gesture recognizer of each list view until its gesture manager goes, after the
// sanitizer's leak check in a debug build; Qt PDF keeps the render thread of its page view.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n"
           "leak:QPdfPageRenderer::setRenderMode\n";
}
