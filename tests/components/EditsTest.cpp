// The edit, the number box and the operating-schedule editor built on them.
#include "components/UCorvaneEdit.h"
#include "components/UCorvaneNumberBox.h"
#include "components/UCorvaneOperatingScheduleEditor.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Runs the test body under a locale whose decimal separator is a comma.
class CommaLocale {
public:
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(QLocale::c()); }
};

TEST(CorvaneEdit, EnterGoesToTheHandlerWhenOneIsSet)
{
    TCorvaneEdit edit;
    EXPECT_EQ(edit.StyleLookup(), QStringLiteral("editstyle"));
    QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(returnPressed.count(), 1);  // no handler: the edit's own behaviour

    QObject* sender = nullptr;
    int calls = 0;
    edit.OnEnterPressed = [&](QObject* s) {
        sender = s;
        ++calls;
    };
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sender, &edit);
    EXPECT_EQ(returnPressed.count(), 1);  // the edit never saw those keys
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(OperatingScheduleEditor, HoursFieldTakesOnlyDigitsMinusAndPoint)
{
    TOperatingScheduleEditor editor;
    ASSERT_NE(editor.comboBox, nullptr);
    ASSERT_NE(editor.numberEdit, nullptr);
    EXPECT_EQ(editor.numberEdit->StyleLookup(), QStringLiteral("editstyle"));
    QTest::keyClicks(editor.numberEdit, QStringLiteral("1a2,5.5x-"));
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("125.5-"));
    // A pasted text with a letter is refused whole.
    editor.numberEdit->clear();
    editor.numberEdit->insert(QStringLiteral("12h"));
    EXPECT_EQ(editor.numberEdit->text(), QString());
    // The choice sits above the hours.
    editor.resize(300, 120);
    editor.show();
    EXPECT_LT(editor.comboBox->geometry().bottom(), editor.numberEdit->geometry().top());
}

TEST(CorvaneNumberBox, ReadsTheTypedValueWithAPointWhateverTheLocale)
{
    CommaLocale comma;
    TCorvaneNumberBox box;
    box.SetValueType(TNumValueType::Float);
    box.SetMin(-1e30);
    box.SetMax(1e30);
    box.SetText(QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(box.GetRealValue(), 12.5f);  // before the box commits it
    EXPECT_DOUBLE_EQ(box.Value(), 0);
    // A comma is no decimal separator here: not a number, so the value stays.
    box.SetValue(3);
    box.SetText(QStringLiteral("12,5"));
    EXPECT_FLOAT_EQ(box.GetRealValue(), 3.0f);
    box.SetValue(2.25);
    EXPECT_EQ(box.Text(), QStringLiteral("2.25"));
}

TEST(CorvaneNumberBox, KeepsValuesWithinItsLimits)
{
    TCorvaneNumberBox box;  // integer, 0 to 100
    struct Case {
        const char* text;
        float real;
    } cases[] = {{"250", 100}, {"-4", 0}, {"42", 42}, {"", 0}, {"-", 0}};
    for (const Case& c : cases) {
        box.SetValue(0);
        box.SetText(QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(box.GetRealValue(), c.real) << c.text;
    }
    box.SetValue(1000);
    EXPECT_DOUBLE_EQ(box.Value(), 100);
    // Typing: letters and, for integers, the point are refused.
    box.SetText(QString());
    QTest::keyClicks(&box, QStringLiteral("4x.2"));
    EXPECT_EQ(box.Text(), QStringLiteral("42"));
    box.SetValueType(TNumValueType::Float);
    box.SetText(QString());
    QTest::keyClicks(&box, QStringLiteral("4.2.5"));
    EXPECT_EQ(box.Text(), QStringLiteral("4.25"));
}

TEST(CorvaneNumberBox, EnterGoesToTheHandlerWhenOneIsSet)
{
    TCorvaneNumberBox box;
    QSignalSpy finished(&box, &QAbstractSpinBox::editingFinished);
    int calls = 0;
    box.OnEnterPressed = [&](QObject* sender) {
        EXPECT_EQ(sender, &box);
        ++calls;
    };
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished.count(), 0);
    box.OnEnterPressed = nullptr;
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished.count(), 1);
}
}
