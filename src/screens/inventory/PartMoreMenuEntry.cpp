/*
 * Paints one menu row and runs its action on a left tap. The constructor turns the entry into
 * OnClick, wrapping the action in a check when it changes the file. A tap on a command sets the
 * flash colour and starts TimerRestore, which later brings the normal colour back, while the
 * action runs through RunGuarded.
 */
#include "screens/inventory/PartMoreMenuEntry.h"

#include "app/MessageService.h"
#include "components/IconFont.h"
#include "screens/common/DoneFileAnswer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

TfrmMoreMenuEntry::TfrmMoreMenuEntry(const TMoreMenuEntry& entry, QWidget* parent)
    : QFrame(parent), OnClick(entry.clickEvent), command(!entry.isTitle)
{
    // The wrapping is done once, but the check runs at each tap, so a file that becomes done while
    // the row exists is refused too. The wrapper itself is never empty, hence the test of `action`
    // inside it.
    if (entry.changesFile)
        OnClick = [action = entry.clickEvent] {
            if (!RefuseChangeOfDoneFile() && action)
                action();
        };
    setObjectName(QStringLiteral("frmMoreMenuEntry"));
    setFixedHeight(kRowHeight);
    setContentsMargins(0, 0, 0, 1);  // the line at the bottom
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
    // The labels cover much of the row; letting the mouse through makes the row itself the
    // receiver of the tap.
    for (QLabel* label : {lblIcon, lblTitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetBackground(command ? kCommandColor : kTitleColor);
    TimerRestore.setSingleShot(true);
    TimerRestore.setInterval(kFlashMs);
    connect(&TimerRestore, &QTimer::timeout, this, [this] { TimerRestoreTimer(); });
}

void TfrmMoreMenuEntry::SetBackground(unsigned argb)
{
    // Painted by the row itself: a style sheet of its own would give every row, and every flash, a
    // style to build and polish.
    background = QColor::fromRgba(argb);
    update();
}

void TfrmMoreMenuEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    // Drawn after the background, in the one pixel that the bottom margin keeps free of the
    // labels.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xA0, 0xA0, 0xA0));
}

void TfrmMoreMenuEntry::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Sliding off the row before letting go cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The flash comes before the action, since the row may no longer exist afterwards. A second
    // tap within the time starts the interval afresh.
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
