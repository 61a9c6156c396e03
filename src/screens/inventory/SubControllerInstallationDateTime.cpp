#include "screens/inventory/SubControllerInstallationDateTime.h"

#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/TypedDateTimeEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/RowDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

void TSubControllerInstallationDateTime::FillView()
{
    view->lblTitle->setText(QStringLiteral("Installation Date/Time for ") + dto.caption);
    // Day 0 of the day count shows as a date too: an item never marked opens on it.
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
    DEInstallationDate->setDate(dto.installationDateTime.Date());
    TEInstallationTime->setTime(dto.installationDateTime.Time());
    btnNow = RowDialogParts::Button(QStringLiteral("btnNow"), QStringLiteral("Now"), view->content);
    connectGuarded(btnNow, &QPushButton::clicked, this, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        DEInstallationDate->setDate(now.date());
        TEInstallationTime->setTime(now.time());
    });
    // The pickers wrap below each other on a narrow screen.
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(10, 10, 10, 10);
    auto* row = new QHBoxLayout;
    row->addWidget(DEInstallationDate, 3);
    row->addWidget(TEInstallationTime, 2);
    row->addWidget(btnNow);
    column->addLayout(row);
    column->addStretch();
}

bool TSubControllerInstallationDateTime::Accept()
{
    for (const TTypedDateTimeEdit* edit : {DEInstallationDate, TEInstallationTime})
        if (!edit->IsReadable()) {
            MessageService().ShowMessage(edit->UnreadableMessage());
            return false;
        }
    dto.doChange = true;
    dto.installationDateTime = TDateTime::FromQDateTime(QDateTime(DEInstallationDate->date(), TEInstallationTime->time()));
    return true;
}
