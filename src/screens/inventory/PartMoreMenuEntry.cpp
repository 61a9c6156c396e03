#include "screens/inventory/PartMoreMenuEntry.h"

#include "app/MessageService.h"
#include "components/IconFont.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TfrmMoreMenuEntry::TfrmMoreMenuEntry(const TMoreMenuEntry& entry, QWidget* parent)
    : QFrame(parent), OnClick(entry.clickEvent), command(!entry.isTitle)
{
    setObjectName(QStringLiteral("frmMoreMenuEntry"));
    setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(entry.isTitle ? 20 : 10, 0, 10, 0);
    lblIcon = new QLabel(IconFont::Pictograms(entry.icon), this);
    lblIcon->setFont(IconFont::Font(24));
    lblIcon->setFixedWidth(40);
    lblIcon->setVisible(command);
    lblTitle = new QLabel(entry.title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPixelSize(entry.isTitle ? 18 : 14);
    font.setBold(entry.isTitle);
    lblTitle->setFont(font);
    row->addWidget(lblIcon);
    row->addWidget(lblTitle, 1);
    for (QLabel* label : {lblIcon, lblTitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetBackground(command ? kCommandColor : kTitleColor);
    TimerRestore.setSingleShot(true);
    TimerRestore.setInterval(kFlashMs);
    connect(&TimerRestore, &QTimer::timeout, this, [this] { TimerRestoreTimer(); });
}

void TfrmMoreMenuEntry::SetBackground(unsigned argb)
{
    setStyleSheet(QStringLiteral("TfrmMoreMenuEntry { background: %1; border: none; border-bottom: 1px solid #a0a0a0; }")
                      .arg(CssColor(argb)));
}

void TfrmMoreMenuEntry::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (command) {
        SetBackground(kFlashColor);
        TimerRestore.start();
    }
    // A copy: the action may rebuild the menu and free this row while it runs.
    if (const auto action = OnClick)
        RunGuarded(action);
}

void TfrmMoreMenuEntry::TimerRestoreTimer()
{
    TimerRestore.stop();
    if (command)
        SetBackground(kCommandColor);
}
