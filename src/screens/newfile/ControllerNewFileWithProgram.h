// New File Setup's decisions: the stored programs to choose from, the chosen program's allocations,
// the default operating schedule a choice makes, and Create File, which makes a site assessment
// file on the device (current, new and local) and returns to the screen that opened this one.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TControllerPartToolHeaderSimple;
class TIBF_File;
class TIBF_Program;
class TNewFileWithProgram;

enum class TDefaultHoursChoice { TwelveHoursPerDay, TwentyFourHoursPerDay, Custom };

// What the user chose on the screen besides the program.
struct TNewFileChoices {
    TDefaultHoursChoice hours = TDefaultHoursChoice::TwelveHoursPerDay;
    QString customHoursText;
    QStringList tickedFundingSources;  // in list order
};

struct TDefaultSchedule {
    QString name;
    double hoursPerYear = 0;
};
// The schedule a choice makes; none when the custom hours are refused (the reason is then shown).
std::optional<TDefaultSchedule> DefaultScheduleOf(const TNewFileChoices& choices);

class TControllerNewFileWithProgram final : public TViewControllerBaseImpl {
public:
    explicit TControllerNewFileWithProgram(TNewFileWithProgram& view);
    ~TControllerNewFileWithProgram() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;

    // The program at that entry of the list (none for -1 or past the end) and its allocations.
    void ProgramChosen(int index);
    // Makes and stores the file, makes it current and returns modally; null (nothing changed) when
    // there is no program or the custom hours are refused.
    std::shared_ptr<TIBF_File> CreateFile(const TNewFileChoices& choices);
    void Cancel();

    const std::vector<std::shared_ptr<TIBF_Program>>& Programs() const { return programs; }
    const std::shared_ptr<TIBF_Program>& SelectedProgram() const { return selectedProgram; }

private:
    // The names of the program's allocations, in the cached order; none when it has none.
    QStringList FundingSourceNames(const TIBF_Program& program) const;

    TNewFileWithProgram& view;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    std::vector<std::shared_ptr<TIBF_Program>> programs;
    std::shared_ptr<TIBF_Program> selectedProgram;
};
