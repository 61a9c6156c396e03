/*
 * Lets the user edit an area, or enter a new one, and afterwards offers to carry a changed default
 * schedule over to the area's items. FillView builds the form, fills it from dto.area or from the
 * proposed name and the file's default schedule, and remembers the schedule it started with.
 * Accept reads the controls back through Values, stores them, and compares the new hours with the
 * remembered ones. The question about the items is answered through a callback, which may come
 * after Accept has returned false; the callback then starts Done again, and the answered flag lets
 * that second pass through.
 */
#include "screens/inventory/SubControllerLVAreaInfo.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/OperatingScheduleChoice.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/inventory/RowDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kDimensionCharacters = QStringLiteral("0123456789.-");

// Used for the store of the area and for the later change of its items. An answer that tests true
// shows nothing.
void ShowAreaEditRefusal(const TEditAnswer& answer)
{
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
}
}

QString TSubControllerLVAreaInfo::ScheduleChangedQuestion(const QString& oldName, double oldHours, const QString& newName,
                                                          double newHours)
{
    // All four values go in through one arg call, so a schedule name that itself contains "%2"
    // stays as typed instead of being taken for a placeholder.
    return QStringLiteral("The default operating schedule has changed from \r\n%1 (%2)\r\nto\r\n%3 (%4)\r\n\r\n"
                          "Do you want to apply this change to all items in this Area that used the old operating schedule?")
        .arg(oldName, numfmt::FormatGeneral(oldHours), newName, numfmt::FormatGeneral(newHours));
}

void TSubControllerLVAreaInfo::FillView()
{
    using namespace RowDialogParts;
    view->lblTitle->setText(QStringLiteral("Area Info"));
    QWidget* content = view->content;
    edtAreaName = Edit(QStringLiteral("edtAreaName"), content);
    cbAreaType = Combo(QStringLiteral("cbAreaType"), content);
    edtWidth = Edit(QStringLiteral("edtWidth"), content, kDimensionCharacters);
    edtDepth = Edit(QStringLiteral("edtDepth"), content, kDimensionCharacters);
    edtHeight = Edit(QStringLiteral("edtHeight"), content, kDimensionCharacters);
    for (QLineEdit* edit : {edtWidth, edtDepth, edtHeight})
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    lblSquareFootage = Label(QStringLiteral("lblSquareFootage"), QStringLiteral("0"), content);
    lblAreaCount = Label(QStringLiteral("lblAreaCount"), QStringLiteral("0"), content);
    cbOperatingSchedules = Combo(QStringLiteral("cbOperatingSchedules"), content);
    edtHoursPerYear = Edit(QStringLiteral("edtHoursPerYear"), content);
    auto* schedule = new QWidget(content);
    auto* scheduleColumn = new QVBoxLayout(schedule);
    scheduleColumn->setContentsMargins(0, 0, 0, 0);
    scheduleColumn->addWidget(cbOperatingSchedules);
    scheduleColumn->addWidget(edtHoursPerYear);

    QFormLayout* form = Form(content);
    AddRow(*form, QStringLiteral("lblName"), QStringLiteral("Area Name"), edtAreaName);
    AddRow(*form, QStringLiteral("lblType"), QStringLiteral("Area Type"), cbAreaType);
    AddRow(*form, QStringLiteral("lblWidth"), QStringLiteral("Width"), edtWidth);
    AddRow(*form, QStringLiteral("lblDepth"), QStringLiteral("Length"), edtDepth);
    AddRow(*form, QStringLiteral("lblHeight"), QStringLiteral("Height"), edtHeight);
    AddRow(*form, QStringLiteral("lblSquare"), QStringLiteral("Square Footage"), lblSquareFootage);
    AddRow(*form, QStringLiteral("lblCount"), QStringLiteral("Identical Area Count"), lblAreaCount);
    AddRow(*form, QStringLiteral("lblSchedule"), QStringLiteral("Default Operating Schedule"), schedule);

    TFOApplication& application = FOApplication();
    bool manualEntry = false;
    QStringList types = LoadValueListStrings(application.CurrentProgram().get(), QStringLiteral("IBF_AreaType"), manualEntry);
    // Compared without case, so "attic" comes before "Basement"; the plain QString order would put
    // every capital A to Z first.
    std::sort(types.begin(), types.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cbAreaType->addItems(types);
    // With an empty list there is nothing to pick, so the box is then enabled only if the load has
    // set manualEntry.
    cbAreaType->setEnabled(manualEntry || !types.isEmpty());

    TComboBoxScheduleChoices choices(*cbOperatingSchedules);
    TLineEditScheduleValue hours(*edtHoursPerYear);
    if (const auto& area = dto.area) {
        edtAreaName->setText(area->Name());
        edtWidth->setText(NullableFloatToStr(area->Width()));
        edtDepth->setText(NullableFloatToStr(area->Depth()));
        edtHeight->setText(NullableFloatToStr(area->Height()));
        lblSquareFootage->setText(NullableFloatToStr(area->SquareFeet()));
        cbAreaType->setCurrentIndex(cbAreaType->findText(area->AreaType(), Qt::MatchExactly));
        // Anything below 1 shows as 1: a stored 0 reads as a single area, while 3 stays 3.
        lblAreaCount->setText(QString::number(std::max(area->AreaCount().GetValueOrDefault(), 1)));
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            choices, &hours, RowDialogParts::FileSchedules(), area->Default_Operating_Schedule(), true);
        // Set for an existing area only. For a new one it stays empty, and Accept then returns
        // without asking about items.
        oldOperatingScheduleValue = area->Default_Operating_Schedule();
    } else {
        const auto& file = application.CurrentFile();
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(choices, &hours, RowDialogParts::FileSchedules(),
                                                                       file ? file->Default_Operating_Schedule() : NDouble{},
                                                                       true);
        edtAreaName->setText(dto.areaName);
        lblAreaCount->setText(QStringLiteral("1"));
        cbAreaType->setCurrentIndex(-1);
    }
    // Read after the fill, which selects the entry, and before the user can change it: the
    // question later quotes this text as the old schedule.
    oldOperatingScheduleName = cbOperatingSchedules->currentText();
    KeepScheduleChoiceInStep(*cbOperatingSchedules, *edtHoursPerYear, FileSchedules);
    // A file that can only be viewed shows its area without letting it change.
    if (application.IsCurrentFileReadOnly()) {
        content->setEnabled(false);
        view->btnDone->setEnabled(false);
    }
    AnswerTapsOnDoneFile(content);
}

// Returning true lets the dialog close. A refused store returns false before anything is asked, so
// the input stays in the fields for another try.
bool TSubControllerLVAreaInfo::Accept()
{
    // Tested before waitingForAnswer, which is still true when a late answer starts Done again;
    // the other way round the dialog would never close.
    if (answered)
        return true;  // the items were settled by the answer; the area is stored
    if (waitingForAnswer)
        return false;
    const auto file = FOApplication().CurrentFile();
    const TAreaInfoValues values = Values();
    if (const TEditAnswer answer = CaseEdits().StoreAreaInfo(file, dto.area, values); !answer) {
        ShowAreaEditRefusal(answer);
        return false;
    }
    // The items are asked about only when the area's default moved from one number to another.
    if (!values.defaultHours.HasValue() || !oldOperatingScheduleValue.HasValue()
        || oldOperatingScheduleValue.Value() == values.defaultHours.Value())
        return true;
    // Reached when, say, 2000 hours became 2500; 2000 left at 2000, or hours that are no number,
    // have already returned. The callback gets its own copies of area and oldHours because it may
    // run after this dialog, with its dto and fields, is gone.
    const auto area = dto.area;
    const double oldHours = oldOperatingScheduleValue.Value();
    const QString question =
        ScheduleChangedQuestion(oldOperatingScheduleName, oldHours, cbOperatingSchedules->currentText(), values.defaultHours.Value());
    // The answer may come at once or later; the dialog closes only once it is in, and the items
    // are settled even when the dialog has gone meanwhile.
    struct Answer {
        // True while Accept is still on the stack. An answer that arrives then only records
        // itself, and Accept's own return value closes the dialog; calling Done there would nest
        // one Done inside another.
        bool inAccept = true;
        bool settled = false;
    };
    // Shared with the callback, since a late answer comes when Accept's local variables no longer
    // exist.
    const auto answer = std::make_shared<Answer>();
    QPointer<TSubControllerLVAreaInfo> self(this);
    waitingForAnswer = true;
    MessageService().Confirm(question, [self, file, area, oldHours, answer](bool yes) {
        if (yes)
            ShowAreaEditRefusal(CaseEdits().ApplyAreaHoursToItems(file, *area, oldHours));
        // Set for No as well, and also when the change of the items was refused: the area itself
        // is stored by then, so the dialog may close in each case.
        answer->settled = true;
        if (self && !answer->inAccept) {
            self->answered = true;
            self->Done();
        }
    });
    answer->inAccept = false;
    // An answer given during Confirm has set settled, so nothing is waited for and Accept returns
    // true. Otherwise it returns false and the callback finishes the job.
    waitingForAnswer = !answer->settled;
    if (waitingForAnswer) {
        view->btnCancel->setEnabled(false);
        // Edits made during the wait would be lost, because the pass after the answer returns
        // before it reads the fields again.
        view->content->setEnabled(false);
    }
    return answer->settled;
}

TAreaInfoValues TSubControllerLVAreaInfo::Values() const
{
    TAreaInfoValues values;
    values.name = edtAreaName->text();
    values.width = StrToNullableFloat(edtWidth->text());
    values.depth = StrToNullableFloat(edtDepth->text());
    values.height = StrToNullableFloat(edtHeight->text());
    // Index -1 means that no type is selected; areaType then keeps its initial value.
    if (cbAreaType->currentIndex() >= 0)
        values.areaType = cbAreaType->currentText();
    TLineEditScheduleValue edit(*edtHoursPerYear);
    // Text that gives no number leaves defaultHours empty, which also keeps Accept from asking
    // about the items.
    if (NDouble hours; TOperatingScheduleUXHelper::TryGetValueFromEdit(edit, hours))
        values.defaultHours = hours;
    return values;
}
