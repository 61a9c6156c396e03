/*
 * Turns the choices made for a new file into a stored file and leaves the screen. On entry the
 * programs are read first and shown afterwards; showing them makes the view select the first,
 * which calls back into ProgramChosen, and that fills the allocations and enables the create
 * button. CreateFile works out the schedule before it changes anything, so refused hours leave the
 * screen as it was.
 */
#include "screens/newfile/ControllerNewFileWithProgram.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/OperatingScheduleSelection.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/FundingSourceHelper.h"
#include "screens/newfile/NewFileWithProgram.h"
#include "screens/common/BackOrHome.h"
#include "shell/ToolHeaders.h"

std::optional<TDefaultSchedule> DefaultScheduleOf(const TNewFileChoices& choices)
{
    // The fixed hours count a year as 52 weeks of 7 days: 12 x 7 x 52 = 4368 and 24 x 7 x 52 =
    // 8736.
    switch (choices.hours) {
    case TDefaultHoursChoice::TwelveHoursPerDay:
        return TDefaultSchedule{QStringLiteral("On for 12 hours per day"), 4368};
    case TDefaultHoursChoice::TwentyFourHoursPerDay:
        return TDefaultSchedule{QStringLiteral("On for 24 hours per day"), 8736};
    case TDefaultHoursChoice::Custom:
        // This check must come first: Value() below is read only from text that passed it.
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
    // A combo box that was already empty reports no index change, so the empty state is set here
    // by hand.
    if (programs.empty())
        ProgramChosen(-1);
    view.ResetChoices();
}

void TControllerNewFileWithProgram::ProgramChosen(int index)
{
    // With three programs, 0 to 2 choose one, while -1 and 3 give none and disable the create
    // button.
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
    const auto file = CaseEdits().CreateFile(selectedProgram, schedule->name, schedule->hoursPerYear,
                                             commatext::Join(choices.tickedFundingSources));

    // This must follow the creation of the file: emptying the combo box reports index -1, and
    // ProgramChosen then drops selectedProgram.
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
