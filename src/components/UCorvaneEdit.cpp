/*
 * Lets a line edit refuse characters outside an allowed set, repolishes it when its style name
 * changes, and offers Enter to a callback before QLineEdit sees the key.
 */
#include "components/UCorvaneEdit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

namespace {
class CharacterFilter : public QValidator {
public:
    CharacterFilter(const QString& allowed, QObject* parent) : QValidator(parent), allowed(allowed) {}

    State validate(QString& input, int&) const override
    {
        for (const QChar c : input) {
            // Invalid, not Intermediate, makes the line edit refuse the change: with the digits
            // allowed, pasting "12a" leaves the text as it was. Empty text passes.
            if (!allowed.contains(c))
                return Invalid;
        }
        return Acceptable;
    }

private:
    QString allowed;
};
}

void RepolishStyle(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

bool IsEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

TCorvaneEdit::TCorvaneEdit(QWidget* parent) : QLineEdit(parent), styleLookup(QStringLiteral("editstyle"))
{
}

void TCorvaneEdit::SetStyleLookup(const QString& name)
{
    if (name == styleLookup)
        return;
    styleLookup = name;
    RepolishStyle(this);
}

void TCorvaneEdit::SetFilterChar(const QString& characters)
{
    if (characters == filterChar)
        return;
    filterChar = characters;
    // setValidator does not delete the validator it replaces, so without this each change of
    // filter would leave another child behind.
    delete validator();
    setValidator(characters.isEmpty() ? nullptr : new CharacterFilter(characters, this));
}

void TCorvaneEdit::keyPressEvent(QKeyEvent* event)
{
    if (OnEnterPressed && IsEnterKey(event)) {
        event->accept();
        OnEnterPressed(this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
