/*
 * Edits two yearly hour counts that travel in and out through the same dto. FillView writes them
 * into the fields and ties the total to the schedule list, so that choosing a schedule and typing
 * hours follow each other; the peak hours are not tied to it. Accept reads both fields back and
 * sets doChange, which tells the opener to take the numbers.
 */
#include "screens/inventory/SubControllerOperatingSchedule.h"

#include "app/FOApplication.h"
#include "components/OperatingScheduleChoice.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"
#include "screens/inventory/RowDialogParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void TSubControllerOperatingSchedule::FillView()
{
    using namespace RowDialogParts;
    view->lblTitle->setText(QStringLiteral("Operating Schedule for ") + dto.caption);
    QWidget* content = view->content;
    cbOperatingSchedules = Combo(QStringLiteral("cbOperatingSchedules"), content);
    edtHoursPerYear = Edit(QStringLiteral("edtHoursPerYear"), content, QStringLiteral("0123456789"));
    edtHoursPerYear->setPlaceholderText(QStringLiteral("Total Hours per Year"));
    edtPeakHoursPerYear = Edit(QStringLiteral("edtPeakHoursPerYear"), content, QStringLiteral("0123456789"));
    edtPeakHoursPerYear->setPlaceholderText(QStringLiteral("Total Peak Hours per Year"));
    for (QLineEdit* edit : {edtHoursPerYear, edtPeakHoursPerYear})
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 5, 10, 5);
    column->addWidget(Label(QStringLiteral("Text3"), QStringLiteral("Operating Schedule"), content));
    column->addWidget(cbOperatingSchedules);
    column->addWidget(Label(QStringLiteral("Text4"), QStringLiteral("Total Annual Hours"), content));
    column->addWidget(edtHoursPerYear);
    column->addWidget(Label(QStringLiteral("Text5"), QStringLiteral("Total Annual Peak Hours"), content));
    column->addWidget(edtPeakHoursPerYear);
    column->addStretch();

    // Set before the choice is bound: only the user's own changes move the other control.
    edtHoursPerYear->setText(numfmt::FormatGeneral(dto.operatingHoursPerYear));
    edtPeakHoursPerYear->setText(numfmt::FormatGeneral(dto.operatingHoursPerYearInPeak));
    TComboBoxScheduleChoices choices(*cbOperatingSchedules);
    // No hours field is handed over here, so filling the list leaves the total as it was set from
    // the dto.
    TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
        choices, nullptr, RowDialogParts::FileSchedules(), NDouble(dto.operatingHoursPerYear), true);
    KeepScheduleChoiceInStep(*cbOperatingSchedules, *edtHoursPerYear, RowDialogParts::FileSchedules);
}

// Never refuses: text that gives no number counts as 0, so a total of "2600" beside unreadable
// peak hours returns 2600 and 0. doChange is set even when both numbers are the same as before, so
// it means that Done was chosen, not that a value differs.
bool TSubControllerOperatingSchedule::Accept()
{
    dto.doChange = true;
    dto.operatingHoursPerYear = RowDialogParts::ReadNumber(edtHoursPerYear->text()).value_or(0);
    dto.operatingHoursPerYearInPeak = RowDialogParts::ReadNumber(edtPeakHoursPerYear->text()).value_or(0);
    return true;
}
