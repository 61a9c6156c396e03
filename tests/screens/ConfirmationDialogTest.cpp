// The window's message dialogs as a user meets them: a question blocks the window under it, so a
// second tap cannot stack another question, and it stays inside a narrow window.
#include "shell/MessageDialog.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A tap through the window system, as a finger's arrives: a modal dialog may refuse it.
void Tap(QPushButton* button)
{
    const QPoint at = button->mapTo(button->window(), button->rect().center());
    QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

QMessageBox* OpenBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(ConfirmationDialog, AQuestionBlocksItsWindowAndStaysInsideIt)
{
    QWidget window;
    auto* apply = new QPushButton(QStringLiteral("Apply"), &window);
    (new QVBoxLayout(&window))->addWidget(apply);
    window.setGeometry(20, 20, 360, 560);
    // On a desktop without a window manager no window is active: the question must find its window.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    TDialogMessageService dialogs;
    int questions = 0;
    QObject::connect(apply, &QPushButton::clicked, [&] {
        ++questions;
        dialogs.Confirm(QStringLiteral("Applying a margin to the proposal will override any margins applied to the "
                                       "individual measures. Do you want to continue?"),
                        [](bool) {});
    });
    Tap(apply);
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(box->frameGeometry()))
        << box->frameGeometry().x() << "," << box->frameGeometry().y() << " " << box->frameGeometry().width() << "x"
        << box->frameGeometry().height();

    // A second tap on the screen under the question does nothing; once answered, Apply asks again.
    Tap(apply);
    EXPECT_EQ(questions, 1);
    box->button(QMessageBox::No)->click();
    ASSERT_TRUE(WaitFor([] { return OpenBox() == nullptr; }));
    Tap(apply);
    EXPECT_EQ(questions, 2);
    ASSERT_NE(OpenBox(), nullptr);
    OpenBox()->button(QMessageBox::No)->click();
    EXPECT_TRUE(WaitFor([] { return OpenBox() == nullptr; }));
}

// A window narrower than the question's buttons: the box keeps the width its buttons need, so the
// question can still be read and answered.
TEST(ConfirmationDialog, AQuestionOverATinyWindowKeepsItsButtonsUsable)
{
    QWidget window;
    window.setGeometry(20, 20, 40, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TDialogMessageService dialogs;
    std::optional<bool> answer;
    dialogs.Confirm(QStringLiteral("Remove the selected operating schedules?"), [&](bool yes) { answer = yes; });
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor([&] { return box->width() >= box->minimumSizeHint().width(); }));
    QPushButton* yes = qobject_cast<QPushButton*>(box->button(QMessageBox::Yes));
    ASSERT_NE(yes, nullptr);
    EXPECT_GE(yes->width(), yes->minimumSizeHint().width());
    yes->click();
    ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

}

namespace {

// Return chooses the answer the question offers as its default: yes unless it asks for no, as a
// question before a wipe does.
TEST(ConfirmationDialog, ReturnGivesTheDefaultTheQuestionAsksFor)
{
    QWidget window;
    window.setGeometry(20, 20, 480, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TDialogMessageService dialogs;
    for (const TDefaultAnswer byDefault : {TDefaultAnswer::Yes, TDefaultAnswer::No}) {
        const bool yesByDefault = byDefault == TDefaultAnswer::Yes;
        SCOPED_TRACE(yesByDefault ? "yes" : "no");
        std::optional<bool> answer;
        dialogs.Confirm(QStringLiteral("Do you really want to delete all data on this device?"),
                        [&](bool yes) { answer = yes; }, byDefault);
        ASSERT_TRUE(WaitFor([] { return OpenBox() && OpenBox()->isVisible(); }));
        QMessageBox* box = OpenBox();
        EXPECT_EQ(box->defaultButton(), box->button(yesByDefault ? QMessageBox::Yes : QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, yesByDefault);
        ASSERT_TRUE(WaitFor([] { return OpenBox() == nullptr; }));
    }
}

}
