// The home screen's decisions: which case files of the device it lists, newest first, under the
// word filter; what each row shows; the file count, the done badge and the last synchronisation;
// and what the row and side-bar buttons do.
#pragma once

#include "app/ItemLookup.h"
#include "app/ViewControllerBaseImpl.h"
#include "components/ControlTypes.h"

#include <QHash>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TControllerPartToolHeaderSimple;
class TFileStateLookup;
class THome;
class TIBF_File;

// What one row of the file list shows of its file.
struct THomeRow {
    std::shared_ptr<TIBF_File> file;
    QString company;
    QString street;
    QString cityAndZip;
    QString summary;
    QString stateTag;
    TAlphaColor stateTagColor = 0;
    QString assessmentTag;
    bool canDelete = false;  // created on the device and never sent
};

// What a row shows of its file's stage data, with the configuration text it was read from.
struct THomeStageData {
    QString configuration;
    int stageID = 0;
    QString assessmentTag;
};

// The count label's text and the information strip's (an empty strip text hides the strip).
struct THomeFileCount {
    QString label;
    QString info;
};
THomeFileCount FileCountTexts(int total, int filtered);

// The names of the row buttons.
inline const QString kDeleteButton = QStringLiteral("ButtonMiddleLeft");
inline const QString kDirectionsButton = QStringLiteral("ButtonMiddleRight");
inline const QString kViewFileButton = QStringLiteral("ButtonRight");

class TControllerHome final : public TViewControllerBaseImpl {
public:
    explicit TControllerHome(THome& view);
    ~TControllerHome() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanGoBackView() override { return false; }
    void BackFromModalView(const std::any& returnValue) override;

    // What the frame reports.
    void FilterChanged(const QString& text);
    void DoOnButtonClick(int row, const QString& buttonName);
    void SyncClicked();
    void AccountClicked();
    void NewFileClicked();

    // Reads the anchor's transfer files, newest first, into the lookup while a search-index load
    // is paused, and counts the files waiting for upload as done.
    void IntializeLookupList();
    // The filtered files shown in the list, each row made when the list first reads or draws it,
    // and the last synchronisation.
    void FillFileList();
    void UpdateFileCount();
    // What the row at `place` of the list filled last shows: the row kept from before unless the
    // model was written since, else made now. Never raises, as it may run while the list paints:
    // what cannot be read is told once the paint is over and the row shows the rest.
    THomeRow RowAt(int place);

    int DoneCount() const { return doneCount; }

    static constexpr int kLeaveDelayMs = 100;
    static constexpr int kDeleteDelayMs = 10;
    static constexpr int kNewFileDelayMs = 1;

private:
    // Lets what is kept from before go when the model was written since it was kept.
    void ForgetKeptIfWritten();
    // The file states, read once for everything made until the next write.
    const TFileStateLookup& States();
    // The file's row; `complete` is cleared when a part of it could not be read.
    THomeRow RowOf(const std::shared_ptr<TIBF_File>& file, bool& complete);
    // Read again only when the file's configuration text changed; none when it cannot be read (the
    // reason is told).
    std::optional<THomeStageData> StageDataOf(const TIBF_File& file);
    // The counts of the file's measures, items of the given stage, areas, notes and open to-dos.
    QString GetFileSummary(const std::shared_ptr<TIBF_File>& file, int stageID) const;
    void OpenSelectedFile();
    void DeleteCurrentFile();
    void PresentNewFileClientInfo();

    THome& view;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    TItemLookup itemLookup;
    // The files of the list's rows, in their order, as the list was filled.
    std::vector<std::shared_ptr<TIBF_File>> listed;
    // The complete rows made since the model was last written, by file, and the file states read
    // since: filling or reading again (a filter, a return to Home) reuses them until any write,
    // whichever file it changed.
    QHash<const TIBF_File*, THomeRow> madeRows;
    std::unique_ptr<TFileStateLookup> states;
    std::uint64_t writesWhenMade = 0;
    // The stage data by file: a write that leaves a file's configuration as it was (any write to
    // another file, most writes to this one) does not make its rows read it again.
    QHash<const TIBF_File*, THomeStageData> stageData;
    int doneCount = 0;
    std::shared_ptr<TIBF_File> fileToDelete;
    QTimer delayTimer;
    QTimer delayDeleteTimer;
    QTimer delayTimerLeave;
};
