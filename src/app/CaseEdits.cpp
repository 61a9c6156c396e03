// The door itself and the edits of the case file's own records: assessment date, to-dos, the
// installation check list, drawings, marking done, the client and building records with their utilities.
#include "app/CaseEdits.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

#include <QScopeGuard>
#include <stdexcept>
#include <utility>

namespace {

// The client and building information of a new file, of the classes and with the expressions
// the program gives new files.
void GiveNewFileClientAndBuilding(const std::shared_ptr<TIBF_File>& file, const TIBF_Program& program)
{
    auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    building->SetClassIdentifier(program.BuildingInfoClassIDForNewFiles());
    client->SetClassIdentifier(program.ClientInfoClassIDForNewFiles());
    for (int n = 1; n <= 5; ++n) {
        building->SetSExpressions(n, program.SExpressionsBuildingInfoForNewFiles(n));
        client->SetSExpressions(n, program.SExpressionsClientInfoForNewFiles(n));
    }
    client->Set_File(file);
    file->SetBuildingInfo(building);
    file->SetClientInfo(client);
}

// The first stage's configuration and history: the file's type, assessed and changed now by the
// signed-in user.
void StartNewFileFirstStage(TIBF_File& file, const TFOApplication& application)
{
    const TDateTime now = TDateTime::Now();
    JSONModel_FileConfigItems config;
    auto* stage = config.GetEnsuredStage(1);
    stage->fileType = file.FileType();
    stage->assessmentDateTime = now;
    file.SetConfiguration(config.ToString());
    JSONModel_FileHistoryItems history;
    auto* entry = history.GetEnsuredStage(1);
    entry->lastChanged = now;
    entry->userID = application.GetUserID();
    entry->fullName = application.GetUserFullname();
    file.SetHistory(history.ToString());
}

}

TCaseEdits::TCaseEdits(TFOApplication& application) : application(application) {}

TCaseEdits CaseEdits()
{
    return TCaseEdits(FOApplication());
}

QString TCaseEdits::Refusal(const TIBF_File* file)
{
    if (!file)
        return QStringLiteral("No case file is open.");
    if (IsFileReadOnly(*file))
        return QStringLiteral("This file is marked as done: it can be looked at but no longer changed.");
    return {};
}

TEditAnswer TCaseEdits::Edit(const std::shared_ptr<TIBF_File>& file, const std::function<void(TIBF_File&)>& change)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    Complete(*file, [&] {
        change(*file);
        return true;
    });
    return {};
}

void TCaseEdits::Complete(TIBF_File& file, const std::function<bool()>& change)
{
    bool changed = false;
    bool saving = false;
    bool stamped = false;
    const auto stamp = [&] {
        if (!std::exchange(stamped, true))
            application.UpdateHash(&file, true, true);
    };
    // A mark while the change runs says that it changed the file: the stamp waits until the change
    // is whole. A mark by the save's write stamps at once, and the stamp is stored with that write.
    auto outer = std::exchange(application.onFileMarked, [&](const TIBF_File& marked) {
        if (&marked != &file)
            return;
        if (saving)
            stamp();
        else
            changed = true;
    });
    const auto restore = qScopeGuard([&] { application.onFileMarked = std::move(outer); });
    if (!change())
        return;
    if (changed)
        stamp();
    saving = true;
    application.SaveAnchor();
}

void TCaseEdits::GiveMissingClientRecords(const std::vector<std::shared_ptr<TIBF_File>>& files)
{
    bool gave = false;
    for (const auto& file : files)
        if (!file->ClientInfo()) {
            auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
            client->Set_File(file);
            file->SetClientInfo(client);
            gave = true;
        }
    if (gave)
        application.SaveAnchor();
}

TEditAnswer TCaseEdits::SetAssessmentDate(const std::shared_ptr<TIBF_File>& file, TDateTime value)
{
    return Edit(file, [&](TIBF_File& edited) {
        // Read afresh from the file: whatever else the configuration holds now is kept as it is.
        const auto config = JSONModel_FileConfigItems::FromString(edited.Configuration().GetValueOrDefault());
        config->GetEnsuredStage(config->GetLastStageID())->assessmentDateTime = value;
        edited.SetConfiguration(config->ToString());
    });
}

TEditAnswer TCaseEdits::AddToDo(const std::shared_ptr<TIBF_File>& file, const QString& task)
{
    return Edit(file, [&](TIBF_File&) {
        auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
        toDo->SetTask(task);
        toDo->SetCompleted(false);
        toDo->SetBacklink(file);
        file->ToDo().Add(toDo);
    });
}

TEditAnswer TCaseEdits::ChangeToDo(const std::shared_ptr<TIBF_File>& file, TIBF_ToDo& task, const QString& text)
{
    return Edit(file, [&](TIBF_File&) { task.SetTask(text); });
}

TEditAnswer TCaseEdits::TickToDo(const std::shared_ptr<TIBF_File>& file, TIBF_ToDo& task, bool completed)
{
    return Edit(file, [&](TIBF_File&) { task.SetCompleted(completed); });
}

TEditAnswer TCaseEdits::StoreMaterialList(const std::shared_ptr<TIBF_File>& file, const QString& checkStatesJson,
                                          const QString& historyJson)
{
    return Edit(file, [&](TIBF_File& edited) {
        const auto state = GetOrCreateFileState(edited);
        state->SetInstallationCheckListState(NString(checkStatesJson));
        edited.SetHistory(historyJson);
        // The ticks live in the device's file state, which the store's marks do not reach.
        application.MarkFileAsChanged(edited);
    });
}

TEditAnswer TCaseEdits::StoreDrawings(const std::shared_ptr<TIBF_File>& file, const QString& drawingsJson)
{
    // The store's change notification marks the file modified.
    return Edit(file, [&](TIBF_File& edited) { edited.SetFileDrawings(drawingsJson); });
}

TEditAnswer TCaseEdits::MarkDone(const std::shared_ptr<TIBF_File>& file)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    MarkFileAsDone(*file);
    return {};
}

TEditAnswer TCaseEdits::UndoMarkDone(const std::shared_ptr<TIBF_File>& file)
{
    if (!file)
        return TEditAnswer::Refused(Refusal(nullptr));
    UnmarkFileAsDone(*file);
    return {};
}

TEditAnswer TCaseEdits::DeleteFile(const std::shared_ptr<TIBF_File>& file)
{
    if (!file)
        return TEditAnswer::Refused(Refusal(nullptr));
    try {
        application.RemoveFile(file);
    } catch (const std::exception& e) {
        return TEditAnswer::Refused(QStringLiteral("The file could not be deleted: %1. It stays on this device as it was.")
                                        .arg(QString::fromUtf8(e.what())));
    }
    return {};
}

TEditAnswer TCaseEdits::StoreClientInfo(const std::shared_ptr<TIBF_File>& file, TIBF_ClientInfo& client)
{
    return Edit(file, [&](TIBF_File&) {
        if (client.Company().isEmpty())
            client.SetCompany(kUnnamedClient);
    });
}

TEditAnswer TCaseEdits::StoreBuildingInfo(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_BuildingInfo>& shown,
                                          bool editorChanged, const std::vector<TUtilityEdit>& utilities)
{
    std::vector<std::shared_ptr<TIBF_Utility>> removed;
    TEditAnswer answer = Edit(file, [&](TIBF_File& edited) {
        for (const TUtilityEdit& row : utilities) {
            std::shared_ptr<TIBF_Utility> utility = row.utility;
            if (!utility) {
                // A row added and left without provider would be removed again at once: it is never made.
                if (row.providerName.isEmpty())
                    continue;
                utility = TBOBaseObject::Create<TIBF_Utility>();
                utility->SetFuelType(row.fuelType);
                utility->Set_File(file);
                edited.Utilities().Add(utility);
            }
            row.write(*utility);
        }
        // Clearing the provider is how the user removes a utility.
        for (const auto& utility : edited.Utilities().ToVector())
            if (utility->Name().isEmpty()) {
                edited.Utilities().Remove(utility);
                removed.push_back(utility);
            }
        // A file without building record gets the one shown once the user has filled something in.
        if (!edited.BuildingInfo() && editorChanged)
            edited.SetBuildingInfo(shown);
        // The removals reach the store only after this save.
        if (!removed.empty())
            application.MarkFileAsChanged(edited);
    });
    // The removed utilities leave the store once the file without them is stored.
    if (!removed.empty())
        application.WithSearchIndexPaused([&] {
            for (const auto& utility : removed)
                if (LocalDB && LocalDB->ObjectManager().IsManaged(*utility))
                    LocalDB->ObjectManager().Remove(utility);
        });
    return answer;
}

std::shared_ptr<TIBF_File> TCaseEdits::CreateFile(const std::shared_ptr<TIBF_Program>& program, const QString& scheduleName,
                                                  double hoursPerYear, const QString& selectedFundingSources)
{
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    if (!anchor)
        throw std::logic_error("There is no anchor to add the new file to");
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileState(TEnumFileState::New);
    auto defaultSchedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
    defaultSchedule->SetName(scheduleName);
    defaultSchedule->SetHoursPerYear(hoursPerYear);
    defaultSchedule->Set_File(file);
    file->Operating_Schedules().Add(defaultSchedule);
    file->SetDefault_Operating_Schedule(hoursPerYear);
    file->Set_Program(program);
    file->SetSelectedFundingSources(selectedFundingSources);
    GiveNewFileClientAndBuilding(file, *program);
    anchor->TransferFiles().Add(file);
    application.SetCurrentFile(file);
    StartNewFileFirstStage(*file, application);
    file->SetLastModifiedDate(TDateTime::Now());
    application.SaveAnchor();
    // Its state can name the file once the save has given it its identity; the save found no state
    // to mark. Made here and never sent, it is marked modified now, so the next synchronisation
    // sends it whether or not it is edited before.
    GetOrCreateFileState(*file)->SetIsNewAndLocal(true);
    application.MarkFileAsChanged(*file);
    application.SaveAnchor();
    return file;
}
