// The synchronisation job's test fixture: an application on a store of its own, configured for a
// stand-in of the cloud service that the fixture starts, with every job event recorded.
#pragma once

#include "StandIn.h"
#include "app/AppFixture.h"
#include "support/WaitFor.h"

#include "app/AreaItemLookup.h"
#include "cloud/RVXSyncThread.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "support/DescribeGraph.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QThread>

using S = TRVXSyncStage;

inline const char* Name(S stage)
{
    static const char* names[] = {"None", "Connect", "GetUser", "GetDefinitions", "GetValueListItems", "GetAreaItems",
                                  "GetPrograms", "GetFiles", "GetPhotos", "UpdateAreaItems", "UpdateValueLists",
                                  "PostFiles", "PostPhotos", "RehashFiles", "DisConnect", "PostDownloadActivities",
                                  "PostUploadActivities", "GetLogos", "UpdateUser"};
    return names[int(stage)];
}

// Every event as a line; each checks that it arrived on the UI thread.
class RecordedEvents final : public ISyncJobEvents {
public:
    void OnStageStart(TRVXSyncThread&, S last, S current, bool ok) override
    {
        Add(QStringLiteral("start %1 after %2 %3").arg(Name(current), Name(last), ok ? "ok" : "-"));
    }
    void OnStageEnd(TRVXSyncThread& job, S last, S current, bool ok) override
    {
        Add(QStringLiteral("end %1 after %2 %3").arg(Name(current), Name(last), ok ? "ok" : "failed"));
        if (!ok)
            failedEnds.append(QStringLiteral("%1: %2").arg(Name(current), job.errorString));
    }
    void OnStageProgress(TRVXSyncThread& job, S current, const QString& message, bool ok) override
    {
        Add(QStringLiteral("progress %1 %2: %3").arg(Name(current), ok ? "ok" : "-", message));
        stageLines.append(job.ProgressPlainText());
    }
    void OnDone(TRVXSyncThread&) override
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++done;
    }
    void Add(const QString& line)
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread()) << line.toStdString();
        EXPECT_EQ(done, 0) << "event after OnDone: " << line.toStdString();
        lines.append(line);
    }
    QStringList Matching(const QString& start) const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.startsWith(start))
                found.append(line);
        return found;
    }
    QStringList lines;
    // What each progress event puts on the screen's stage line.
    QStringList stageLines;
    // Each failed stage's end with the job's error text then, as the screens' "Failed: " line has it.
    QStringList failedEnds;
    int done = 0;
};

class FakeSearchIndex final : public IAreaItemLookup {
public:
    void Initialize() override { ++loads; }
    bool IsListAvailable() const override { return true; }
    bool IsThreadRunning() const override { return running; }
    bool IsPaused() const override { return paused; }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    void TerminateThread() override { running = false; }
    int loads = 0;
    bool running = true;
    bool paused = false;
};

// The value files live in the CSV folder, which the catalogue stage replaces as a whole: value
// lists are fetched after the catalogue here, or their files would be gone.
inline const std::vector<S> kFirstSync = {S::rvxssConnect,      S::rvxssGetUser,          S::rvxssGetDefinitions,
                                   S::rvxssGetAreaItems, S::rvxssGetValueListItems, S::rvxssGetPrograms,
                                   S::rvxssGetLogos,     S::rvxssDisConnect};

inline QByteArray ConfigFor(const StandIn& service)
{
    return QStringLiteral("[user]\nurl=%1\nname=%2\npwd=%3\n")
        .arg(service.Address(), StandIn::User(), StandIn::Password())
        .toUtf8();
}

class SyncJobTest : public ::testing::Test {
protected:
    SyncJobTest() : config(ConfigFor(service)), app(&config)
    {
        app.RegisterScreens({TViewEnum::Welcome, TViewEnum::Home});
        auto index = std::make_unique<FakeSearchIndex>();
        searchIndex = index.get();
        app.App().areaItemlookup = std::move(index);
        app.App().Startup();
        searchIndex->loads = 0;
    }

    std::shared_ptr<TFOSettings> Settings() { return app.App().StartupObject().Settings(); }

    // Runs the stages to OnDone and answers the events.
    RecordedEvents Run(const std::vector<S>& stages, const std::function<void(TRVXSyncThread&)>& afterDone = {})
    {
        RecordedEvents events;
        // As on the screens that run a synchronisation: the run's writes mark no file as changed.
        app.App().isSynchronizing = true;
        {
            const auto settings = Settings();
            TRVXSyncThread job(settings->PortalURL(), settings->Username(), settings->Password());
            job.Session()->SetTimeoutMs(StandIn::kClientTimeoutMs);
            job.SetEvents(&events);
            job.SetStages(stages);
            job.Execute();
            EXPECT_TRUE(WaitFor([&] { return events.done > 0; }));
            lastError = job.errorString;
            lastFailure = job.failure;
            lastNotices = job.fileNotices;
            if (afterDone)
                afterDone(job);
        }
        app.App().isSynchronizing = false;
        QCoreApplication::processEvents();
        EXPECT_EQ(events.done, 1);
        return events;
    }

    // What the device holds besides the settings row: the definitions and programs in the store,
    // and every file of the application folder but the store itself.
    QStringList Device()
    {
        QStringList lines;
        auto& store = app.Objects();
        store.Clear();
        auto describeAll = [&](const rtti::ClassInfo& cls) {
            QStringList objects;
            // Replaced definitions get new ids: ids are left out, everything else must match.
            static const QRegularExpression guid(QStringLiteral("\\{[0-9A-Fa-f-]{36}\\}"));
            for (const auto& object : store.FindAll(cls))
                objects.append(DescribeGraph(*object).join(u'\n').replace(guid, QStringLiteral("{id}")));
            objects.sort();
            lines += objects;
        };
        describeAll(TIBF_ValueListMapping::StaticClassInfo());
        describeAll(TIBF_AreaItemClassMappingModule::StaticClassInfo());
        describeAll(TIBF_Program::StaticClassInfo());
        QDirIterator it(app.documents.filePath(QStringLiteral("QIRA")), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral(".sdb")))
                continue;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.append(QDir(app.documents.path()).relativeFilePath(path) + u' '
                         + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()));
        }
        files.sort();
        lines += files;
        app.App().StartupObject().ReloadSettings();
        return lines;
    }
    // The case files on the device, read afresh from the store.
    std::vector<std::shared_ptr<TIBF_File>> Files()
    {
        app.Objects().Clear();
        app.App().StartupObject().ReloadSettings();
        app.App().StartupObject().CheckAnchorObject();
        return std::static_pointer_cast<TIBF_UserExtension>(app.App().StartupObject().AnchorObject())->TransferFiles().ToVector();
    }
    QByteArray Read(const QString& relative) const
    {
        QFile file(app.documents.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StandIn service;
    QByteArray config;
    AppFixture app;
    FakeSearchIndex* searchIndex = nullptr;
    QString lastError;
    TSyncCause lastFailure;
    std::vector<TSyncFileNotice> lastNotices;
};
