// The inventory's All-Items list: entering it on a file of 20,000 items (500 areas of 40) next to
// the collections it is made from (the engine's items of the file and the grouping of identical
// items), which the list may exceed by at most half; and the area list of 500 areas of 40 items
// next to 50 areas of 40, at most 12 times as long.
#include "NoWindow.h"
#include "GeneratedCaseData.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "components/Switch.h"
#include "model/json/StageModels.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/ListViewDisplay.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerArea = 40;
constexpr int kDistinctItems = 400;

// A site-assessment file of `areaCount` areas of 40 items (400 distinct items, each in many
// areas), current in the application, and the inventory screen entered on it.
class InventoryOnFile {
public:
    explicit InventoryOnFile(int areaCount)
    {
        SetDocumentsFolder(documents.path());
        application.InitializeMainView(nullptr, &window);
        file = NewSiteAssessmentFile();
        int made = 0;
        int n = 0;
        for (int a = 0; a < areaCount; ++a) {
            auto area = AddGeneratedArea(file, a, kItemsPerArea, made, Ids::Given);
            area->SetCompareID(QUuid::createUuid());
            for (const auto& item : area->AreaItems().ToVector())
                item->SetAreaItemHashID(QStringLiteral("HASH-%1").arg(n++ % kDistinctItems));
        }
        application.SetCurrentFile(file);
        screen = std::make_unique<TListViewDisplay>();
        screen->resize(768, 1024);
        application.presentationController.InitializeControllers();
        screen->show();
        Controller().BeforeEnterView();
        Controller().AfterEnterView();
    }
    ~InventoryOnFile()
    {
        screen.reset();
        LocalDB.reset();
        SetDocumentsFolder(QString());
    }

    TControllerListViewDisplay& Controller() { return screen->Controller(); }
    std::shared_ptr<TIBF_File> file;
    std::unique_ptr<TListViewDisplay> screen;

private:
    QTemporaryDir documents;
    NoWindow window;
    TFOApplication application;
};

// What the list is made from: the engine's items and options of the file and the grouping of the
// file's identical items.
void BM_EngineCollectsFileItems(benchmark::State& state)
{
    InventoryOnFile inventory(int(state.range(0)));
    TMeasuresEngine engine;
    engine.SetFile(inventory.file);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true));
        benchmark::DoNotOptimize(TUniqueFileItems(inventory.file.get(), true));
    }
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
}
BENCHMARK(BM_EngineCollectsFileItems)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_EnterAllItemsList(benchmark::State& state)
{
    InventoryOnFile inventory(int(state.range(0)));
    for (auto _ : state)
        inventory.Controller().RefreshAllItems();
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
}
BENCHMARK(BM_EnterAllItemsList)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_AreaList(benchmark::State& state)
{
    InventoryOnFile inventory(int(state.range(0)));
    inventory.screen->swAllShowArea->SetIsChecked(true);
    for (auto _ : state)
        inventory.Controller().BuildAllItemsList();
    state.counters["areas"] = double(state.range(0));
}
BENCHMARK(BM_AreaList)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
