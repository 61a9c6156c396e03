// The one application object: owns the shared services, holds what screens hand to each other
// (current file, program, area, item and smaller selections), carries the flags that keep entity
// changes from marking the file, and runs the start-up.
#pragma once

#include "app/AreaItemLookup.h"
#include "app/AreaItemPermissions.h"
#include "app/ItemHashMoves.h"
#include "app/PresentationController.h"
#include "app/ProgramCaches.h"
#include "app/StartupObject.h"
#include "model/ApplicationState.h"
#include "model/Enumerations.h"
#include "platform/core/DateTime.h"
#include "platform/db/MappingExplorer.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ICredentialStore;
class TCalloutPanel;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TIBF_OperatingSchedule;
class TIBF_Program;
class TIBF_TieredCost;
class TIBF_Utility;
class TLocalDatabase;
class TRESTServiceModel;

enum class TNoteTarget { FileTarget, AreaTarget, AreaItemTarget, AllInFileTarget };
enum class TListViewStartupMode { Default, Area };
// How the inventory screen opens.
struct TListViewStartup {
    TListViewStartupMode mode = TListViewStartupMode::Default;
    QString areaName;
};

// What a rehash needs of the measures engine: it moves a file's measures from the old identity
// hashes of its items to their new ones and writes them back into the file.
class IRehashMeasures {
public:
    virtual ~IRehashMeasures() = default;
    // `moves` as decided for the file's items (DecideItemHashMoves), carried out in one step.
    virtual void MoveHashes(const std::shared_ptr<TIBF_File>& file, const TItemHashMoves& moves) = 0;
};

// Steps of start-up and of changing the program. The first three are the application's own
// (RehashFiles, LoadProgramDefinitions, the permissions) unless replaced; the others do nothing
// until the subsystem that does the work installs them.
struct TApplicationExtensions {
    // Rehashes every local file and stores the settings row and the anchor.
    std::function<void()> RehashFiles;
    // Fills the program caches from the stored programs.
    std::function<void()> LoadProgramDefinitions;
    // Loads what the program allows (everything without a program).
    std::function<void(const std::shared_ptr<TIBF_Program>& program)> SetPermissionsForProgram;
    // Registers the custom measure templates.
    std::function<void()> InitializeCustomMeasures;
    // The measures engine's part of a rehash; without it the measures keep their hashes.
    std::function<std::unique_ptr<IRehashMeasures>()> CreateRehashMeasures;
    // Writes a file's proposals in step with its measures before it is sent (a file stored out of
    // step by an earlier version), a done file excepted; without it the file goes as it is stored.
    std::function<void(const std::shared_ptr<TIBF_File>& file)> BringProposalsInStep;
};

class TFOApplication final : public IApplicationState {
public:
    // Becomes the application object of the run (FOApplication()) and the entities' application state.
    explicit TFOApplication(std::unique_ptr<IAreaItemLookup> searchIndex = nullptr);
    ~TFOApplication() override;
    TFOApplication(const TFOApplication&) = delete;
    TFOApplication& operator=(const TFOApplication&) = delete;

    // Owned services.
    TStartupObject& StartupObject() { return *startupObject; }
    TPresentationController presentationController;
    std::unique_ptr<IAreaItemLookup> areaItemlookup;
    TApplicationExtensions extensions;
    // What the current program allows; reloaded whenever the current program changes.
    TAreaItemPermissions permissions;
    // The decoded documents of every stored program, by program id.
    TProgramCaches programCaches;
    // Where the store keeps secrets; none lets the store choose (the platform's secret service
    // when it answers). Set before the main window opens the store.
    std::shared_ptr<ICredentialStore> credentialStore;

    // Keeps the window, gives navigation the main controller, opens the local store and makes
    // the photos folder.
    void InitializeMainView(QObject* view, IControllerMain* mainController);
    // Prepares every screen, makes the start-up decision (which presents the first screen), starts
    // loading the search index, fills the program caches and registers the custom measures.
    void Startup();
    // After a change of account: forgets the cached settings and anchor and decides again.
    void StartupForAccountChange();
    // After a synchronisation: reloads the search index and the program caches.
    void UpdateAreaItemLookup();

    const std::shared_ptr<TIBF_File>& CurrentFile() const { return currentFile; }
    void SetCurrentFile(std::shared_ptr<TIBF_File> value);
    const std::shared_ptr<TIBF_Program>& CurrentProgram() const { return currentProgram; }
    void SetCurrentProgram(std::shared_ptr<TIBF_Program> value);
    int GetLastFileStageID() const { return lastFileStageID; }
    QString GetUserID() const;
    QString GetUserFullname() const;
    bool IsCurrentFileReadOnly() const;
    bool IsSynchronizing() const override { return isSynchronizing; }
    void MarkCurrentFileAsChanged() override;
    // Marks the file modified for the next upload and tells onFileMarked; a file the edit door
    // refuses (done) is neither marked nor told of, whichever path asks.
    void MarkFileAsChanged(const TIBF_File& file);
    // Told of each file marked (also when its mark was set already), before the write that marked
    // it stores anything: the edit door learns from it that its edit changed its file. Null for none.
    std::function<void(const TIBF_File& file)> onFileMarked;
    // Reloads the anchor from the store.
    void RefreshAnchor();
    void ResetUsageCounter() {}

    // Areas that are not deleted, each counted AreaCount times (at least once).
    int GetAreaCount(const TIBF_File& theFile) const;
    // Items counted for the file's last stage, each ItemCount times its area's count (at least once).
    int GetAreaItemCount(const TIBF_File& theFile) const;
    // The same for a stage the caller has already read from the file's configuration.
    int GetAreaItemCount(const TIBF_File& theFile, int stageID) const;

    // From a report-service thread: raises OnSignableDocumentReceived on the UI thread and returns
    // when its handler has.
    void SendSignableDocumentReceived();
    void DoOnSignableDocumentReceived();
    std::function<void(TFOApplication& sender)> OnSignableDocumentReceived;
    // Whether the screen that takes handed-over documents would show one now: it shows one at a
    // time. Asked on the UI thread before anything of a posted document is written; unset, no
    // screen takes one.
    std::function<bool()> CanReceiveSignableDocument;

    // Runs store-writing work while a search-index load that has not finished is paused.
    void WithSearchIndexPaused(const std::function<void()>& storeWork);

    // Saving and removing. Each store write is one transaction of the store; the search index is
    // paused around it.
    // Stores the settings row, then the anchor graph.
    void SaveAnchor();
    // Renews the modification times, the stage history stamps (with the signed-in user) and the
    // identity hash of an item, area or file; other objects only run their saving hook. Nothing
    // for null, or, without forceChanged, for an object whose columns equal their stored values.
    // Changes memory only: SaveAnchor makes it last.
    void UpdateHash(rtti::Object* item, bool forceChanged, bool updateFileState);
    // False only for an object the store holds with exactly its values (as loaded or last stored).
    bool IsChangedSinceStored(const rtti::Object& object) const;
    // Every stored file: duplicate utilities (fuel types equal ignoring case) removed, items
    // rehashed group by group, the file's hash changes carried into its measures and notes as one
    // substitution (each moving once from the hash it had stored); the items whose
    // hash changed, their areas, areas without a CompareID and the files where anything changed
    // are stamped, the rest keep their stamps; then SaveAnchor.
    void RehashFiles();
    // What was created on the device and never sent is removed for good; what the cloud service
    // knows is marked deleted for the file's last stage. Control links to it go in both cases.
    void RemoveArea(const std::shared_ptr<TIBF_File>& theFile, const std::shared_ptr<TIBF_Area>& theArea);
    void RemoveAreaItem(const std::shared_ptr<TIBF_File>& theFile, const std::shared_ptr<TIBF_AreaItem>& theAreaItem);
    // Removes the file and its local file state from the store and the anchor in one transaction.
    // When the store refuses it, memory is put back as the store keeps it and the error goes on.
    void RemoveFile(const std::shared_ptr<TIBF_File>& theFile);
    // The columns of a loaded (or saved) item whose values differ from the stored ones; the member
    // name loses its "F", and the column name gives way to the class mapping's property name.
    // Throws std::logic_error for an item the store has no state of.
    std::vector<db::TChangedProperties> GetAreaItemChanges(const TIBF_AreaItem& item) const;
    // Records the user's changes of the item in its history for the current file's last stage:
    // one entry per property and stage, keeping the value before the first change.
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem& areaItemObject);

    // The main window, which the window library builds; the application reaches it only through
    // the main controller.
    QPointer<QObject> MainView;
    IControllerMain* controllerMain = nullptr;
    double DefaultInstallationCostMargin = 10.0;
    double DefaultItemCostMargin = 10.0;
    double DefaultLifetimeYears = 5.0;
    std::atomic<TDateTime> IdleTickTime{TDateTime{}};
    // Set while the Synchronize or Welcome screen is entered (IsDeserializing while an entity graph
    // is read); entity changes then do not mark the current file. Other threads read it.
    std::atomic<bool> isSynchronizing{false};
    TCalloutPanel* popover = nullptr;
    QPointF popoverTargetPosition;
    bool currentInventoryIsTabular = true;
    TListViewStartup currentListViewStartup;
    int currentProposalIndex = -1;
    // The model the report service reads (none while there is none). The proposals screen
    // replaces it while the service runs: a handler keeps the model it took alive to its end.
    std::shared_ptr<TRESTServiceModel> CurrentRESTData() const;
    void SetCurrentRESTData(std::shared_ptr<TRESTServiceModel> model);

    // Selections one screen sets before presenting another.
    std::shared_ptr<TIBF_Area> currentArea;
    std::shared_ptr<TIBF_Area> currentAreaSingleArea;
    std::shared_ptr<TIBF_AreaItem> currentAreaItem;
    bool currentAreaItemEditMultipleItem = false;
    std::shared_ptr<TIBF_OperatingSchedule> currentOperatingSchedule;
    std::shared_ptr<TIBF_Utility> currentUtility;
    TNoteTarget currentNoteTarget = TNoteTarget::FileTarget;
    QImage currentPhoto;  // null: none
    std::shared_ptr<TIBF_AreaItem> currentControlAreaItem;
    std::shared_ptr<TIBF_TieredCost> currentTieredCost;
    bool jsonModeForAddItem = false;
    QString jsonTAG;
    QString jsonItem;
    QString jsonItemHashID;
    QString jsonItemClass;
    bool jsonItemOperationAdd = false;
    bool jsonItemOperationRevert = false;
    QString currentProposalID;
    QString currentProposalItemID;
    bool currentProposalDescriptionDialogModeNew = false;
    QString currentProposalAreaItemClassName;
    QString currentMeasureJSON;
    bool currentMeasureJSONIsTemplate = false;
    QString currentMeasureID;
    QString currentProposalAdditionalItemID;
    bool currentIsIncentiveForProposal = false;
    bool jsonModeForAddLocalControl = false;
    bool jsonModeForAddNetworkControl = false;
    QString currentSignableDocument;  // JSON of the document being handed over

private:
    // Rebuilds the program caches from the stored programs.
    void LoadProgramDefinitions();
    // Every write of the store marks the files it touches as modified, except while synchronising,
    // while an entity graph is read and while the files are rehashed (upkeep, not the user's change).
    void MarkFilesOfStoreWrites(const std::vector<rtti::ObjectPtr>& written);
    void StampFileHistory(TIBF_File* file, TDateTime now);
    void StampAreaHistory(TIBF_Area* area, TDateTime now);
    // What hashing an area stamps of the area itself: its time, a compare id it lacks and its
    // history; its file's stamps are the caller's.
    void StampArea(TIBF_Area& area, TDateTime now);
    // What hashing an item stamps besides the item: its area and that area's file.
    void StampPlaceOfItem(const std::shared_ptr<TIBF_Area>& area, TDateTime now);
    // Takes the control links to the items that `doomed` accepts out of the file's control items
    // and out of the store, saving the anchor after each.
    void RemoveControlLinks(const TIBF_File& theFile, const std::function<bool(const QUuid& linkedItemID)>& doomed);
    // Stamps the file when the rehash changes anything of it.
    void RehashFile(const std::shared_ptr<TIBF_File>& file, IRehashMeasures* measures);
    bool IsItemCountedForStage(const TIBF_AreaItem* item, TEnumFileType fileType, int stageID) const;

    std::unique_ptr<TStartupObject> startupObject;
    std::shared_ptr<TIBF_File> currentFile;
    std::shared_ptr<TIBF_Program> currentProgram;
    int lastFileStageID = 0;
    bool openedLocalDB = false;
    bool rehashing = false;
    mutable std::mutex restDataLock;
    std::shared_ptr<TRESTServiceModel> currentRESTData;
};

// The application object of the run; raises when there is none.
TFOApplication& FOApplication();
