/*
 * Edits a number as plain text with a decimal point, whatever the system's language. Validation,
 * commit and GetRealValue read the text through ParseNumberText, and the latter two clamp the
 * result to the range. While the user types, value() still holds the last committed number and
 * GetRealValue reads the text itself. A set OnEnterPressed takes Enter before the spin box can
 * commit, so its handler needs GetRealValue for the typed number.
 */
#include "components/UCorvaneNumberBox.h"

#include "components/UCorvaneEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

bool ParseNumberText(const QString& text, double& value)
{
    bool ok = false;
    QLocale c = QLocale::c();
    // Without this "1,000" would read as 1000; now it is refused. The finite check below turns
    // away "inf" and "nan", and value is untouched on failure.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double parsed = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

TCorvaneNumberBox::TCorvaneNumberBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The value is committed by Enter or on leaving the box; GetRealValue reads what is typed.
    setKeyboardTracking(false);
    setRange(0, 100);
    setDecimals(0);
}

void TCorvaneNumberBox::SetStyleLookup(const QString& name)
{
    if (name == styleLookup)
        return;
    styleLookup = name;
    RepolishStyle(this);
}

QString TCorvaneNumberBox::Text() const
{
    return lineEdit()->text();
}

void TCorvaneNumberBox::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void TCorvaneNumberBox::SetValueType(TNumValueType type)
{
    valueType = type;
    // The digits chosen for Float are kept while the type is Integer and apply again on the way
    // back.
    setDecimals(type == TNumValueType::Integer ? 0 : decimalDigits);
}

void TCorvaneNumberBox::SetDecimalDigits(int digits)
{
    decimalDigits = std::max(0, digits);
    if (valueType == TNumValueType::Float)
        setDecimals(decimalDigits);
}

float TCorvaneNumberBox::GetRealValue() const
{
    double number = 0;
    // Text such as "-" or nothing at all gives the last committed value.
    if (!ParseNumberText(lineEdit()->text(), number))
        return float(value());
    return float(std::clamp(number, minimum(), maximum()));
}

void TCorvaneNumberBox::keyPressEvent(QKeyEvent* event)
{
    if (OnEnterPressed && IsEnterKey(event)) {
        event->accept();
        OnEnterPressed(this);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

QValidator::State TCorvaneNumberBox::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("-."))
        return QValidator::Intermediate;
    int points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && i == 0)
            continue;
        // A second point, or one in an Integer box, falls through to the digit test and is
        // refused.
        if (c == QLatin1Char('.') && valueType == TNumValueType::Float && ++points == 1)
            continue;
        if (!c.isDigit() || c.unicode() > 127)
            return QValidator::Invalid;
    }
    double number = 0;
    if (!ParseNumberText(text, number))
        return QValidator::Intermediate;
    // Out of range is only Intermediate, so that with a range of 10 to 100 the user can type 5 on
    // the way to 50.
    return number < minimum() || number > maximum() ? QValidator::Intermediate : QValidator::Acceptable;
}

double TCorvaneNumberBox::valueFromText(const QString& text) const
{
    double number = 0;
    if (!ParseNumberText(text, number))
        return value();
    return std::clamp(number, minimum(), maximum());
}

QString TCorvaneNumberBox::textFromValue(double number) const
{
    return QString::number(number, 'f', decimals());
}

// Called for text left Intermediate when editing ends: with a range of 0 to 100, "150" becomes
// "100". Text that does not parse is left alone, and valueFromText then keeps the old value.
void TCorvaneNumberBox::fixup(QString& input) const
{
    double number = 0;
    if (ParseNumberText(input, number))
        input = textFromValue(std::clamp(number, minimum(), maximum()));
}
