// The catalogue search index: every catalogue item, loaded from "searchIndex.csv" on a worker
// thread, narrowed first to what the current program allows and then by the text the user types,
// each typed word narrowing the previous result.
#pragma once

#include "app/AreaItemLookup.h"
#include "proposal/SearchItem.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class TFundingSourceHelper;
class TIBF_File;
class TIBF_Program;
class TWorkerThread;

// Raised when the list is asked for before it has loaded.
class EAreaItemLookupUnavailable : public std::runtime_error {
public:
    EAreaItemLookupUnavailable();
};

// Where the lookup finds what it filters by.
struct TAreaItemLookupEnvironment {
    // The index file; "searchIndex.csv" in the CSV folder when unset.
    std::function<QString()> indexFilePath;
    // Whether the current program's permissions allow an item class (given in lower case); every
    // class when unset.
    std::function<bool(const QString& lowerClassName)> isAllowedAreaItemClass;
    // The file whose building type or client zip a program's filter column asks for.
    std::function<std::shared_ptr<TIBF_File>()> currentFile;
};

class TAreaItemLookup final : public IAreaItemLookup {
public:
    // One level of the text filter: the text and the items it matched. Nested, because the case
    // utilities' own filter level has the same name and another shape.
    struct TItemLookupFilterItem {
        QString filter;
        TSearchItemList items;
    };

    explicit TAreaItemLookup(TAreaItemLookupEnvironment environment = {});
    // Stops a load that still runs.
    ~TAreaItemLookup() override;
    TAreaItemLookup(const TAreaItemLookup&) = delete;
    TAreaItemLookup& operator=(const TAreaItemLookup&) = delete;

    // Forgets the list and loads it again on a worker thread; while a load runs, the next one
    // starts when it has ended.
    void Initialize() override;
    // Forgets the loaded list (when the running load has ended, if one runs).
    void Reset();
    // The next Filter builds the program filter afresh.
    void ClearFilter() { rebuildFilter = true; }

    // Narrows the list to what the program allows (its permissions and filter column, the class,
    // existing or recommended items, captions not excluded, the chosen funding sources) and then
    // to the items whose filter text holds every typed word. Raises EAreaItemLookupUnavailable
    // before the list has loaded.
    void Filter(const QString& text, const std::shared_ptr<TIBF_Program>& selectedProgram, bool useExistingItems,
                bool useRecommendationItems, const QString& classIdentifier, const QStringList& excludedHashes = {},
                const TFundingSourceHelper* fundingSourceHelper = nullptr, const QString& selectedFundingSources = {});

    // A running load holds still between two lines until Resume; the list then finishes loading.
    void Pause() override;
    void Resume() override;
    // Stops a running load for good and returns when it has ended; the list is then unavailable
    // until the next Initialize.
    void TerminateThread() override;

    void GetThreadProgressInfo(bool& isInFindStage, int& currentItem, int& totalItems) const;
    // The result of the last Filter; it stays the lookup's and changes with the next Filter.
    const TSearchItemList& FilteredList() const;
    int FilterCount() const;
    int TotalCount() const;
    int TotalTagAndProgramFilteredCount() const;
    bool IsListAvailable() const override { return state->isListAvailable; }
    bool IsInitializing() const { return IsThreadRunning(); }
    bool IsThreadRunning() const override { return state->threadScheduled; }
    bool IsPaused() const override { return state->isPaused; }

private:
    // What the loader's thread shares with the lookup; it outlives the lookup while a load runs.
    struct LoadState {
        TAreaItemLookup* owner = nullptr;  // UI thread only; none once the lookup is gone
        std::atomic<bool> threadScheduled{false};
        std::atomic<bool> isListAvailable{false};
        std::atomic<bool> isPaused{false};
        std::atomic<bool> isTerminate{false};  // the loader's last step
        std::atomic<bool> wantPause{false};
        std::atomic<bool> wantResume{false};
        std::atomic<bool> wantTerminate{false};
        std::atomic<bool> wantReset{false};
        // Filled by the loader before isListAvailable becomes true; read on the UI thread only
        // while it is true.
        TSearchItemList unfilteredItems;
    };

    void StartLoader();
    static void Load(LoadState& load, const QString& path);
    void LoaderEnded();
    void ResetNow();
    void BuildProgramFilter(const TFundingSourceHelper* fundingSourceHelper, const QString& selectedFundingSources);
    QString FilterColumnValue(const TIBF_Program& program) const;
    void TextFilter(const QString& t);
    void PushEntryFromNearest(const QString& t);
    void RequireAvailable() const;

    TAreaItemLookupEnvironment environment;
    std::shared_ptr<LoadState> state;
    std::shared_ptr<TWorkerThread> threadReference;
    bool wantInitialize = false;
    QString filename;

    TSearchItemList programFilteredItems;
    std::vector<TItemLookupFilterItem> filteredItems;
    bool isInFindStage = true;
    int currentItem = 0;
    int totalItems = 1;
    std::shared_ptr<TIBF_Program> currentProgram;
    QString currentClassIdentifier;
    bool currentUseExistingItems = false;
    bool currentUseRecommendationItems = false;
    QStringList currentExcludedHashes;
    bool rebuildFilter = false;
    QString programFilerColumnValue;
    QString currentFilter;
};

// The environment of the application's own index: its CSV folder, permissions and current file.
TAreaItemLookupEnvironment ApplicationAreaItemLookupEnvironment();
// The application object's search index; raises when it has none of this kind.
TAreaItemLookup& AreaItemLookup();
