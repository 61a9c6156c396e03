#include "screens/inventory/SubControllerLVAreaInfo.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/OperatingScheduleChoice.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"
#include "screens/inventory/RowDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kDimensionCharacters = QStringLiteral("0123456789.-");

void StoreFile()
{
    TFOApplication& application = FOApplication();
    application.UpdateHash(application.CurrentFile().get(), false, true);
    application.SaveAnchor();
}
}

const QString TSubControllerLVAreaInfo::kNotUnique = QStringLiteral("The Area name is not unique. Please enter a different name.");

QString TSubControllerLVAreaInfo::ScheduleChangedQuestion(const QString& oldName, double oldHours, const QString& newName,
                                                          double newHours)
{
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
    std::sort(types.begin(), types.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cbAreaType->addItems(types);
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
        lblAreaCount->setText(QString::number(std::max(area->AreaCount().GetValueOrDefault(), 1)));
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            choices, &hours, RowDialogParts::FileSchedules(), area->Default_Operating_Schedule(), true);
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
    oldOperatingScheduleName = cbOperatingSchedules->currentText();
    KeepScheduleChoiceInStep(*cbOperatingSchedules, *edtHoursPerYear, FileSchedules);
    // A file that can only be viewed shows its area without letting it change.
    if (application.IsCurrentFileReadOnly()) {
        content->setEnabled(false);
        view->btnDone->setEnabled(false);
    }
}

bool TSubControllerLVAreaInfo::IsNameUnique(const QString& name) const
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        return true;
    // Names differing in letter case only would read as one area in the lists and reports.
    for (const auto& other : file->Areas().ToVector())
        if (other && other != dto.area && other->Name().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool TSubControllerLVAreaInfo::Accept()
{
    TFOApplication& application = FOApplication();
    if (answered)
        return true;  // the items were settled by the answer; the area is stored
    if (waitingForAnswer || !application.CurrentFile() || application.IsCurrentFileReadOnly())
        return false;
    const QString name = edtAreaName->text();
    if (!IsNameUnique(name)) {
        MessageService().ShowMessage(kNotUnique);
        return false;
    }
    const auto file = application.CurrentFile();
    if (!dto.area) {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetCompareID(NGuid(QUuid::createUuid()));
        file->Areas().Add(area);
        area->Set_File(file);
        InitializeNewAreaHistory(*area, application.GetLastFileStageID());
        dto.area = area;
    }
    StoreFile();
    const auto area = dto.area;
    WriteArea(*area);
    if (!WriteSchedule(*area)) {
        StoreFile();
        return true;
    }
    const double oldHours = oldOperatingScheduleValue.Value();
    const QString question = ScheduleChangedQuestion(oldOperatingScheduleName, oldHours, cbOperatingSchedules->currentText(),
                                                     area->Default_Operating_Schedule().GetValueOrDefault());
    // The answer may come at once or later; the dialog closes only once it is in, and the items
    // are settled even when the dialog has gone meanwhile.
    struct Answer {
        bool inAccept = true;
        bool settled = false;
    };
    const auto answer = std::make_shared<Answer>();
    QPointer<TSubControllerLVAreaInfo> self(this);
    waitingForAnswer = true;
    MessageService().Confirm(question, [self, area, oldHours, answer](bool yes) {
        if (yes)
            PushDefaultScheduleToItems(*area, oldHours);
        StoreFile();
        answer->settled = true;
        if (self && !answer->inAccept) {
            self->answered = true;
            self->Done();
        }
    });
    answer->inAccept = false;
    waitingForAnswer = !answer->settled;
    if (waitingForAnswer) {
        view->btnCancel->setEnabled(false);
        view->content->setEnabled(false);
    }
    return answer->settled;
}

void TSubControllerLVAreaInfo::WriteArea(TIBF_Area& area)
{
    area.SetName(edtAreaName->text());
    area.SetWidth(StrToNullableFloat(edtWidth->text()));
    area.SetDepth(StrToNullableFloat(edtDepth->text()));
    area.SetHeight(StrToNullableFloat(edtHeight->text()));
    if (cbAreaType->currentIndex() >= 0)
        area.SetAreaType(cbAreaType->currentText());
    FOApplication().UpdateHash(&area, false, true);
}

bool TSubControllerLVAreaInfo::WriteSchedule(TIBF_Area& area)
{
    NDouble hours;
    TLineEditScheduleValue edit(*edtHoursPerYear);
    if (!TOperatingScheduleUXHelper::TryGetValueFromEdit(edit, hours)) {
        area.SetDefault_Operating_Schedule(NDouble{});
        return false;
    }
    area.SetDefault_Operating_Schedule(hours);
    return oldOperatingScheduleValue.HasValue() && oldOperatingScheduleValue.Value() != hours.Value();
}

void PushDefaultScheduleToItems(TIBF_Area& area, double oldHours)
{
    const NDouble newHours = area.Default_Operating_Schedule();
    for (const auto& item : area.AreaItems().ToVector())
        if (item && item->Operating_Schedule().GetValueOrDefault() == oldHours)
            item->SetOperating_Schedule(newHours);
}
