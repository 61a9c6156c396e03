// The first download of many case files: the synchronisation's file stage on a fresh signed-in store
// against the cloud stand-in, for 50 and for 500 copies of one served file, with the CPU time of this
// process side by side (the stand-in runs in a process of its own). A download that stays linear
// takes about ten times the CPU for ten times the files: ratio = cpu_ms(500) / cpu_ms(50).
#include "CpuClock.h"
#include "NoWindow.h"

#include "app/AppFolders.h"
#include "app/FOApplication.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXSyncThread.h"
#include "model/Entities.h"
#include "platform/credentials/InMemoryCredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <map>

namespace {

const QString kUser = QStringLiteral("fieldtech");
const QString kPassword = QStringLiteral("field-pass");
constexpr int kTimeoutMs = 600000;

class DoneEvents final : public ISyncJobEvents {
public:
    void OnStageStart(TRVXSyncThread&, TRVXSyncStage, TRVXSyncStage, bool) override {}
    void OnStageEnd(TRVXSyncThread&, TRVXSyncStage, TRVXSyncStage current, bool ok) override
    {
        if (current == TRVXSyncStage::rvxssGetFiles)
            filesOk = ok;
    }
    void OnStageProgress(TRVXSyncThread&, TRVXSyncStage, const QString&, bool) override {}
    void OnDone(TRVXSyncThread&) override { done = true; }
    bool done = false;
    bool filesOk = false;
};

// The stand-in with the sample files' first one served `count` times under identities of its own.
class ServedCopies {
public:
    ServedCopies()
    {
        standIn.setProgram(QStringLiteral(QIRA_CLOUD_STANDIN));
        standIn.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0")});
        standIn.start();
        if (!standIn.waitForStarted(60000) || !standIn.waitForReadyRead(60000))
            throw std::runtime_error("the cloud stand-in did not start");
        const QByteArray line = standIn.readLine().trimmed();
        port = line.mid(line.lastIndexOf(':') + 1).toInt();
        TRVXToken session(Address());
        int code = 0;
        QString error;
        TRVXFiles served(session);
        if (!session.GetToken(kUser, kPassword, code, error) || !served.GetFile(QStringLiteral("FILE-1"), code, error))
            throw std::runtime_error("the stand-in's first file did not arrive: " + error.toStdString());
        original = QString::fromUtf8(served.files[0]);
    }
    ~ServedCopies()
    {
        standIn.kill();
        standIn.waitForFinished(10000);
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // The served file's own identities are "{F11E0001-...}"; copy n numbers them as a file of its own.
    void Serve(int count)
    {
        httplib::Client control("127.0.0.1", port);
        nlohmann::json listed = nlohmann::json::array();
        for (int n = 1; n <= count; ++n) {
            const std::string id = "COPY-" + std::to_string(n);
            const QString copy = QString(original).replace(QStringLiteral("{F11E0001-"),
                                                           QStringLiteral("{F11E%1-").arg(n, 4, 10, QLatin1Char('0')));
            Put(control, "Files/File?id=" + id, copy.toStdString());
            listed.push_back({{"id", id}, {"fileInfo", {{"fileType", "SiteAssessmentData"}}}});
        }
        Put(control, "Files/AssignedFiles", listed.dump());
    }

private:
    static void Put(httplib::Client& control, const std::string& key, const std::string& body)
    {
        const auto answer = control.Put(("/_standin/answer?key=" + httplib::detail::encode_query_param(key)).c_str(), body,
                                        "application/json");
        if (!answer || answer->status != 200)
            throw std::runtime_error("the stand-in did not take the answer " + key);
    }

    QProcess standIn;
    int port = 0;
    QString original;
};

ServedCopies& Service()
{
    static ServedCopies service;
    return service;
}

std::map<int, double> cpuByCount;

// A fresh store signed in to the stand-in, then the file stage alone: the CPU of this process
// from the job's start to its end.
void BM_FirstDownload(benchmark::State& state)
{
    const int count = int(state.range(0));
    Service().Serve(count);
    for (auto _ : state) {
        QTemporaryDir documents;
        SetDocumentsFolder(documents.path());
        {
            QFile config(documents.filePath(QStringLiteral("config.xml")));
            config.open(QIODevice::WriteOnly);
            config.write(QStringLiteral("[user]\nurl=%1\nname=%2\npwd=%3\n").arg(Service().Address(), kUser, kPassword).toUtf8());
        }
        NoWindow window;
        TViewControllerBaseImpl welcome, home;  // where start-up leads, without screens
        auto application = std::make_unique<TFOApplication>();
        application->credentialStore = std::make_shared<InMemoryCredentialStore>();
        application->InitializeMainView(nullptr, &window);
        application->presentationController.RegisterViewController(TViewEnum::Welcome, &welcome);
        application->presentationController.RegisterViewController(TViewEnum::Home, &home);
        application->Startup();
        application->isSynchronizing = true;
        const auto settings = application->StartupObject().Settings();
        DoneEvents events;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ProcessCpuMs();
        {
            TRVXSyncThread job(settings->PortalURL(), settings->Username(), settings->Password());
            job.SetEvents(&events);
            job.SetStages({TRVXSyncStage::rvxssConnect, TRVXSyncStage::rvxssGetFiles});
            job.Execute();
            // Waits for the job's events without spinning: processEvents with a time limit never
            // waits, and its idle turns would count as CPU of the download. The tick wakes the
            // wait to look at the time.
            QTimer tick;
            tick.start(50);
            while (!events.done && clock.elapsed() < kTimeoutMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        const double cpuMs = ProcessCpuMs() - cpuStart;
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!events.filesOk) {
            state.SkipWithError("the file stage did not end well");
            break;
        }
        cpuByCount[count] = cpuMs;
        state.counters["cpu_ms"] = cpuMs;
        state.counters["files"] = count;
        application.reset();
        SetDocumentsFolder(QString());
    }
    if (cpuByCount.count(50) && count != 50)
        state.counters["ratio_to_50"] = cpuByCount[count] / cpuByCount[50];
}
BENCHMARK(BM_FirstDownload)->Arg(50)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the download could not be run: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}
