// A technician's whole road through the real main window (offscreen) with a generated file of
// 12,000 items open: each screen entry, tapped as a user taps it, timed side by side with the engine
// work behind it (the collections, counts or calculation the screen shows), and the peak resident
// memory of the program on the whole road, walked in a process of its own (offscreen, and in a real
// window under Xvfb when it is installed). The program's start on the stored file, to Home, is timed
// next to a cold open and load of the same store. The program signs in
// against the cloud stand-in, the file is generated and stored, and the program is started again on
// that store, as a technician opens it on site.
//
// Per screen, medians: entry_ms (wall clock from the tap until the screen is current, the wait message gone
// and the window painted), entry_cpu_ms (the UI thread's own CPU time in it, without the timer ticks
// of the wait message and what the machine's other programs take), engine_cpu_ms and
// ratio = entry_cpu_ms / engine_cpu_ms; first_cpu_ms is the first entry's own.
#include "ColdLoad.h"
#include "CpuClock.h"
#include "FileScreenSteps.h"
#include "GeneratedProposal.h"
#include "probe/StartClock.h"
#include "../tests/support/ChildProcesses.h"
#include "../tests/support/FreePort.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "components/FOListView.h"
#include "components/StyleBook.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalExtensions.h"
#include "proposal/SearchAreaItem.h"
#include "screens/ScreenFrames.h"
#include "screens/casefile/CaseFileTexts.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/ControllerNotesSummary.h"
#include "screens/proposals/ProposalViewNew.h"
#include "screens/proposals/ReportPage.h"
#include "shell/SoftwareDrawing.h"
#include "shell/ViewMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

using V = TViewEnum;

constexpr int kAreas = 300;
constexpr int kItemsPerArea = kRoadItemsPerArea;
constexpr int kDistinctItems = 400;
constexpr int kExchangedItems = 40;  // distinct items each recommended for exchange in every area
constexpr int kTimeoutMs = 300000;

const QString kUser = QStringLiteral("fieldtech");
const QString kPassword = QStringLiteral("field-pass");
const QString kCompany = QStringLiteral("Generated Warehouse");

// A line of a process's status in MB ("VmHWM", "VmRSS"), of this process unless another is named.
double StatusMB(const char* field, const QString& process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The peaks of this process's own children in MB, summed: the report page's process while the
// page shows (the browser engine's helper processes below it are not counted, as before the page
// had a process of its own).
double ChildrenPeakMB()
{
    double peak = 0;
    for (const qint64 child : ChildProcesses())
        peak += StatusMB("VmHWM", QString::number(child));
    return peak;
}

// Runs events until the condition holds: no fixed sleep, so the time of what is waited for is not
// rounded up; a wake-up tick keeps conditions that no event announces looked at.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Outside an event loop, what was handed to deleteLater goes only when asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

class Road {
public:
    Road()
    {
        SetDocumentsFolder(documents.path());
        // For a profiler of the walk alone: QIRA_ROAD_KEEP=1 keeps the folder for --walk-road.
        if (qEnvironmentVariableIsSet("QIRA_ROAD_KEEP")) {
            documents.setAutoRemove(false);
            std::fprintf(stderr, "documents folder kept: %s\n", qPrintable(documents.path()));
        }
        if (!StartStandIn())
            throw std::runtime_error("the cloud stand-in did not start");
        credentials = std::make_shared<InMemoryCredentialStore>();
        StyleBook::InstallApplicationLook();
        StartProgram();
        if (!WaitForView(V::Welcome) || !SignIn() || !WaitForView(V::Home))
            throw std::runtime_error("the first sign-in and synchronisation did not reach Home");
        Phase("signed in and synchronised");
        GenerateFile();
        Phase("file generated and stored");
        // Started again on the store that holds the file, as on site.
        Close();
        StartOnStore();
    }
    // The program started on a documents folder that already holds the signed-in store.
    explicit Road(const QString& folder)
    {
        SetDocumentsFolder(folder);
        credentials = std::make_shared<InMemoryCredentialStore>();
        StyleBook::InstallApplicationLook();
        StartOnStore();
    }
    ~Road()
    {
        Close();
        standIn.kill();
        standIn.waitForFinished(10000);
        SetDocumentsFolder(QString());
    }

    TPresentationController& Navigation() { return application->presentationController; }
    QWidget* CurrentScreen() const { return window->TCMain->currentWidget(); }
    template <class Control = QWidget>
    Control* Find(const QString& name) const
    {
        return CurrentScreen()->findChild<Control*>(name);
    }
    bool Click(const QString& name)
    {
        auto* button = Find<QAbstractButton>(name);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    bool WaitForView(V view)
    {
        return WaitUntil([&] { return Navigation().CurrentView() == view && window->rectWaitMessage->isHidden(); });
    }
    std::shared_ptr<TIBF_File> File() const { return application->CurrentFile(); }
    std::vector<std::shared_ptr<TIBF_File>> Files() const
    {
        const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application->StartupObject().AnchorObject());
        return anchor ? anchor->TransferFiles().ToVector() : std::vector<std::shared_ptr<TIBF_File>>{};
    }
    TListViewDisplay* Inventory() const { return filescreens::FrameOn<TListViewDisplay>(CurrentScreen()); }

    // From Home: "View File" on the generated file's row.
    bool TapGeneratedFile()
    {
        auto* list = CurrentScreen()->findChild<TFOListView*>();
        for (int row = 0; list && row < list->Items().Count(); ++row)
            if (list->Items()[row]->Text == kCompany)
                return filescreens::TapRowButton(list, row, QStringLiteral("ButtonRight"));
        return false;
    }
    // On the All-Items list: the first item's More menu.
    bool OpenFirstItemMoreMenu()
    {
        auto* list = Find<TFOListView>(QStringLiteral("lvAllItems"));
        return filescreens::TapRowButton(list, 0, QStringLiteral("ButtonMiddleRight"));
    }
    // In the open More menu: "Item Info".
    bool TapItemInfo()
    {
        for (auto* row : Find(QStringLiteral("layMoreMenuItems"))->findChildren<TfrmMoreMenuEntry*>())
            if (row->isVisible() && row->lblTitle->text() == QLatin1String("Item Info")) {
                QTest::mouseClick(row, Qt::LeftButton);
                return true;
            }
        return false;
    }
    // Runs the events waiting and paints the window now: a paint request posted while they run
    // would otherwise wait for the next turn of the event loop.
    void ProcessAndPaint()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(window.get(), QEvent::UpdateRequest);
    }
    // The window painted and left idle once, as it is when a user has seen it and taps on it.
    bool Seen()
    {
        ProcessAndPaint();
        QApplication::processEvents();
        return true;
    }
    TSubControllerItemInfo* ItemInfo() const { return CurrentScreen()->findChild<TSubControllerItemInfo*>(); }
    TProposalViewNew* ProposalsScreen() const { return window->TCMain->findChild<TProposalViewNew*>(); }
    // The proposals screen's report service on a port of its own; set before the first entry.
    void UseFreeReportPort()
    {
        if (TProposalViewNew* proposals = ProposalsScreen())
            proposals->Controller().reportServicePort = FreePort();
    }
    // On the proposals screen: a tap on the tab.
    bool TapProposalsTab(int tab)
    {
        QTabBar* tabs = ProposalsScreen()->tcProposalView->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        return ProposalsScreen()->tcProposalView->currentIndex() == tab;
    }

    QString DocumentsFolder() const { return documents.path(); }
    QString StorePath() const { return LocalDB->dbConnection().Path(); }
    // Started on the store, as on site: answers the milliseconds from the start until Home is
    // shown and painted; returns once the catalogue is loaded and every screen built too, as the
    // entries expect them.
    double StartOnStore()
    {
        QElapsedTimer clock;
        clock.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        StartProgram();
        if (!WaitForView(V::Home))
            throw std::runtime_error("the program did not start again on Home");
        QApplication::processEvents();  // the paint of Home
        const double toHomeMs = double(clock.nsecsElapsed()) / 1e6;
        CALLGRIND_DUMP_STATS_AT("start to Home");
        CALLGRIND_STOP_INSTRUMENTATION;
        if (!WaitUntil([&] { return application->areaItemlookup->IsListAvailable() && !window->HasLateScreens(); }))
            throw std::runtime_error("the program started again without its catalogue or its screens");
        UseFreeReportPort();
        Phase("started again on Home");
        return toHomeMs;
    }
    void Close()
    {
        window.reset();
        application.reset();
    }

    std::unique_ptr<TFOApplication> application;
    std::unique_ptr<TViewMain> window;

private:
    void Phase(const char* what)
    {
        std::fprintf(stderr, "%8.1f s  %s (resident %.0f MB)\n", double(setupClock.elapsed()) / 1e3, what, StatusMB("VmRSS"));
    }
    bool StartStandIn()
    {
        standIn.setProgram(QStringLiteral(QIRA_CLOUD_STANDIN));
        standIn.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0")});
        standIn.start();
        if (!standIn.waitForStarted(60000) || !standIn.waitForReadyRead(60000))
            return false;
        const QByteArray line = standIn.readLine().trimmed();
        address = QStringLiteral("http://127.0.0.1:%1").arg(line.mid(line.lastIndexOf(':') + 1).toInt());
        return true;
    }
    void StartProgram()
    {
        application = std::make_unique<TFOApplication>(std::make_unique<TAreaItemLookup>(ApplicationAreaItemLookupEnvironment()));
        application->credentialStore = credentials;
        InstallMeasuresEngineExtensions(*application);
        window = std::make_unique<TViewMain>(ScreenFrames(), nullptr, StyleBook::StyleSheet(), StartScreens());
        window->resize(1024, 768);
        window->show();
    }
    bool Type(const QString& name, const QString& text)
    {
        auto* edit = Find<QLineEdit>(name);
        if (!edit)
            return false;
        filescreens::Retype(edit, text);
        return edit->text() == text;
    }
    bool SignIn()
    {
        return Type(QStringLiteral("edtURL"), address) && Type(QStringLiteral("edtUsername"), kUser)
               && Type(QStringLiteral("edtPassword"), kPassword) && Click(QStringLiteral("btnFinalizeAccountSetup"));
    }
    // The first downloaded file becomes the generated one: its client, building, program, notes and
    // documents stay, and 12,000 generated items with their recommendations and proposal join it.
    void GenerateFile()
    {
        auto* home = CurrentScreen()->findChild<TFOListView*>();
        if (!filescreens::TapRowButton(home, 0, QStringLiteral("ButtonRight")) || !WaitForView(V::CaseData))
            throw std::runtime_error("no downloaded file to grow");
        const auto file = File();
        file->ClientInfo()->SetCompany(kCompany);
        AddRoadAreas(file, kAreas, kDistinctItems);
        AddRoadMeasures(file, kExchangedItems);
        if (file->Utilities().Count() == 0) {
            auto utility = TBOBaseObject::Create<TIBF_Utility>();
            utility->SetFuelType(QStringLiteral("Electricity"));
            utility->SetName(QStringLiteral("North Grid Power"));
            utility->SetUnitCost(NDouble(0.15));
            utility->Set_File(file);
            file->Utilities().Add(utility);
        }
        application->UpdateHash(file.get(), true, true);
        application->SaveAnchor();
        if (!Click(QStringLiteral("btnLeft")) || !WaitForView(V::Home))
            throw std::runtime_error("the overview did not lead back to Home");
        if (application->GetAreaItemCount(*file) < kAreas * kItemsPerArea)
            throw std::runtime_error("the generated file is short of items");
    }

    QElapsedTimer setupClock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    QTemporaryDir documents;
    QProcess standIn;
    QString address;
    std::shared_ptr<ICredentialStore> credentials;
};

std::unique_ptr<Road> road;

Road& TheRoad()
{
    if (!road)
        road = std::make_unique<Road>();
    return *road;
}

// One screen entry of the road: from where it starts, the tap, when it is shown, the engine work
// behind it, and the way back to where it starts.
struct Entry {
    const char* name;
    std::function<bool(Road&)> toStart;
    std::function<bool(Road&)> tap;
    std::function<bool(Road&)> shown;
    std::function<void(Road&)> engine;
    std::function<bool(Road&)> back;
};

bool AtHome(Road& r)
{
    return r.Navigation().CurrentView() == V::Home || (r.Navigation().Home() && r.WaitForView(V::Home));
}
bool AtOverview(Road& r)
{
    if (r.Navigation().CurrentView() == V::CaseData)
        return true;
    return AtHome(r) && r.TapGeneratedFile() && r.WaitForView(V::CaseData);
}
bool AtInventory(Road& r)
{
    if (r.Navigation().CurrentView() == V::ListViewDisplay && r.Inventory()->tcMode->currentWidget() != r.Inventory()->taAddItems)
        return true;
    return AtOverview(r) && r.Click(QStringLiteral("btnInventory")) && r.WaitForView(V::ListViewDisplay);
}
auto ClickTo(const char* button)
{
    return [button](Road& r) { return r.Click(QLatin1String(button)); };
}
auto ViewIs(V view)
{
    return [view](Road& r) { return r.Navigation().CurrentView() == view && r.window->rectWaitMessage->isHidden(); };
}
bool BackToOverview(Road& r)
{
    return r.Click(QStringLiteral("btnLeft")) && r.WaitForView(V::CaseData);
}
bool AtProposals(Road& r)
{
    if (r.Navigation().CurrentView() == V::EditProposalNew)
        return true;
    return AtOverview(r) && r.Click(QStringLiteral("btnProposals")) && r.WaitForView(V::EditProposalNew);
}

// The proposal's figures as the proposals screen computes them on entry.
void PriceFirstProposal(Road& r)
{
    TMeasuresEngine engine;
    engine.SetFile(r.File());
    const QString proposal = engine.GetProposals().items.front()->id;
    engine.CalculateViewItemDataForProposal(proposal);
    engine.CalculateSavingsAndCost(proposal);
    benchmark::DoNotOptimize(engine.ResultProjection().fileProjection.get());
}

// The engine's measures of the file with the items and options it collects for the inventory.
void CollectFileItems(Road& r)
{
    TMeasuresEngine engine;
    engine.SetFile(r.File());
    benchmark::DoNotOptimize(engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true));
    benchmark::DoNotOptimize(TUniqueFileItems(r.File().get(), true));
}

void ReadProperties(const rtti::Object* object)
{
    if (!object)
        return;
    for (const rtti::MemberInfo* member : object->GetClassInfo().AllMembers())
        if (member->HasProperty() && member->IsSimple() && member->read) {
            auto value = member->read(*object);
            benchmark::DoNotOptimize(value);
        }
}

const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = {
        {"Home", AtOverview, ClickTo("btnLeft"), ViewIs(V::Home),
         [](Road& r) {
             // The file list: every file's summary counts (items, areas, measures, proposals, notes).
             for (const auto& file : r.Files()) {
                 TMeasuresEngine engine;
                 engine.SetFile(file);
                 benchmark::DoNotOptimize(engine.GetMeasures().items.size() + engine.GetProposals().items.size());
                 benchmark::DoNotOptimize(r.application->GetAreaItemCount(*file) + r.application->GetAreaCount(*file));
                 benchmark::DoNotOptimize(GetFileNoteCount(file.get()));
                 benchmark::DoNotOptimize(IsFileReadOnly(*file));
             }
         },
         [](Road&) { return true; }},
        {"FileOverview", AtHome, [](Road& r) { return r.TapGeneratedFile(); }, ViewIs(V::CaseData),
         [](Road& r) {
             // The overview's counts: items, notes, documents, proposals, installation progress.
             const auto& file = r.File();
             benchmark::DoNotOptimize(r.application->GetAreaItemCount(*file));
             benchmark::DoNotOptimize(GetFileNoteCount(file.get()));
             benchmark::DoNotOptimize(GetSignableDocumentCount(file.get()));
             TMeasuresEngine engine;
             engine.SetFile(file);
             benchmark::DoNotOptimize(engine.GetProposals().items.size());
             int installed = 0, total = 0;
             engine.CollectInstallationProgressForFile(false, QString(), installed, total);
         },
         [](Road& r) { return r.Click(QStringLiteral("btnLeft")) && r.WaitForView(V::Home); }},
        {"ClientInfo", AtOverview, ClickTo("btnClientInfo"), ViewIs(V::ClientInfo),
         [](Road& r) {
             // The client record's values as the editor reads them, through its declared properties.
             ReadProperties(r.File()->ClientInfo().get());
         },
         BackToOverview},
        {"BuildingInfo", AtOverview, ClickTo("btnBuildingInfo"), ViewIs(V::BuildingInfo),
         [](Road& r) {
             ReadProperties(r.File()->BuildingInfo().get());
             for (const auto& utility : r.File()->Utilities().ToVector())
                 benchmark::DoNotOptimize(utility->UnitCost());
         },
         BackToOverview},
        {"OperatingSchedules", AtOverview, ClickTo("btnOperatingSchedules"), ViewIs(V::OperatingSchedules),
         [](Road& r) {
             // The file's schedules with their properties.
             for (const auto& schedule : r.File()->Operating_Schedules().ToVector())
                 ReadProperties(schedule.get());
         },
         BackToOverview},
        {"InventoryAllItems", AtOverview, ClickTo("btnInventory"), ViewIs(V::ListViewDisplay), CollectFileItems,
         BackToOverview},
        {"AddItemsTab", AtInventory, ClickTo("btnAllItemsAdd"),
         [](Road& r) { return r.Inventory()->tcMode->currentWidget() == r.Inventory()->taAddItems; },
         // The file's own items the search list offers next to the catalogue's.
         [](Road& r) { benchmark::DoNotOptimize(TUniqueFileItems(r.File().get(), true)); },
         [](Road& r) { return r.Click(QStringLiteral("btnAddItemsBack")); }},
        // From the item's More menu of the list the user has seen (each shown and painted before its tap).
        {"ItemInfo", [](Road& r) { return AtInventory(r) && r.Seen() && r.OpenFirstItemMoreMenu(); }, [](Road& r) { return r.TapItemInfo(); },
         [](Road& r) { return r.ItemInfo() != nullptr && r.ItemInfo()->view && r.ItemInfo()->view->isVisible(); },
         [](Road& r) {
             // The item's copies in every area, which a change of the item reaches.
             const QString hash = r.ItemInfo()->Item()->AreaItemHashID();
             std::vector<std::shared_ptr<TIBF_AreaItem>> copies;
             for (const auto& area : r.File()->Areas().ToVector())
                 for (const auto& item : area->AreaItems().ToVector())
                     if (item->AreaItemHashID() == hash)
                         copies.push_back(item);
             benchmark::DoNotOptimize(copies.data());
         },
         [](Road& r) {
             QPointer<TSubControllerItemInfo> info = r.ItemInfo();
             QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
             return WaitUntil([&] { return info.isNull(); });
         }},
        {"Notes", AtOverview, ClickTo("btnReadNotes"), ViewIs(V::MeasuresAndNotes),
         [](Road& r) {
             TMeasuresEngine engine;
             engine.SetFile(r.File());
             benchmark::DoNotOptimize(CollectNotes(*r.File(), engine));
         },
         BackToOverview},
        {"Proposals", AtOverview, ClickTo("btnProposals"), ViewIs(V::EditProposalNew), PriceFirstProposal, BackToOverview},
        {"Completion", AtOverview, ClickTo("btnCaseComplete"), ViewIs(V::CaseComplete),
         [](Road& r) { benchmark::DoNotOptimize(OpenIssues(*r.File())); },
         [](Road& r) { return r.Click(QStringLiteral("btnCancel")) && r.WaitForView(V::CaseData); }},
        // The proposals screen's report tab until its page has loaded: the browser engine it starts.
        // Last, so that the walk's peak before it is that of a visit that shows no report.
        {"ProposalsReport", AtProposals, [](Road& r) { return r.TapProposalsTab(TProposalViewNew::kReportTab); },
         [](Road& r) {
             const TReportPage* page = r.ProposalsScreen()->Browser(false);
             return page && page->HasLoaded();
         },
         PriceFirstProposal, [](Road& r) { return r.TapProposalsTab(0) && BackToOverview(r); }},
    };
    return entries;
}

// The program closed and started again on its stored file, to Home, next to a cold open and load of
// the same store (the anchor's whole graph read), each taken with the program closed; medians,
// ratio = start_ms / cold_load_ms.
void BM_StartToHome(benchmark::State& state)
{
    Road& r = TheRoad();
    const QString store = r.StorePath();
    static const auto mapping = db::Mapping::FromRegistry();
    std::vector<double> startMs, loadMs;
    for (auto _ : state) {
        r.Close();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(ColdOpenAndLoadStore(store, mapping));
        loadMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        startMs.push_back(r.StartOnStore());
        state.SetIterationTime(startMs.back() / 1e3);
    }
    state.counters["start_ms"] = Median(startMs);
    state.counters["cold_load_ms"] = Median(loadMs);
    state.counters["ratio"] = Median(loadMs) > 0 ? Median(startMs) / Median(loadMs) : 0;
}

// Medians per entry: the machine is shared, and the first entry of a screen also builds what later
// ones reuse.
void BM_ScreenEntry(benchmark::State& state, const Entry& entry)
{
    Road& r = TheRoad();
    std::vector<double> wallMs, cpuMs, engineMs;
    for (auto _ : state) {
        if (!entry.toStart(r)) {
            state.SkipWithError("the road to the screen is blocked");
            break;
        }
        r.ProcessAndPaint();
        // Under callgrind (--instr-atstart=no) each entry and each engine run is a dump of its own.
        const QByteArray entryDump = QByteArray("entry ") + entry.name;
        const QByteArray engineDump = QByteArray("engine ") + entry.name;
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ThreadCpuMs();
        if (!entry.tap(r) || !WaitUntil([&] { return entry.shown(r); })) {
            state.SkipWithError("the screen was not entered");
            break;
        }
        r.ProcessAndPaint();  // the paint of what was entered
        cpuMs.push_back(ThreadCpuMs() - cpuStart);
        wallMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        CALLGRIND_DUMP_STATS_AT(entryDump.constData());
        const double engineStart = ThreadCpuMs();
        entry.engine(r);
        engineMs.push_back(ThreadCpuMs() - engineStart);
        CALLGRIND_DUMP_STATS_AT(engineDump.constData());
        CALLGRIND_STOP_INSTRUMENTATION;
        state.SetIterationTime(wallMs.back() / 1e3);
        if (!entry.back(r)) {
            state.SkipWithError("the way back from the screen is blocked");
            break;
        }
    }
    state.counters["entry_ms"] = Median(wallMs);
    state.counters["entry_cpu_ms"] = Median(cpuMs);
    state.counters["first_cpu_ms"] = cpuMs.empty() ? 0 : cpuMs.front();
    state.counters["engine_cpu_ms"] = Median(engineMs);
    state.counters["ratio"] = Median(engineMs) > 0 ? Median(cpuMs) / Median(engineMs) : 0;
    state.counters["rss_MB"] = StatusMB("VmRSS");
    state.counters["entries"] = double(cpuMs.size());
}

// The program alone on the road: started on the stored file in a process of its own, it enters
// every screen once as a user taps through them, without the engine runs the entries compare with
// and without the generation of the file, neither of which is the program's; prints its memory at
// Home, its peak before the report tab is shown and at the end, the report page's process's peak
// while the page shows, its memory after leaving the proposals screen and its report tab, at the
// end, and each screen's on the way.
int WalkRoad(const QString& folder)
{
    try {
        Road r(folder);
        const double homeMB = StatusMB("VmRSS");
        double afterProposalsMB = 0, peakBeforeReportMB = 0, afterReportMB = 0, pagePeakMB = 0;
        for (const Entry& entry : Entries()) {
            if (qstrcmp(entry.name, "ProposalsReport") == 0)
                peakBeforeReportMB = StatusMB("VmHWM");
            const bool entered = entry.toStart(r) && entry.tap(r) && WaitUntil([&] { return entry.shown(r); });
            const double onScreenMB = StatusMB("VmRSS");
            if (qstrcmp(entry.name, "ProposalsReport") == 0)
                pagePeakMB = ChildrenPeakMB();
            if (!entered || !entry.back(r)) {
                std::fprintf(stderr, "the road is blocked at %s\n", entry.name);
                return 1;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double leftMB = StatusMB("VmRSS");
            std::fprintf(stderr, "%-20s resident %.1f MB on the screen, %.1f MB after leaving it\n", entry.name, onScreenMB, leftMB);
            if (qstrcmp(entry.name, "Proposals") == 0)
                afterProposalsMB = leftMB;
            if (qstrcmp(entry.name, "ProposalsReport") == 0)
                afterReportMB = leftMB;
        }
        int items = 0;
        for (const auto& file : r.Files())
            for (const auto& area : file->Areas().ToVector())
                items += area->AreaItems().Count();
        std::printf("items=%d home_rss_MB=%.1f peak_before_report_MB=%.1f peak_MB=%.1f page_process_peak_MB=%.1f after_proposals_MB=%.1f "
                    "after_report_MB=%.1f rss_MB=%.1f\n",
                    items, homeMB, peakBeforeReportMB, StatusMB("VmHWM"), pagePeakMB, afterProposalsMB, afterReportMB, StatusMB("VmRSS"));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the road could not be walked: %s\n", e.what());
        return 1;
    }
}

// For a profiler of the start-up alone: the cold load of the stored file, then the program started
// on it to Home, each timed and each a callgrind dump of its own (under --instr-atstart=no).
int StartOnRoad(const QString& folder)
{
    try {
        Road r(folder);  // registers what the store maps; its start is a dump too
        const QString store = r.StorePath();
        r.Close();
        QElapsedTimer clock;
        clock.start();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        const size_t objects = ColdOpenAndLoadStore(store, db::Mapping::FromRegistry());
        CALLGRIND_DUMP_STATS_AT("cold load");
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("objects=%zu cold_load_ms=%.0f\n", objects, double(clock.nsecsElapsed()) / 1e6);
        std::printf("start_ms=%.0f\n", r.StartOnStore());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the program did not start on the road: %s\n", e.what());
        return 1;
    }
}

// For the real program's start to Home, which bench/start-to-home.sh times from the start of its
// process: the cold load of the same store in a process of its own, without a window, timed in
// itself (load_ms) and from the start of its process (loaded_ms) as the program is, with its
// thread's own CPU time from its start (loaded_cpu_ms).
int ColdLoadAlone(const QString& store)
{
    try {
        QElapsedTimer clock;
        clock.start();
        RegisterModelClasses();
        const size_t objects = ColdOpenAndLoadStore(store, db::Mapping::FromRegistry());
        std::printf("objects=%zu load_ms=%.1f loaded_ms=%.1f loaded_cpu_ms=%.1f\n", objects, double(clock.nsecsElapsed()) / 1e6,
                    MsSinceProcessStart(), ThreadCpuMs());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the store could not be loaded: %s\n", e.what());
        return 1;
    }
}

// An X server of its own on a display it picks, for a walk in a real window; null without Xvfb.
std::unique_ptr<QProcess> StartXvfb(QString& display)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return nullptr;
    auto server = std::make_unique<QProcess>();
    server->start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server->waitForStarted(10000) || !server->waitForReadyRead(10000))
        return nullptr;
    display = QStringLiteral(":") + QString::fromLatin1(server->readLine().trimmed());
    return server;
}

enum class WalkWindow { Offscreen, Xvfb };

// The peak resident memory of the program walking the whole road on the stored file (see
// WalkRoad), offscreen or in a real window under Xvfb. The program of this process closes first, so
// two programs never share the store; registered last for that reason. The walk's program starts
// with an empty credential store: the road never synchronises, and the sign-in state it starts from
// is stored with the settings.
void BM_WholeRoadPeakMemory(benchmark::State& state, WalkWindow window)
{
    Road& r = TheRoad();
    r.Close();
    QProcess walk;
    walk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::unique_ptr<QProcess> xvfb;
    if (window == WalkWindow::Xvfb) {
        QString display;
        xvfb = StartXvfb(display);
        if (!xvfb) {
            state.SkipWithError("Xvfb is not installed or did not start");
            return;
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    walk.setProcessEnvironment(environment);
    for (auto _ : state) {
        walk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--walk-road"), r.DocumentsFolder()});
        if (!walk.waitForFinished(kTimeoutMs) || walk.exitCode() != 0) {
            state.SkipWithError("the road was not walked to its end");
            return;
        }
    }
    for (const QByteArray& pair : walk.readAllStandardOutput().trimmed().split(' ')) {
        const QList<QByteArray> parts = pair.split('=');
        if (parts.size() == 2)
            state.counters[parts[0].toStdString()] = parts[1].toDouble();
    }
    if (xvfb) {
        xvfb->terminate();
        xvfb->waitForFinished(10000);
    }
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--cold-load") == 0)
        return ColdLoadAlone(QString::fromLocal8Bit(argv[2]));
    const bool walking = argc == 3 && qstrcmp(argv[1], "--walk-road") == 0;
    const bool starting = argc == 3 && qstrcmp(argv[1], "--start-road") == 0;
    // The walk runs on the platform its starter names; everything else offscreen.
    if (!walking || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report page's browser runs as the program runs it; as root it needs no sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    DrawScreensInSoftware();
    QApplication app(argc, argv);
    if (walking)
        return WalkRoad(QString::fromLocal8Bit(argv[2]));
    if (starting)
        return StartOnRoad(QString::fromLocal8Bit(argv[2]));
    // More entries per screen for a profiler: QIRA_ROAD_ITERATIONS=<n>.
    const int iterations = qEnvironmentVariableIsSet("QIRA_ROAD_ITERATIONS") ? qEnvironmentVariableIntValue("QIRA_ROAD_ITERATIONS") : 5;
    benchmark::RegisterBenchmark("BM_StartToHome", BM_StartToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    for (const Entry& entry : Entries())
        benchmark::RegisterBenchmark((std::string("BM_Enter/") + entry.name).c_str(), BM_ScreenEntry, entry)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    benchmark::RegisterBenchmark("BM_WholeRoadPeakMemory/offscreen", BM_WholeRoadPeakMemory, WalkWindow::Offscreen)->Iterations(1);
    benchmark::RegisterBenchmark("BM_WholeRoadPeakMemory/xvfb", BM_WholeRoadPeakMemory, WalkWindow::Xvfb)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the road could not be walked: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    road.reset();
    return status;
}
