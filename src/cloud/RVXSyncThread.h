// One synchronisation run: an ordered list of stages run on a worker thread against one cloud
// session, each failed stage repeated once after renewing the session, three stages allowed to
// fail, the run stopped at the first other stage that fails for good; every stage start, end and
// progress message reported to the creator on the UI thread, and OnDone once at the end.
#pragma once

#include "cloud/RVXToken.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TIBF_File;
class TWorkerThread;

enum class TRVXSyncStage {
    rvxssNone,
    rvxssConnect,
    rvxssGetUser,
    rvxssGetDefinitions,
    rvxssGetValueListItems,
    rvxssGetAreaItems,
    rvxssGetPrograms,
    rvxssGetFiles,
    rvxssGetPhotos,
    rvxssUpdateAreaItems,
    rvxssUpdateValueLists,
    rvxssPostFiles,
    rvxssPostPhotos,
    rvxssRehashFiles,
    rvxssDisConnect,
    rvxssPostDownloadActivities,
    rvxssPostUploadActivities,
    rvxssGetLogos,
    rvxssUpdateUser,
};

class TRVXSyncThread;

// What the screen that runs a synchronisation is told; every call arrives on the UI thread while
// the worker waits for it to return. `isSuccess` is the job's success flag at that moment.
class ISyncJobEvents {
public:
    virtual ~ISyncJobEvents() = default;
    virtual void OnStageStart(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                              bool isSuccess) = 0;
    virtual void OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                            bool isSuccess) = 0;
    virtual void OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message,
                                 bool isSuccess) = 0;
    virtual void OnDone(TRVXSyncThread& sender) = 0;
};

class TRVXSyncThread {
public:
    // The session is made now (no request yet). The password comes from the credential store;
    // the job never writes it anywhere.
    TRVXSyncThread(const QString& url, const QString& username, const QString& pwd);
    // Deletes a token the run left open on the service. Only after OnDone.
    ~TRVXSyncThread();
    TRVXSyncThread(const TRVXSyncThread&) = delete;
    TRVXSyncThread& operator=(const TRVXSyncThread&) = delete;

    void SetStages(std::vector<TRVXSyncStage> stages) { executionStages = std::move(stages); }
    void SetEvents(ISyncJobEvents* handler) { events = handler; }
    // Starts the run on a worker thread and returns at once.
    void Execute();

    int StagesCount() const { return int(executionStages.size()); }
    int CurrentStageIndex() const { return FcurrentStageIndex; }
    // The session while it exists (tests shorten its time-outs); null after the disconnect stage.
    TRVXToken* Session() const { return tokenObj.get(); }

    // The error text of the last failed request while a stage runs; after the run, the text of the
    // stage that stopped it or the message of an exception that ended it, and empty when every
    // stage passed or failed where that may be ignored.
    QString errorString;
    // The result of the last token request.
    bool isConnected = false;
    // Every stage of the list ran to its end (an ignorable stage may have failed); false after a
    // stage that finally failed stopped the run, or an exception ended it. Read after OnDone.
    bool isCompleted = false;
    // Per file: the id and the type's name, filled by the file stages for the activity stages.
    QStringList fileIDs;
    QStringList fileTypes;

    static bool IsIgnorable(TRVXSyncStage stage);

protected:
    // Runs the stages; the worker thread's method (also callable directly, then events are direct).
    void RunStages();

private:
    void RunStage(TRVXSyncStage stage);
    void DoStageStart(TRVXSyncStage last, TRVXSyncStage current, bool success);
    void DoStageEnd(TRVXSyncStage last, TRVXSyncStage current, bool success);
    void DoStageProgress(TRVXSyncStage stage, const QString& message, bool success);
    void OnUiThread(const std::function<void()>& work);

    // Stage handlers.
    void ConnectStage();
    void GetUserStage();
    void UpdateUserStage();
    void DisconnectStage();
    void GetDefinitionsStage();
    void GetValueListItemsStage();
    void GetAreaItemsStage();
    void GetProgramsStage();
    void RehashFilesStage();
    void GetLogosStage();
    void GetFilesStage();
    void GetPhotosStage();
    void PostPhotosStage();
    void PostFilesStage();
    enum class TFileUpload { Sent, Kept, Failed };
    // One file of the upload stage: sent (also through the failed-file route), kept on the device
    // (locked by the service), or failed (the stage fails).
    TFileUpload PostFile(TIBF_File& file, const QString& counter);
    void PostActivitiesStage(qint32 activity);

    // Merges the downloaded entity graphs into the local store, each file in one transaction.
    void MergeDownloadedFiles(const QList<QByteArray>& texts);
    // Removes the files that were sent from the device with their file states, in one transaction.
    void RemoveSentFiles(const std::vector<std::shared_ptr<TIBF_File>>& sent,
                         const std::vector<std::shared_ptr<TIBF_File>>& kept);

    QString url;
    QString username;
    QString pwd;
    std::shared_ptr<TWorkerThread> threadReference;
    TRVXSyncStage lastStage = TRVXSyncStage::rvxssNone;
    TRVXSyncStage currentStage = TRVXSyncStage::rvxssNone;
    int FcurrentStageIndex = 0;
    QString progressMessage;
    bool isSuccess = false;
    std::vector<TRVXSyncStage> executionStages;
    std::unique_ptr<TRVXToken> tokenObj;
    ISyncJobEvents* events = nullptr;
    std::map<TRVXSyncStage, std::function<void()>> handlers;
};
