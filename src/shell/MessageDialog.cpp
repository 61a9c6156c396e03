#include "shell/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include <algorithm>

namespace {
// An answer is tapped with a finger.
constexpr QSize kAnswerButtonSize(96, 44);

// The window a message belongs to: the active one (the window under a message that is already
// open), else the first visible window of the program.
QWidget* OwnerWindow()
{
    QWidget* window = QApplication::activeWindow();
    while (qobject_cast<QMessageBox*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    if (window && !qobject_cast<QMessageBox*>(window))
        return window;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && !qobject_cast<QMessageBox*>(candidate))
            return candidate;
    return nullptr;
}

// A box wider than its window is narrowed (its text wraps) and the box is kept inside the window;
// never below the width its buttons need, so a tiny window cannot leave a question unanswerable.
void KeepInside(QMessageBox& box, const QWidget& owner)
{
    constexpr int kMargin = 8;
    const QRect window(owner.mapToGlobal(QPoint(0, 0)), owner.size());
    int available = window.width() - 2 * kMargin;
    if (box.width() > available) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setWordWrap(true);
        available = std::max(available, box.minimumSizeHint().width());
        QLayout* layout = box.layout();
        const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(available)
                                                                  : box.sizeHint().height();
        box.setFixedSize(available, height);
    }
    const QSize frame = box.frameGeometry().size();
    const int x = std::clamp(window.center().x() - frame.width() / 2, window.left(),
                             std::max(window.left(), window.right() + 1 - frame.width()));
    const int y = std::clamp(window.center().y() - frame.height() / 2, window.top(),
                             std::max(window.top(), window.bottom() + 1 - frame.height()));
    box.move(x, y);
}

// The box sizes itself again after it is shown: it is fitted into its window each time.
class TKeepInsideOwner final : public QObject {
public:
    explicit TKeepInsideOwner(QMessageBox& box) : QObject(&box), box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &box && (type == QEvent::Show || type == QEvent::Resize) && box.isVisible())
            if (QWidget* owner = box.parentWidget())
                KeepInside(box, *owner);
        return false;
    }

private:
    QMessageBox& box;
};

// Shows the box without a nested event loop, blocking every window under it until it is answered,
// so a second tap cannot stack another question over the first.
QMessageBox* OpenBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    QWidget* owner = OwnerWindow();
    auto* box = new QMessageBox(icon, QStringLiteral("QIRA"), text, buttons, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    for (QAbstractButton* button : box->buttons())
        button->setMinimumSize(kAnswerButtonSize);
    new TKeepInsideOwner(*box);
    return box;
}

}

void TDialogMessageService::ShowMessage(const QString& text)
{
    OpenBox(QMessageBox::Information, text, QMessageBox::Ok)->show();
}

void TDialogMessageService::ShowMessageThen(const QString& text, std::function<void()> acknowledged)
{
    QMessageBox* box = OpenBox(QMessageBox::Information, text, QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, box, [acknowledged = std::move(acknowledged)](int) { RunGuarded(acknowledged); });
    box->show();
}

void TDialogMessageService::Confirm(const QString& question, std::function<void(bool yes)> answered,
                                   TDefaultAnswer byDefault)
{
    QMessageBox* box = OpenBox(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(byDefault == TDefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
        RunGuarded([&] { answered(yes); });
    });
    box->show();
}
