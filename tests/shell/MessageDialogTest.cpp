// The window's message dialogs: they never block, and answers are delivered to callbacks.
#include "app/ScriptedMessageService.h"
#include "shell/MessageDialog.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Finds a message box that is on the screen, or returns null. Visibility is checked because a box
// that has been answered can remain among the top-level widgets until it is deleted.
QMessageBox* OpenBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(MessageDialog, DialogOpensWithoutBlockingAndDeliversTheAnswer)
{
    TDialogMessageService dialogs;
    std::optional<bool> answer;
    // Confirm returns while the question is still open, so the box can be found on the next line
    // and the answer is still empty.
    dialogs.Confirm("Delete the area?", [&](bool yes) { answer = yes; });
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Delete the area?");
    EXPECT_FALSE(answer);
    for (QAbstractButton* button : box->buttons())  // answered with a finger
        EXPECT_GE(button->minimumSize().height(), 44) << button->text().toStdString();

    box->button(QMessageBox::Yes)->click();
    // The answer may arrive only after further events, so the test lets the event loop run until
    // it does.
    ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    dialogs.ShowMessage("Saved");
    box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Saved");
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(WaitFor([] { return OpenBox() == nullptr; }));
}

TEST(MessageDialog, AnswerThatRaisesIsShownInsteadOfEndingTheProgram)
{
    ScriptedMessageService messages;  // receives what the guard shows
    TDialogMessageService dialogs;
    // Qt does not support exceptions leaving an event handler, so the callback's exception has to
    // be caught before it gets there. The callback ignores its argument, so answering No raises as
    // well.
    dialogs.Confirm("Go on?", [](bool) { throw std::runtime_error("Failed to go on"); });
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
    ASSERT_TRUE(WaitFor([&] { return !messages.messages.isEmpty(); }));
    EXPECT_EQ(messages.messages, QStringList{"Failed to go on"});
}

}
