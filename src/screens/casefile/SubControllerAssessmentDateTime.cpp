/*
 * Shows a date and a time picker and, on Done, hands both as one value to CaseEdits for the
 * current file. The dto is read once, in FillView, so it has to be set before that. Unreadable
 * input makes Accept return false, while a refused edit is told and still counts as accepted.
 */
#include "screens/casefile/SubControllerAssessmentDateTime.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/TypedDateTimeEdit.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QDateTime ShownDateTime(TDateTime value)
{
    // Day 0 alone marks the date as unset, whatever time of day the value carries.
    if (value.days != 0)
        return value.ToQDateTime();
    const QDateTime now = QDateTime::currentDateTime();
    // Date and hour come from one reading of the clock, so they fit together at midnight too.
    // Opened at 14:47, the pickers show 2:00 PM.
    return QDateTime(now.date(), QTime(now.time().hour(), 0));
}

TTypedDateTimeEdit* NewAssessmentPicker(TTypedDateTimeEdit::Kind kind, const QString& name, const QString& format, QWidget* parent)
{
    auto* edit = new TTypedDateTimeEdit(kind, format, parent);
    edit->setObjectName(name);
    QFont font = edit->font();
    font.setPixelSize(18);
    edit->setFont(font);
    return edit;
}
}

TSubControllerAssessmentDateTime::TSubControllerAssessmentDateTime(QObject* owner) : TSubControllerBase(owner)
{
    frameShare = {0.5, 0.5};
    hasCancel = false;
}

void TSubControllerAssessmentDateTime::FillView()
{
    view->lblTitle->setText(QStringLiteral("File Assessment Date"));
    using Kind = TTypedDateTimeEdit::Kind;
    DateEdit1 = NewAssessmentPicker(Kind::Date, QStringLiteral("DateEdit1"), QStringLiteral("M/d/yyyy"), view->content);
    TimeEdit1 = NewAssessmentPicker(Kind::Time, QStringLiteral("TimeEdit1"), QStringLiteral("h:mm AP"), view->content);
    const QDateTime shown = ShownDateTime(dto.assessmentDateTime);
    DateEdit1->setDate(shown.date());
    TimeEdit1->setTime(shown.time());
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(20, 10, 20, 10);
    column->addStretch();
    column->addWidget(DateEdit1);
    column->addWidget(TimeEdit1);
    column->addStretch();
}

TDateTime TSubControllerAssessmentDateTime::PickedDateTime() const
{
    if (!DateEdit1->IsReadable() || !TimeEdit1->IsReadable())
        return {};
    return TDateTime::FromQDateTime(QDateTime(DateEdit1->date(), TimeEdit1->time()));
}

bool TSubControllerAssessmentDateTime::Accept()
{
    // The date is checked before the time, and only the first unreadable one is told. After the
    // loop both can be read, so PickedDateTime does not take its unset path.
    for (const TTypedDateTimeEdit* edit : {DateEdit1, TimeEdit1})
        if (!edit->IsReadable()) {
            MessageService().ShowMessage(edit->UnreadableMessage());
            return false;
        }
    // A file that became read-only meanwhile keeps its date, and says why.
    if (const TEditAnswer answer = CaseEdits().SetAssessmentDate(FOApplication().CurrentFile(), PickedDateTime()); !answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}
