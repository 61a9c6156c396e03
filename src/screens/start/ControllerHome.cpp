#include "screens/start/ControllerHome.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "platform/rtti/Object.h"
#include "proposal/MeasuresEngine.h"
#include "screens/notes/NoteStores.h"
#include "screens/start/Home.h"
#include "screens/start/OpenViewUrl.h"
#include "shell/ToolHeaders.h"

#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace {

// The program's time form; its date form is the notes' short date.
QString LongTimeText(TDateTime value)
{
    return QLocale::c().toString(value.Time(), QStringLiteral("h:mm:ss AP"));
}

// The short date, followed by the long time unless the value is exactly midnight.
QString DateTimeText(TDateTime value)
{
    const QString date = ShortDateText(value);
    return value.Time() == QTime(0, 0) ? date : date + u' ' + LongTimeText(value);
}

void SetStateTag(THomeRow& row, const TIBF_File& file, const TFOFileState* state)
{
    if (IsFileReadOnly(file, state)) {
        row.stateTag = QStringLiteral("DONE");
        row.stateTagColor = 0xFF808080;
    } else if (file.FileState() == TEnumFileState::New) {
        row.stateTag = QStringLiteral("NEW");
        row.stateTagColor = 0xFFF5A623;
    } else {
        row.stateTag = QStringLiteral("IN PROGRESS");
        row.stateTagColor = 0xFF7D9FC6;
    }
}

// The assessment date of the file's last stage.
QString AssessmentTag(JSONModel_FileConfigItems& config, int lastStageID)
{
    const TDateTime date = config.GetEnsuredStage(lastStageID)->assessmentDateTime;
    const QString prefix = QStringLiteral("  Site Assessment Date: ");
    return date.days != 0 ? prefix + DateTimeText(date) : prefix + QStringLiteral("not assigned");
}

bool IsNewAndLocal(const TFOFileState* state)
{
    return state && state->IsNewAndLocal().GetValueOrDefault();
}

// Company, street, city and zip, each followed by a blank, the empty ones left out.
QString FileToSearchText(const TIBF_File& file)
{
    const auto client = file.ClientInfo();
    QString text;
    for (const QString& part : {client->Company(), client->StreetAddress1(), client->City(), client->Zip()})
        if (!part.isEmpty())
            text += part + u' ';
    return text;
}

template <typename Kept>
void KeepListedOnly(QHash<const TIBF_File*, Kept>& kept, const std::vector<std::shared_ptr<TIBF_File>>& files)
{
    // Mostly every file kept is listed still: then nothing is let go and nothing is rebuilt.
    const auto stillListed = std::count_if(files.begin(), files.end(), [&](const auto& file) { return kept.contains(file.get()); });
    if (stillListed == kept.size())
        return;
    QHash<const TIBF_File*, Kept> listed;
    for (const auto& file : files)
        if (const auto found = kept.constFind(file.get()); found != kept.constEnd())
            listed.insert(file.get(), *found);
    kept = std::move(listed);
}

// Runs work that may run while the list paints: what it raises is told as RunGuarded tells it, but
// once the paint is over, since a message opened in the middle of a paint would re-enter it.
// Answers false when the work raised.
bool RunGuardedAfterPaint(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        QTimer::singleShot(0, [raised = std::current_exception()] { RunGuarded([&] { std::rethrow_exception(raised); }); });
        return false;
    }
}

// Newest first; files changed at the same moment keep one order whatever order they came in. The
// keys are read once into one block, so that comparing them reads no file.
void SortNewestFirst(std::vector<std::shared_ptr<TIBF_File>>& files)
{
    struct TKeyed {
        double days;
        QUuid id;
        std::shared_ptr<TIBF_File> file;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(files.size());
    for (auto& file : files)
        keyed.push_back({file->LastModifiedDate().days, file->ID(), std::move(file)});
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& left, const TKeyed& right) {
        return left.days != right.days ? left.days > right.days : left.id < right.id;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        files[i] = std::move(keyed[i].file);
}

std::shared_ptr<TIBF_UserExtension> Anchor()
{
    return std::dynamic_pointer_cast<TIBF_UserExtension>(FOApplication().StartupObject().AnchorObject());
}

}

THomeFileCount FileCountTexts(int total, int filtered)
{
    if (total == 0)
        return {QStringLiteral("0 Files"), QStringLiteral("No files are downloaded.")};
    if (filtered == total)
        return {(total == 1 ? QStringLiteral("%1 File") : QStringLiteral("%1 Files")).arg(total), QString()};
    return {QStringLiteral("Showing %1 of %2 Files").arg(filtered).arg(total),
            filtered == 0 ? QStringLiteral("No files match your criteria.") : QString()};
}

TControllerHome::TControllerHome(THome& view) : view(view)
{
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        return FileToSearchText(*std::static_pointer_cast<TIBF_File>(object));
    };
    // Home is mostly entered unfiltered: the files' texts are read only once a filter is typed.
    itemLookup.makeTextsWhenFiltered = true;
    const auto oneShot = [](QTimer& timer, int intervalMs, auto handler) {
        timer.setSingleShot(true);
        timer.setInterval(intervalMs);
        QObject::connect(&timer, &QTimer::timeout, &timer, [handler] { RunGuarded(handler); });
    };
    oneShot(delayTimer, kNewFileDelayMs, [this] { PresentNewFileClientInfo(); });
    oneShot(delayDeleteTimer, kDeleteDelayMs, [this] { DeleteCurrentFile(); });
    oneShot(delayTimerLeave, kLeaveDelayMs, [this] { OpenSelectedFile(); });
}

TControllerHome::~TControllerHome() = default;

void TControllerHome::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(*view.ToolHeaderSimple1);
}

void TControllerHome::BeforeEnterView()
{
    TFOApplication& application = FOApplication();
    application.SetCurrentFile(nullptr);
    application.isSynchronizing = false;
    cpToolHeaderSimple->Initialize();
    view.SetUpList();
    IntializeLookupList();
}

void TControllerHome::AfterEnterView()
{
    // The filter the user left in the edit applies again to the files read now.
    itemLookup.Filter(view.edtSearch->text());
    FillFileList();
    UpdateFileCount();
    view.FOListView1->setEnabled(true);
}

void TControllerHome::BeforeLeaveView()
{
    itemLookup.Filter(QString());
}

void TControllerHome::AfterLeaveView()
{
    listed.clear();
    view.ShowFiles(0);
}

void TControllerHome::BackFromModalView(const std::any&)
{
    delayTimer.start();
}

void TControllerHome::IntializeLookupList()
{
    TFOApplication& application = FOApplication();
    std::vector<std::shared_ptr<TIBF_File>> files;
    application.WithSearchIndexPaused([&] {
        // The anchor the start-up object holds is the one synchronisation adds files to; its whole
        // graph is read from the store only when none is held yet.
        if (!Anchor())
            application.StartupObject().CheckAnchorObject();
        files = Anchor()->TransferFiles().ToVector();
    });
    TCaseEdits(application).GiveMissingClientRecords(files);
    SortNewestFirst(files);
    // What was kept of files no longer listed is let go (and their files with it).
    KeepListedOnly(madeRows, files);
    KeepListedOnly(stageData, files);
    const TFileStateLookup& fileStates = States();
    doneCount = int(std::count_if(files.begin(), files.end(),
                                  [&](const auto& file) { return IsFileReadOnly(*file, fileStates.Find(*file).get()); }));
    view.SideBarHome1->ShowBadge(doneCount);
    itemLookup.SetItems(std::move(files));
}

void TControllerHome::FillFileList()
{
    listed.clear();
    listed.reserve(itemLookup.FilteredList().size());
    for (const TItemLookupEntry& entry : itemLookup.FilteredList())
        listed.push_back(std::static_pointer_cast<TIBF_File>(entry.object));
    view.ShowFiles(int(listed.size()));
    const auto& settings = FOApplication().StartupObject().Settings();
    const TDateTime lastSync = settings ? settings->LastSync() : TDateTime();
    // Only a run that succeeded stamps the time: before the first one there is none to show.
    if (lastSync == TDateTime())
        view.SideBarHome1->ShowLastSync(QStringLiteral("never"), QString());
    else
        view.SideBarHome1->ShowLastSync(ShortDateText(lastSync), LongTimeText(lastSync));
}

void TControllerHome::UpdateFileCount()
{
    view.ShowFileCount(FileCountTexts(itemLookup.TotalCount(), itemLookup.FilterCount()));
}

THomeRow TControllerHome::RowAt(int place)
{
    const std::shared_ptr<TIBF_File>& file = listed.at(size_t(place));
    ForgetKeptIfWritten();
    if (const auto made = madeRows.constFind(file.get()); made != madeRows.constEnd())
        return *made;
    // What cannot be read leaves the row with its file only, still tappable.
    THomeRow row;
    row.file = file;
    bool complete = false;
    RunGuardedAfterPaint([&] { row = RowOf(file, complete); });
    if (complete)
        madeRows.insert(file.get(), row);
    return row;
}

void TControllerHome::ForgetKeptIfWritten()
{
    // Counted before anything is made anew: a write made meanwhile is not taken as seen.
    const std::uint64_t writes = rtti::WritesSoFar();
    if (writes == writesWhenMade)
        return;
    madeRows.clear();
    states.reset();
    writesWhenMade = writes;
}

const TFileStateLookup& TControllerHome::States()
{
    ForgetKeptIfWritten();
    if (!states)
        states = std::make_unique<TFileStateLookup>();
    return *states;
}

THomeRow TControllerHome::RowOf(const std::shared_ptr<TIBF_File>& file, bool& complete)
{
    const auto state = States().Find(*file);
    const auto client = file->ClientInfo();
    THomeRow row;
    row.file = file;
    row.company = client->Company();
    row.street = client->StreetAddress1();
    row.cityAndZip = client->City() + QStringLiteral(", ") + client->Zip();
    // A file whose measures or stage data cannot be read still gets its row, so the other files
    // show and the list stays usable; the reason is told.
    const auto stage = StageDataOf(*file);
    if (stage)
        row.assessmentTag = stage->assessmentTag;
    complete = stage && RunGuardedAfterPaint([&] { row.summary = GetFileSummary(file, stage->stageID); });
    SetStateTag(row, *file, state.get());
    row.canDelete = IsNewAndLocal(state.get());
    return row;
}

std::optional<THomeStageData> TControllerHome::StageDataOf(const TIBF_File& file)
{
    const QString configuration = file.Configuration().GetValueOrDefault();
    if (const auto kept = stageData.constFind(&file); kept != stageData.constEnd() && kept->configuration == configuration)
        return *kept;
    THomeStageData read{configuration, 0, QString()};
    const bool readable = RunGuardedAfterPaint([&] {
        const auto config = JSONModel_FileConfigItems::FromString(configuration);
        read.stageID = config->GetLastStageID();
        read.assessmentTag = AssessmentTag(*config, read.stageID);
    });
    if (!readable) {
        stageData.remove(&file);
        return std::nullopt;
    }
    stageData.insert(&file, read);
    return read;
}

QString TControllerHome::GetFileSummary(const std::shared_ptr<TIBF_File>& file, int stageID) const
{
    const TFOApplication& application = FOApplication();
    // One reading of the file's measures gives their counts and their recommended notes.
    TMeasuresEngine engine;
    engine.SetFile(file, TMeasuresReading::ForCounting);
    const auto toDos = file->ToDo().ToVector();
    const auto openToDos = std::count_if(toDos.begin(), toDos.end(), [](const auto& toDo) { return !toDo->Completed(); });
    return QStringLiteral("%1 Items    %2 Areas    %3 Measures  %4 Proposals    %5 Notes    %6 Open To Dos")
        .arg(application.GetAreaItemCount(*file, stageID))
        .arg(application.GetAreaCount(*file))
        .arg(engine.GetMeasures().items.size())
        .arg(engine.GetProposals().items.size())
        .arg(GetFileOwnNoteCount(file.get()) + engine.GetRecommendedNoteCount(stageID))
        .arg(openToDos);
}

void TControllerHome::FilterChanged(const QString& text)
{
    itemLookup.Filter(text);
    FillFileList();
    UpdateFileCount();
}

void TControllerHome::DoOnButtonClick(int row, const QString& buttonName)
{
    if (row < 0 || row >= int(listed.size()))
        return;
    TFOApplication& application = FOApplication();
    application.SetCurrentFile(listed[size_t(row)]);
    const auto& file = application.CurrentFile();
    if (buttonName == kViewFileButton) {
        if (!file)
            return;
        view.FOListView1->setEnabled(false);
        delayTimerLeave.start();
    } else if (buttonName == kDirectionsButton) {
        OpenDirections(*file->ClientInfo());
    } else if (buttonName == kDeleteButton && IsNewAndLocal(GetFileState(*file).get())) {
        // The answer deletes the file asked about, whatever became current meanwhile.
        MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete the file and all its content?"),
                                 [this, asked = file](bool yes) {
                                     if (!yes)
                                         return;
                                     fileToDelete = asked;
                                     delayDeleteTimer.start();
                                 });
    }
}

void TControllerHome::OpenSelectedFile()
{
    // A refused or failed switch leaves the user on Home with a list that answers again.
    auto enableList = qScopeGuard([this] { view.FOListView1->setEnabled(true); });
    if (FOApplication().presentationController.PresentView(TViewEnum::CaseData))
        enableList.dismiss();
}

void TControllerHome::DeleteCurrentFile()
{
    TFOApplication& application = FOApplication();
    const auto doomed = std::exchange(fileToDelete, nullptr);
    view.edtSearch->clear();
    const TEditAnswer answer = CaseEdits().DeleteFile(doomed);
    application.SetCurrentFile(nullptr);
    IntializeLookupList();
    FillFileList();
    UpdateFileCount();
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerHome::PresentNewFileClientInfo()
{
    FOApplication().presentationController.PresentViewWithInsert(TViewEnum::ClientInfo, TViewEnum::CaseData);
}

void TControllerHome::SyncClicked()
{
    FOApplication().presentationController.PresentView(TViewEnum::Synchronize);
}

void TControllerHome::AccountClicked()
{
    FOApplication().presentationController.PresentView(TViewEnum::Account);
}

void TControllerHome::NewFileClicked()
{
    FOApplication().presentationController.PresentView(TViewEnum::NewFileWithProgram);
}
