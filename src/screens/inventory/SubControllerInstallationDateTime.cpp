#include "screens/inventory/SubControllerInstallationDateTime.h"

#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/TypedDateTimeEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/NarrowRow.h"
#include "screens/inventory/RowDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 10;
}

void TSubControllerInstallationDateTime::FillView()
{
    view->lblTitle->setText(QStringLiteral("Installation Date/Time for ") + dto.caption);
    DEInstallationDate = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Date, QStringLiteral("dddd, MMMM d, yyyy"), view->content);
    DEInstallationDate->setObjectName(QStringLiteral("DEInstallationDate"));
    TEInstallationTime = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Time, QStringLiteral("HH:mm:ss"), view->content);
    TEInstallationTime->setObjectName(QStringLiteral("TEInstallationTime"));
    for (QWidget* edit : {static_cast<QWidget*>(DEInstallationDate), static_cast<QWidget*>(TEInstallationTime)}) {
        edit->setMinimumHeight(43);
        QFont font = edit->font();
        font.setPixelSize(RowDialogParts::kFontSize);
        edit->setFont(font);
    }
    DEInstallationDate->SetDayOf(dto.installationDateTime);
    TEInstallationTime->setTime(dto.installationDateTime.Time());
    btnNow = RowDialogParts::Button(QStringLiteral("btnNow"), QStringLiteral("Now"), view->content);
    connectGuarded(btnNow, &QPushButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        DEInstallationDate->setDate(now.date());
        TEInstallationTime->setTime(now.time());
    });
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* row = new QHBoxLayout;
    row->setSpacing(kMargin);
    row->addWidget(DEInstallationDate, 3);
    row->addWidget(TEInstallationTime, 2);
    row->addWidget(btnNow);
    column->addLayout(row);
    column->addStretch();
    // The pickers and Now stand below each other on a screen too narrow for them side by side (a
    // phone held upright), each whole, rather than the row being cut off at the frame's edge.
    const int sideBySide = DEInstallationDate->sizeHint().width() + TEInstallationTime->sizeHint().width() +
                           btnNow->sizeHint().expandedTo(btnNow->minimumSize()).width() + 2 * kMargin +
                           2 * kMargin + view->layout()->contentsMargins().left() + view->layout()->contentsMargins().right();
    StackWhenNarrow(view, row, sideBySide);
}

bool TSubControllerInstallationDateTime::Accept()
{
    // A row without a date, its date left empty and its time as it opened, was only looked at:
    // Done closes without a change rather than asking for a date the user may not have.
    const QTime opened = dto.installationDateTime.Time();
    if (DEInstallationDate->IsEmpty() && dto.installationDateTime.Date() == TDateTime{}.Date()
        && TEInstallationTime->time() == QTime(opened.hour(), opened.minute(), opened.second())) {
        dto.doChange = false;
        return true;
    }
    for (const TTypedDateTimeEdit* edit : {DEInstallationDate, TEInstallationTime})
        if (!edit->IsReadable()) {
            MessageService().ShowMessage(edit->UnreadableMessage());
            return false;
        }
    dto.doChange = true;
    dto.installationDateTime = TDateTime::FromQDateTime(QDateTime(DEInstallationDate->date(), TEInstallationTime->time()));
    return true;
}
