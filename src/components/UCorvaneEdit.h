// The text edit of the detail editors: style "editstyle", an optional filter of the characters a
// user may type, and an Enter-key event that, when set, takes the key from the edit.
#pragma once

#include "components/ControlTypes.h"

#include <QLineEdit>

class TCorvaneEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString styleLookup READ StyleLookup WRITE SetStyleLookup)
public:
    explicit TCorvaneEdit(QWidget* parent = nullptr);

    QString StyleLookup() const { return styleLookup; }
    void SetStyleLookup(const QString& name);
    // Only these characters can be typed or pasted; empty allows everything.
    QString FilterChar() const { return filterChar; }
    void SetFilterChar(const QString& characters);

    // Raised with the edit as sender when Enter is pressed; the edit then does not see the key.
    TNotifyEvent OnEnterPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString styleLookup;
    QString filterChar;
};

// Re-reads a widget's style sheet rules after a property they select on changed.
void RepolishStyle(QWidget* widget);
// True for the Return key and the keypad's Enter key.
bool IsEnterKey(const QKeyEvent* event);
