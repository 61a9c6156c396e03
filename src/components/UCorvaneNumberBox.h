// The number box of the detail editors: an edit for an integer or a decimal number between Min and
// Max, written and read with "." as the decimal separator whatever the locale, with the same
// Enter-key event as the text edit and a way to read a typed value before the box commits it.
#pragma once

#include "components/ControlTypes.h"

#include <QDoubleSpinBox>

enum class TNumValueType { Integer, Float };

class TCorvaneNumberBox : public QDoubleSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString styleLookup READ StyleLookup WRITE SetStyleLookup)
public:
    explicit TCorvaneNumberBox(QWidget* parent = nullptr);

    QString StyleLookup() const { return styleLookup; }
    void SetStyleLookup(const QString& name);

    double Min() const { return minimum(); }
    void SetMin(double value) { setMinimum(value); }
    double Max() const { return maximum(); }
    void SetMax(double value) { setMaximum(value); }
    double Value() const { return value(); }
    void SetValue(double v) { setValue(v); }
    // The text as typed, committed or not.
    QString Text() const;
    void SetText(const QString& text);
    TNumValueType ValueType() const { return valueType; }
    void SetValueType(TNumValueType type);
    int DecimalDigits() const { return decimalDigits; }
    void SetDecimalDigits(int digits);

    // The current text converted as the box converts it when it commits: a number within Min and
    // Max, or the current value when the text is not a number.
    float GetRealValue() const;

    TNotifyEvent OnEnterPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;

private:
    QString styleLookup;
    TNumValueType valueType = TNumValueType::Integer;
    int decimalDigits = 2;
};

// The number in the text, with "." as decimal separator and no group separators; false when the
// text is not a number.
bool ParseNumberText(const QString& text, double& value);
