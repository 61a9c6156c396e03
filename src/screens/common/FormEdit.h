// The touch-sized text edit of the sign-in and account forms.
#pragma once

#include "components/UCorvaneEdit.h"

#include <QLineEdit>
#include <QString>

// Named for the tests; the prompt shows while it is empty; masked for passwords.
inline QLineEdit* NewFormEdit(const QString& objectName, const QString& prompt = QString(), bool masked = false)
{
    auto* edit = new TCorvaneEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(prompt);
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    edit->setMinimumHeight(40);
    return edit;
}
