#include "screens/common/DoneFileAnswer.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

const QString kAnswerName = QStringLiteral("doneFileTapAnswer");

bool IsInputControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// The input control under a point of `area`: the deepest widget there or one of its parents up to
// the area; none when the point lies on a label or an empty stretch.
bool InputControlAt(QWidget& area, const QPoint& point)
{
    for (QWidget* widget = area.childAt(point); widget && widget != &area; widget = widget->parentWidget())
        if (IsInputControl(widget))
            return true;
    return IsInputControl(&area);
}

class TDoneFileTapAnswer final : public QObject {
public:
    explicit TDoneFileTapAnswer(QWidget& area) : QObject(&area), area(area)
    {
        setObjectName(kAnswerName);
        area.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != &area
            || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease))
            return false;
        // A press that reaches the area from a control under it arrives in the area's coordinates.
        if (!InputControlAt(area, static_cast<QMouseEvent*>(event)->position().toPoint()) || OpenFileMayChange())
            return false;
        if (type == QEvent::MouseButtonPress)
            RunGuarded([] { RefuseChangeOfDoneFile(); });
        return true;
    }

private:
    QWidget& area;
};

}

bool OpenFileMayChange() { return TCaseEdits::Refusal(FOApplication().CurrentFile().get()).isEmpty(); }

bool RefuseChangeOfDoneFile()
{
    const QString refusal = TCaseEdits::Refusal(FOApplication().CurrentFile().get());
    if (refusal.isEmpty())
        return false;
    MessageService().ShowMessage(refusal);
    return true;
}

void AnswerTapsOnDoneFile(QWidget* area)
{
    if (!area->findChild<QObject*>(kAnswerName, Qt::FindDirectChildrenOnly))
        new TDoneFileTapAnswer(*area);
}

void EnableWhileFileMayChange(QWidget* control, bool otherwise)
{
    AnswerTapsOnDoneFile(control);
    // A disabled button keeps the taps it gets instead of passing them on: the buttons inside the
    // control (a date's calendar button) answer their own.
    for (QAbstractButton* button : control->findChildren<QAbstractButton*>())
        AnswerTapsOnDoneFile(button);
    control->setEnabled(otherwise && OpenFileMayChange());
}
