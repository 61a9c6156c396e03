// The home screen over a store of 50 and of 500 case files: reading the file list (anchor,
// newest-first order, done badge), with nothing written before and after a write, and filling the
// list until it is painted as shown (summaries, tags, buttons of the rows in view), with the rows
// kept from the fill before and with every row made anew after a write. The larger store may take
// at most 10 times as long as the smaller one.
#include "NoWindow.h"
#include "GeneratedCaseData.h"
#include "SignedInAnchor.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "components/FOListView.h"
#include "model/json/StageModels.h"
#include "platform/rtti/Object.h"
#include "screens/start/Home.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerFile = 12;

// A store of `fileCount` files, each with its client, a stage, an area of items, two to-dos and a
// file state, and the home screen on it.
class HomeOnStore {
public:
    explicit HomeOnStore(int fileCount)
    {
        SetDocumentsFolder(documents.path());
        application.InitializeMainView(nullptr, &window);
        auto anchor = SignedInAnchor(application);
        int made = 0;
        for (int f = 0; f < fileCount; ++f) {
            auto file = TBOBaseObject::Create<TIBF_File>();
            file->SetFileID(QString::number(1000 + f));
            file->SetLastModifiedDate(TDateTime{46000.0 + (f * 7919 % fileCount)});
            JSONModel_FileConfigItems config;
            config.GetEnsuredStage(1);
            file->SetConfiguration(config.ToString());
            auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
            client->SetCompany(QStringLiteral("Client %1").arg(f));
            client->SetStreetAddress1(QStringLiteral("%1 Main Street").arg(f + 1));
            client->SetCity(QStringLiteral("Springfield"));
            client->SetZip(QStringLiteral("%1").arg(10000 + f));
            client->Set_File(file);
            file->SetClientInfo(client);
            for (const bool completed : {false, true}) {
                auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
                toDo->SetCompleted(completed);
                toDo->SetBacklink(file);
                file->ToDo().Add(toDo);
            }
            AddGeneratedArea(file, 0, kItemsPerFile, made, Ids::LeftToTheStore);
            anchor->TransferFiles().Add(file);
        }
        application.SaveAnchor();  // file states refer to the ids the store gives
        for (int f = 0; f < fileCount; ++f)
            GetOrCreateFileState(*anchor->TransferFiles().At(f))->SetMarkedAsDone(f % 5 == 0);
        application.SaveAnchor();
        home = std::make_unique<THome>();
        home->resize(1024, 768);
        application.presentationController.InitializeControllers();
        home->SetUpList();
        home->show();
        QCoreApplication::processEvents();  // the window is shown, so a paint reaches the list
    }
    ~HomeOnStore()
    {
        home.reset();
        LocalDB.reset();
        SetDocumentsFolder(QString());
    }

    TControllerHome& Controller() { return home->Controller(); }
    // The list filled again and painted as the user then sees it: the view's paint lays the new
    // rows out first.
    void FillAndPaint()
    {
        Controller().FillFileList();
        home->FOListView1->repaint();
    }

private:
    QTemporaryDir documents;
    NoWindow window;
    TFOApplication application;
    std::unique_ptr<THome> home;
};

void BM_ReadHomeFileList(benchmark::State& state)
{
    HomeOnStore store(int(state.range(0)));
    for (auto _ : state)
        store.Controller().IntializeLookupList();
    state.counters["files"] = double(state.range(0));
}
BENCHMARK(BM_ReadHomeFileList)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same with the model written before each read, as on a return to Home after an edit: nothing
// read before from the files may be taken again.
void BM_ReadHomeFileListAfterAWrite(benchmark::State& state)
{
    HomeOnStore store(int(state.range(0)));
    for (auto _ : state) {
        rtti::CountWrite();
        store.Controller().IntializeLookupList();
    }
    state.counters["files"] = double(state.range(0));
}
BENCHMARK(BM_ReadHomeFileListAfterAWrite)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_FillHomeFileList(benchmark::State& state)
{
    HomeOnStore store(int(state.range(0)));
    store.Controller().IntializeLookupList();
    for (auto _ : state)
        store.FillAndPaint();
    state.counters["files"] = double(state.range(0));
}
BENCHMARK(BM_FillHomeFileList)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The same with the model written before each fill, as on a return to Home after an edit: no row
// made before may be shown again, so every row is made anew.
void BM_FillHomeFileListAfterAWrite(benchmark::State& state)
{
    HomeOnStore store(int(state.range(0)));
    store.Controller().IntializeLookupList();
    for (auto _ : state) {
        rtti::CountWrite();
        store.FillAndPaint();
    }
    state.counters["files"] = double(state.range(0));
}
BENCHMARK(BM_FillHomeFileListAfterAWrite)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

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
