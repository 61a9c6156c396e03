#include "screens/newfile/ControllerNewFileWithProgram.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/OperatingScheduleSelection.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "proposal/FundingSourceHelper.h"
#include "screens/newfile/NewFileWithProgram.h"
#include "screens/common/BackOrHome.h"
#include "shell/ToolHeaders.h"

namespace {

// The client and building information of a new file, of the classes and with the expressions
// the program gives new files.
void GiveClientAndBuilding(const std::shared_ptr<TIBF_File>& file, const TIBF_Program& program)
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
void StartFirstStage(TIBF_File& file, const TFOApplication& application)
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

std::optional<TDefaultSchedule> DefaultScheduleOf(const TNewFileChoices& choices)
{
    switch (choices.hours) {
    case TDefaultHoursChoice::TwelveHoursPerDay:
        return TDefaultSchedule{QStringLiteral("On for 12 hours per day"), 4368};
    case TDefaultHoursChoice::TwentyFourHoursPerDay:
        return TDefaultSchedule{QStringLiteral("On for 24 hours per day"), 8736};
    case TDefaultHoursChoice::Custom:
        if (TOperatingScheduleUXHelper::ShowNotAValidValueMessage(choices.customHoursText))
            return std::nullopt;
        return TDefaultSchedule{QStringLiteral("Custom"), StrToNullableFloat(choices.customHoursText).Value()};
    }
    return std::nullopt;
}

TControllerNewFileWithProgram::TControllerNewFileWithProgram(TNewFileWithProgram& view) : view(view) {}

TControllerNewFileWithProgram::~TControllerNewFileWithProgram() = default;

void TControllerNewFileWithProgram::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(*view.ToolHeaderSimple1);
}

void TControllerNewFileWithProgram::BeforeEnterView()
{
    programs = LocalDB ? LocalDB->ObjectManager().FindAll<TIBF_Program>() : std::vector<std::shared_ptr<TIBF_Program>>{};
    cpToolHeaderSimple->Initialize();
}

void TControllerNewFileWithProgram::AfterEnterView()
{
    QStringList titles;
    for (const auto& program : programs)
        titles << program->Title();
    view.ShowPrograms(titles);  // selects the first, which chooses it
    if (programs.empty())
        ProgramChosen(-1);
    view.ResetChoices();
}

void TControllerNewFileWithProgram::ProgramChosen(int index)
{
    selectedProgram = index >= 0 && index < int(programs.size()) ? programs[size_t(index)] : nullptr;
    view.ShowFundingSources(selectedProgram ? FundingSourceNames(*selectedProgram) : QStringList());
    view.SetCreateEnabled(selectedProgram != nullptr);
}

QStringList TControllerNewFileWithProgram::FundingSourceNames(const TIBF_Program& program) const
{
    QStringList names;
    if (program.FundingSources().GetValueOrDefault().isEmpty())
        return names;
    if (const auto sources = FOApplication().programCaches.FundingSources(program.ID()))
        for (const auto& source : sources->fundingSources)
            if (source)
                names << source->name;
    return names;
}

std::shared_ptr<TIBF_File> TControllerNewFileWithProgram::CreateFile(const TNewFileChoices& choices)
{
    if (!selectedProgram)
        return nullptr;
    const auto schedule = DefaultScheduleOf(choices);
    if (!schedule)
        return nullptr;
    TFOApplication& application = FOApplication();
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileState(TEnumFileState::New);
    auto defaultSchedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
    defaultSchedule->SetName(schedule->name);
    defaultSchedule->SetHoursPerYear(schedule->hoursPerYear);
    defaultSchedule->Set_File(file);
    file->Operating_Schedules().Add(defaultSchedule);
    file->SetDefault_Operating_Schedule(schedule->hoursPerYear);
    file->Set_Program(selectedProgram);
    file->SetSelectedFundingSources(commatext::Join(choices.tickedFundingSources));
    GiveClientAndBuilding(file, *selectedProgram);

    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
    if (!anchor)
        throw std::logic_error("There is no anchor to add the new file to");
    anchor->TransferFiles().Add(file);
    application.SetCurrentFile(file);
    StartFirstStage(*file, application);
    file->SetLastModifiedDate(TDateTime::Now());
    application.SaveAnchor();
    GetOrCreateFileState(*file)->SetIsNewAndLocal(true);
    application.SaveAnchor();

    view.ShowPrograms({});
    programs.clear();
    selectedProgram = nullptr;
    application.presentationController.BackFromModalView(std::any());
    return file;
}

void TControllerNewFileWithProgram::Cancel()
{
    BackOrHome();
}
