// One keystroke in the inventory's catalogue search box over a 200,000-entry index (the search
// list redrawn once the typing pauses: the file's items, the index filtered, at most 200 catalogue
// rows), next to the index's own filter call with the same arguments. The screen may add at most
// half to the filter.
#include "GeneratedCaseData.h"
#include "NoWindow.h"
#include "GeneratedCatalogue.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "components/FOListView.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/Program.h"
#include "model/json/StageModels.h"
#include "proposal/SearchAreaItem.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ListViewDisplay.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 200000;
const char* const kTyped[] = {"e", "led", "lamp 4000k"};

TAreaItemLookupEnvironment IndexAt(const QString& path)
{
    TAreaItemLookupEnvironment environment;
    environment.indexFilePath = [path] { return path; };
    return environment;
}

// The Add-Items tab open on the area "Kitchen" of a file, over the loaded catalogue.
class SearchScreen {
public:
    SearchScreen()
    {
        SetDocumentsFolder(documents.path());
        QFile index(indexPath);
        index.open(QIODevice::WriteOnly);
        index.write(GenerateCatalogue(kLines));
        index.close();
        application.InitializeMainView(nullptr, &window);
        application.areaItemlookup->Initialize();
        while (application.areaItemlookup->IsThreadRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        file = NewSiteAssessmentFile();
        program = TBOBaseObject::Create<TIBF_Program>();
        file->Set_Program(program);
        application.SetCurrentFile(file);
        application.SetCurrentProgram(program);
        screen = std::make_unique<TListViewDisplay>();
        screen->resize(768, 1024);
        application.presentationController.InitializeControllers();
        screen->show();
        screen->Controller().BeforeEnterView();
        screen->Controller().AfterEnterView();
        screen->Controller().DoShowAddItems();
        screen->edtAddAdrea->setText(QStringLiteral("Kitchen"));
    }
    ~SearchScreen()
    {
        screen.reset();
        LocalDB.reset();
        SetDocumentsFolder(QString());
    }

    // A keystroke: the text changes and, once the typing pauses, the list is redrawn.
    void Type(const QString& text)
    {
        screen->edtAddSearchCatalog->setText(text);
        screen->Controller().AddItems().DoCatalogSearchChange();
    }
    TAreaItemLookup& Index() { return AreaItemLookup(); }

    QTemporaryDir documents;
    QString indexPath = documents.filePath(QStringLiteral("searchIndex.csv"));
    NoWindow window;
    TFOApplication application{std::make_unique<TAreaItemLookup>(IndexAt(indexPath))};
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Program> program;
    std::unique_ptr<TListViewDisplay> screen;
};

// Made once, freed before the application object goes.
std::unique_ptr<SearchScreen> theScreen;
SearchScreen& Screen()
{
    if (!theScreen)
        theScreen = std::make_unique<SearchScreen>();
    return *theScreen;
}

// The index alone, with the arguments the search box passes while adding existing items.
void BM_IndexFilterKeystroke(benchmark::State& state)
{
    SearchScreen& screen = Screen();
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    for (auto _ : state) {
        screen.Index().Filter(QString(), screen.program, true, false, QString(), {});
        screen.Index().Filter(typed, screen.program, true, false, QString(), {});
        benchmark::DoNotOptimize(screen.Index().FilterCount());
    }
    state.SetLabel(kTyped[state.range(0)]);
    state.counters["found"] = screen.Index().FilterCount();
}
BENCHMARK(BM_IndexFilterKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same keystroke typed into the search box, the list redrawn.
void BM_SearchBoxKeystroke(benchmark::State& state)
{
    SearchScreen& screen = Screen();
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    for (auto _ : state) {
        screen.Type(QString());
        screen.Type(typed);
        benchmark::DoNotOptimize(screen.screen->lvAddItemsSearch->model()->rowCount());
    }
    state.SetLabel(kTyped[state.range(0)]);
    state.counters["rows"] = screen.screen->lvAddItemsSearch->model()->rowCount();
}
BENCHMARK(BM_SearchBoxKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theScreen.reset();
    return 0;
}
