// Types into an editor as a user does: a tap into its text, everything selected and deleted, then
// the keys one by one (to the editor, which has the focus).
#pragma once

#include <QLineEdit>
#include <QTest>

inline void TypeAsUser(QWidget* editor, const QString& text)
{
    QWidget* field = editor->findChild<QLineEdit*>();
    QTest::mouseClick(field ? field : editor, Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
}
