/*
 * Lets the user set a small count by steps or by typing, and swallows mouse taps that fall beside
 * the strip. The step buttons all lead to CorvaneButton1Click, which reads the edit through Count
 * and writes the clamped sum back, so the edit's text is the one place where the number lives.
 * Separately, an event filter on the window takes a press outside the strip together with its
 * release and then emits TappedBeside.
 */
#include "screens/inventory/PartItemCount.h"

#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QWindow>
#include <algorithm>
#include <utility>

// The window must already have its native handle when the strip is built; without one, no event
// filter is installed.
TfrmItemCount::TfrmItemCount(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmItemCount"));
    SetFill(this, 0xFFBDBDBD);
    setFixedHeight(kDesignHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 4, 10);
    row->setSpacing(0);
    // Adds the button to the row at once, so the order of the calls, with the edit between them,
    // is the order on the screen.
    const auto stepButton = [&](const char* name, int step) {
        auto* button = new TCorvaneButton(this);
        button->setObjectName(QLatin1String(name));
        // A negative number brings its own sign, a positive one needs the plus: -10 and +10.
        button->setText(step > 0 ? QStringLiteral("+%1").arg(step) : QString::number(step));
        button->setFixedSize(kFingerSide, kFingerSide);
        button->SetBackgroundColor(0xFFE0E0E0);
        button->SetShowBorder(true);
        button->SetShowFill(true);
        row->addSpacing(16);
        row->addWidget(button);
        connectGuarded(button, &QPushButton::clicked, this, [this, step] { CorvaneButton1Click(step); });
        return button;
    };
    CorvaneButton1 = stepButton("CorvaneButton1", -10);
    CorvaneButton3 = stepButton("CorvaneButton3", -1);
    edtCount = new QLineEdit(QStringLiteral("1"), this);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    edtCount->setFixedSize(100, kFingerSide);
    edtCount->setMaxLength(kMaxDigits);
    // The pattern also accepts an empty text, so the edit can be cleared while typing; Count then
    // returns its fallback.
    edtCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCount));
    edtCount->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont font = edtCount->font();
    font.setPixelSize(14);
    edtCount->setFont(font);
    row->addSpacing(16);
    row->addWidget(edtCount);
    CorvaneButton2 = stepButton("CorvaneButton2", 1);
    CorvaneButton4 = stepButton("CorvaneButton4", 10);
    row->addStretch(1);
    btnDone = new TCorvaneButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(64, kFingerSide);
    btnEdit = new TCorvaneButton(this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setText(QStringLiteral("Edit..."));
    btnEdit->setFixedSize(64, kFingerSide);
    btnEdit->hide();
    row->addWidget(btnDone);
    row->addWidget(btnEdit);
    // The window gets every tap before any of its widgets (even before one takes the focus), so
    // that a tap beside the popup only closes it.
    if (QWindow* handle = window()->windowHandle())
        handle->installEventFilter(this);
}

bool TfrmItemCount::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        // Takes the release only if its press was taken, and clears the flag for the next tap. A
        // press inside the strip that is released outside passes through untouched.
        if (!std::exchange(tapBeside, false))
            return false;
        emit TappedBeside();
        return true;
    }
    // The event carries the window's coordinates, so the global position is mapped into the strip.
    // A hidden strip blocks nothing.
    if (!isVisible() || rect().contains(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint())))
        return false;
    tapBeside = true;
    return true;
}

int TfrmItemCount::Count(int fallback) const
{
    bool ok = false;
    const int value = edtCount->text().toInt(&ok);
    return ok ? value : fallback;
}

void TfrmItemCount::CorvaneButton1Click(int step)
{
    // 1 and +10 gives 11, 5 and -10 stops at 0, 9995 and +10 stops at 9999, and an empty edit with
    // +1 gives 1.
    edtCount->setText(QString::number(std::clamp(Count(0) + step, 0, kMaxCount)));
}
