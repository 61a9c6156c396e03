// The editors of the one-column strategy by data type: making each editor, refreshing it from the
// property, and reading it back when the user changes it. Every change goes the same road
// (WriteFromEditor): the typed value through the binding into the entity, the change flags, then
// the group status.
#include "components/LayoutStrategy.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/OperatingScheduleSelection.h"
#include "components/EditorGeometry.h"
#include "components/ValidationEngine.h"
#include "components/OperatingScheduleChoice.h"
#include "components/TypedDateTimeEdit.h"
#include "components/UCorvaneEdit.h"
#include "components/UCorvaneNumberBox.h"
#include "components/UCorvaneOperatingScheduleEditor.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>
#include <limits>

namespace {

// TDateTime counts in days, so seconds are written as fractions of 86400. OnDateEditorChange
// stores a day one second after its midnight and treats a difference of up to two seconds as the
// same day.
constexpr double kOneSecond = 1.0 / 86400;
constexpr double kTwoSeconds = 2.0 / 86400;

// Numbers give an empty text here, just as no value does; a numeric property has to go through
// IntegerText or FloatText.
QString TextOf(const rtti::Value& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return QString();
}

// Integer text; empty for no value.
QString IntegerText(const rtti::Value& value)
{
    if (const auto* number = std::get_if<qint32>(&value))
        return QString::number(*number);
    if (const auto* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    // A double is rounded to the nearest whole number with halves going away from zero: 2.5 shows
    // as "3" and -2.5 as "-3".
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(qint64(std::llround(*number)));
    return QString();
}

// Float text in the general format; empty for no value.
QString FloatText(const rtti::Value& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return numfmt::FormatGeneral(*number);
    if (const auto* number = std::get_if<qint32>(&value))
        return numfmt::FormatGeneral(*number);
    if (const auto* number = std::get_if<qint64>(&value))
        return numfmt::FormatGeneral(double(*number));
    return QString();
}

// No value becomes 0 and can't be told from a stored 0 afterwards. Where the difference matters
// the caller tests IsNull first, as FillScheduleEditor does.
double NumberOf(const rtti::Value& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* number = std::get_if<qint32>(&value))
        return *number;
    if (const auto* number = std::get_if<qint64>(&value))
        return double(*number);
    return 0;
}

// No value counts as false, so a nullable boolean without a value shows as an unticked box.
bool IsTrue(const rtti::Value& value)
{
    const auto* flag = std::get_if<bool>(&value);
    return flag && *flag;
}

// A whole number as the property's own kind; none when it does not fit.
std::optional<rtti::Value> IntegerValueFor(const rtti::MemberInfo& property, qint64 number)
{
    if (property.kind == rtti::Kind::Int64)
        return rtti::Value(number);
    if (property.kind == rtti::Kind::Double)
        return rtti::Value(double(number));
    // Every kind other than Int64 and Double is held to 32 bits: 3000000000 is above 2147483647
    // and yields none instead of a wrapped number.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return rtti::Value(qint32(number));
}

// A number typed in a box, within Min and Max, read in full precision so that 0.1 stays 0.1.
// Text that is not a number yet ("-", "") leaves the current value: none is written, because the
// box's own value is rounded to its shown decimals and would change the stored number.
std::optional<double> BoxNumber(const TCorvaneNumberBox& box)
{
    double number = 0;
    if (!ParseNumberText(box.Text(), number))
        return std::nullopt;
    // Only the returned number is limited; the text in the box stays as typed.
    return std::clamp(number, box.Min(), box.Max());
}

bool ParseInteger(const QString& text, qint64& number)
{
    bool ok = false;
    // The whole text has to be a number, so "12.5" and an empty text fail. Base 10 is given
    // outright, which makes "010" ten.
    number = text.toLongLong(&ok, 10);
    return ok;
}

// Finds the edit nested inside a number box, whose textEdited signal reports the user's typing.
// Null when the box holds no such edit.
QLineEdit* LineEditOf(QWidget* box)
{
    return box->findChild<QLineEdit*>();
}

// The schedules of the file an area item's area belongs to; false for any other object.
bool SchedulesOf(const TBOBaseObject* object, TOperatingSchedules& schedules)
{
    // Each link from item to area to file may be missing. In that case `schedules` is left
    // untouched, so callers must test the result before using it.
    const auto* item = dynamic_cast<const TIBF_AreaItem*>(object);
    const std::shared_ptr<TIBF_Area> area = item ? item->Area() : nullptr;
    const std::shared_ptr<TIBF_File> file = area ? area->_File() : nullptr;
    if (!file)
        return false;
    schedules = file->Operating_Schedules().ToVector();
    return true;
}

// The first entry equal in all but case wins, so a stored "pump" selects "Pump". The -1 for no
// match can go straight to setCurrentIndex, where it clears the selection.
int IndexOfText(const QComboBox& box, const QString& text)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Marks the entry a value list's combo box holds only for a stored value the list does not offer.
constexpr int kStoredOnlyRole = Qt::UserRole + 1;

// Selects the entry of text in a value list's combo box. A stored value the list does not offer
// (the list changed since it was chosen) is shown as an entry of its own at the top, so that it is
// seen and can be chosen again; the next value shown in the box takes that entry away. Without
// `stored` no entry is added and a text the list lacks selects nothing.
void SelectInValueList(QComboBox& box, const QString& text, bool stored)
{
    // Runs from the end because removing an entry moves the later ones down. Removing and
    // inserting can change the current index, so callers either have not connected the box yet or
    // have its signals blocked.
    for (int i = box.count() - 1; i >= 0; --i)
        if (box.itemData(i, kStoredOnlyRole).toBool())
            box.removeItem(i);
    int index = IndexOfText(box, text);
    if (index < 0 && stored && !text.isEmpty()) {
        // With the list "Fan", "Pump" and a stored "Boiler", the box becomes "Boiler", "Fan",
        // "Pump" with entry 0 selected. The mark set on it is what the loop above looks for next
        // time.
        box.insertItem(0, text);
        box.setItemData(0, true, kStoredOnlyRole);
        index = 0;
    }
    box.setCurrentIndex(index);
}

}

// ---- Text and number editors ----

QWidget* TLayoutStrategyOneColumn::CreateTextEdit(QWidget* editorLayout, double& editorHeight,
                                                  const PropertyMappingAccessorPtr& accessor)
{
    auto* edit = new TCorvaneEdit(editorLayout);
    StyleTextEditor(edit);
    // The editor and its accessor must pass through SetupEditor before anyone asks the adapter for
    // the binding of this editor, which is why the callers fill their edits only after this
    // function returns.
    SetupEditor(edit, accessor, editorLayout, editorHeight, true);
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                      double& editorHeight)
{
    auto* edit = static_cast<TCorvaneEdit*>(CreateTextEdit(editorLayout, editorHeight, accessor));
    edit->setPlaceholderText(QStringLiteral("Enter text"));
    // Without an object the edit is laid out but stays empty and unconnected, as there is no
    // property to read or write.
    if (boInstance) {
        edit->SetStyleLookup(QStringLiteral("editstyle"));
        edit->setText(TextOf(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(edit))));
        edit->setReadOnly(false);
        edit->setEnabled(true);
        // textEdited reports typing but not setText, so the Update functions can put text into the
        // edit without it being written back to the property.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] {
            WriteFromEditor(edit, [edit](TBOEditorAdapterBinding&) { return rtti::Value(edit->text()); });
        });
        edit->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    return edit;
}

// Shared by the integer and the float editor. isFloat picks the box's number type and, when the
// user types, whether the number is stored as it is or rounded to the property's own whole-number
// kind.
QWidget* TLayoutStrategyOneColumn::CreateNumberBox(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                   double& editorHeight, bool isFloat)
{
    auto* box = new TCorvaneNumberBox(editorLayout);
    box->SetValueType(isFloat ? TNumValueType::Float : TNumValueType::Integer);
    if (isFloat)
        box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    box->SetStyleLookup(QStringLiteral("numberboxstyle"));
    // BoxNumber limits typed numbers to these bounds: a typed 5e30 in a float box would be stored
    // as 1e30.
    box->SetMin(-1e30);
    box->SetMax(1e30);
    StyleTextEditor(box);
    SetupEditor(box, accessor, editorLayout, editorHeight, true);
    if (boInstance) {
        box->SetValue(NumberOf(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(box))));
        // Listens to the nested edit and not to the box, so each keystroke is written at once
        // while SetValue, used for filling, does not count as typing.
        QObject::connect(LineEditOf(box), &QLineEdit::textEdited, box, [this, box, isFloat] {
            WriteFromEditor(box, [box, isFloat](TBOEditorAdapterBinding& binding) -> std::optional<rtti::Value> {
                const std::optional<double> number = BoxNumber(*box);
                // An empty optional means "write no new value", so a half-typed number such as "-"
                // leaves the stored one as it was.
                if (!number)
                    return std::nullopt;
                if (isFloat)
                    return rtti::Value(*number);
                // 2.6 would round to 3 before the conversion. A number too large for a 32-bit
                // property comes back as none, and the property keeps its value.
                return IntegerValueFor(binding.boProperty->RTTIProperty(), std::llround(*number));
            });
        });
        box->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    return box;
}

QWidget* TLayoutStrategyOneColumn::CreateIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                       double& editorHeight)
{
    return CreateNumberBox(accessor, editorLayout, editorHeight, false);
}

QWidget* TLayoutStrategyOneColumn::CreateDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                      double& editorHeight)
{
    return CreateNumberBox(accessor, editorLayout, editorHeight, true);
}

// Uses a plain text edit because a number box can't show "no value": NumberOf would turn it into
// 0. Here an empty edit stands for no value, both when shown and when typed.
QWidget* TLayoutStrategyOneColumn::CreateNullableIntegerEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                               double& editorHeight)
{
    auto* edit = static_cast<TCorvaneEdit*>(CreateTextEdit(editorLayout, editorHeight, accessor));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->SetFilterChar(QStringLiteral("-0123456789"));
    // Eleven characters hold the longest 32-bit number, "-2147483648".
    edit->setMaxLength(11);
    if (boInstance) {
        edit->setText(IntegerText(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(edit))));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] {
            WriteFromEditor(edit, [edit](TBOEditorAdapterBinding& binding) -> std::optional<rtti::Value> {
                const QString text = edit->text();
                // The two empty results differ: rtti::Value() is a value to be written, namely "no
                // value", while std::nullopt writes no value and leaves the stored one in place.
                if (text.isEmpty())
                    return rtti::Value();
                // A lone minus is the start of a negative number, so it is passed over without a
                // message.
                if (text == QLatin1String("-"))
                    return std::nullopt;
                qint64 number = 0;
                std::optional<rtti::Value> value;
                if (ParseInteger(text, number))
                    value = IntegerValueFor(binding.boProperty->RTTIProperty(), number);
                // Reached with an empty value in two cases: the text is no integer, such as "1-2",
                // or it does not fit the property, such as 3000000000 in 32 bits. The typed text
                // stays in the edit for the user to correct.
                if (!value)
                    MessageService().ShowMessage(text + QStringLiteral(" is not a valid integer number"));
                return value;
            });
        });
        edit->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateNullableDoubleEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                              double& editorHeight)
{
    auto* edit = static_cast<TCorvaneEdit*>(CreateTextEdit(editorLayout, editorHeight, accessor));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->SetFilterChar(QStringLiteral("-0123456789."));
    if (boInstance) {
        edit->setText(FloatText(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(edit))));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] {
            WriteFromEditor(edit, [edit](TBOEditorAdapterBinding&) -> std::optional<rtti::Value> {
                const QString text = edit->text();
                // As in the integer edit, clearing the text writes "no value", and a lone minus
                // below waits for more typing.
                if (text.isEmpty())
                    return rtti::Value();
                if (text == QLatin1String("-"))
                    return std::nullopt;
                double number = 0;
                // The parsed number is stored as a double with no range test; a text such as
                // "1.2.3" ends in the message instead.
                if (numfmt::ParseDouble(text, number))
                    return rtti::Value(number);
                MessageService().ShowMessage(text + QStringLiteral(" is not a valid floating point number"));
                return std::nullopt;
            });
        });
        edit->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateNullableStringEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                              double& editorHeight)
{
    auto* edit = static_cast<TCorvaneEdit*>(CreateTextEdit(editorLayout, editorHeight, accessor));
    edit->setPlaceholderText(QStringLiteral("Enter text"));
    // Look and enabled state are set even without an object, unlike in CreateStringEditor; only
    // the filling and the connections depend on one.
    edit->SetStyleLookup(QStringLiteral("editstyle"));
    edit->setReadOnly(false);
    edit->setEnabled(true);
    if (boInstance) {
        edit->setText(TextOf(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(edit))));
        // An emptied edit stores an empty text, not "no value".
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] {
            WriteFromEditor(edit, [edit](TBOEditorAdapterBinding&) { return rtti::Value(edit->text()); });
        });
        edit->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    return edit;
}

void TLayoutStrategyOneColumn::UpdateStringEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    // When the property can't be read, the editor keeps what it shows. The other Update functions
    // that read a property follow the same rule.
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    // No signal blocker is needed, since setText does not emit textEdited and that is the signal
    // the write-back is connected to. An editor of another class is passed over.
    if (auto* edit = qobject_cast<TCorvaneEdit*>(binding->editor))
        edit->setText(TextOf(value));
}

void TLayoutStrategyOneColumn::UpdateNullableStringEditor(TBOEditorAdapterBinding* binding)
{
    // Needs no case of its own, because TextOf already shows no value as an empty text.
    UpdateStringEditor(binding);
}

void TLayoutStrategyOneColumn::UpdateIntegerEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    if (auto* box = qobject_cast<TCorvaneNumberBox*>(binding->editor)) {
        const QSignalBlocker blocker(box);
        // A missing value shows as 0 here, whereas the nullable editors below show an empty text.
        box->SetValue(NumberOf(value));
    }
}

void TLayoutStrategyOneColumn::UpdateDoubleEditor(TBOEditorAdapterBinding* binding)
{
    // The box takes a double for both number types, so one function refreshes both.
    UpdateIntegerEditor(binding);
}

void TLayoutStrategyOneColumn::UpdateNullableIntegerEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    if (auto* edit = qobject_cast<TCorvaneEdit*>(binding->editor))
        edit->setText(IntegerText(value));
}

void TLayoutStrategyOneColumn::UpdateNullableDoubleEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    if (auto* edit = qobject_cast<TCorvaneEdit*>(binding->editor))
        edit->setText(FloatText(value));
}

// ---- Check boxes ----

QWidget* TLayoutStrategyOneColumn::CreateBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                       double& editorHeight)
{
    auto* box = new QCheckBox(editorLayout);
    box->resize(80, 30);
    SetupEditor(box, accessor, editorLayout, editorHeight, false);
    // The margins are read back after SetupEditor so that only top and bottom change and the sides
    // keep what they had.
    TBounds margins = MarginsOf(box);
    margins.setTop(10);
    margins.setBottom(10);
    SetMargins(box, margins);
    // The tick is set before the connection is made because toggled also fires for setChecked;
    // connected earlier, showing the stored value would count as a change by the user.
    box->setChecked(IsTrue(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(box))));
    box->setEnabled(true);
    QObject::connect(box, &QCheckBox::toggled, box, [this, box] {
        WriteFromEditor(box, [box](TBOEditorAdapterBinding&) { return rtti::Value(box->isChecked()); });
    });
    return box;
}

QWidget* TLayoutStrategyOneColumn::CreateNullableBooleanEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                               double& editorHeight)
{
    // A present value equal to the box: ticking never leaves "no value".
    return CreateBooleanEditor(accessor, editorLayout, editorHeight);
}

void TLayoutStrategyOneColumn::UpdateBooleanEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    if (auto* box = qobject_cast<QCheckBox*>(binding->editor)) {
        // Needed because setChecked emits toggled, which would send the refreshed value back
        // through WriteFromEditor.
        const QSignalBlocker blocker(box);
        box->setChecked(IsTrue(value));
    }
}

void TLayoutStrategyOneColumn::UpdateNullableBooleanEditor(TBOEditorAdapterBinding* binding)
{
    UpdateBooleanEditor(binding);
}

// ---- Dates ----

QWidget* TLayoutStrategyOneColumn::CreateDateEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                    double& editorHeight)
{
    auto* edit = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Date, QStringLiteral("M/d/yyyy"), editorLayout);
    edit->setFixedHeight(28);
    SetupEditor(edit, accessor, editorLayout, editorHeight, true);
    const rtti::Value current = boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(edit));
    // Without a stored date the edit keeps the day it was created with, which is why RefillEditors
    // refuses to reuse date editors.
    if (const auto* value = std::get_if<TDateTime>(&current))
        edit->SetDayOf(*value);
    edit->setEnabled(true);
    QObject::connect(edit, &TTypedDateTimeEdit::Edited, edit, [this, edit] { OnDateEditorChange(edit); });
    return edit;
}

void TLayoutStrategyOneColumn::OnDateEditorChange(QObject* editor)
{
    auto* edit = static_cast<TTypedDateTimeEdit*>(editor);
    WriteFromEditor(edit, [this, edit](TBOEditorAdapterBinding& binding) -> std::optional<rtti::Value> {
        rtti::Value current;
        // The stored value is read before the edit is judged, since it serves both to restore a
        // refused text and to compare with the picked day.
        if (!boEditorAdapter->GetBOProperty(&binding, current))
            return std::nullopt;
        if (!edit->IsReadable()) {
            // Refused (emptied: nothing to say), and the stored date shows again.
            if (!edit->IsEmpty())
                MessageService().ShowMessage(edit->UnreadableMessage());
            // If no date is stored there is nothing to restore, and the unreadable text stays in
            // the edit.
            if (const auto* value = std::get_if<TDateTime>(&current))
                edit->SetDayOf(*value);
            return std::nullopt;
        }
        // Midnight of the picked day as a day count. A stored value one second past that midnight
        // lies within two seconds and is kept; a value at noon of the same day is half a day off,
        // so picking that day replaces it with the one-second form.
        const double shown = TDateTime::FromQDateTime(QDateTime(edit->date(), QTime(0, 0))).days;
        const auto* value = std::get_if<TDateTime>(&current);
        // The day picked again (or already stored one second after its midnight) is not rewritten.
        if (value && std::abs(value->days - shown) <= kTwoSeconds)
            return std::nullopt;
        return rtti::Value(TDateTime{shown + kOneSecond});
    });
}

void TLayoutStrategyOneColumn::UpdateDateEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    auto* edit = qobject_cast<TTypedDateTimeEdit*>(binding->editor);
    const auto* date = std::get_if<TDateTime>(&value);
    // No value leaves the shown day as it is. The blocker keeps the edit from reporting the
    // refreshed day as the user's.
    if (edit && date) {
        const QSignalBlocker blocker(edit);
        edit->SetDayOf(*date);
    }
}

// ---- Combo box without a data type of its own ----

QWidget* TLayoutStrategyOneColumn::CreateComboBoxEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                        double& editorHeight)
{
    auto* box = new QComboBox(editorLayout);
    SetupEditor(box, accessor, editorLayout, editorHeight, true);
    box->setCurrentIndex(IndexOfText(*box, TextOf(boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(box)))));
    box->setEnabled(true);
    // Connected after the stored text is selected, because currentIndexChanged fires for
    // selections made in code as well as for the user's.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, box] {
        WriteFromEditor(box, [box](TBOEditorAdapterBinding&) -> std::optional<rtti::Value> {
            // A cleared selection is not a choice, so the stored text stays.
            if (box->currentIndex() < 0)
                return std::nullopt;
            return rtti::Value(box->currentText());
        });
    });
    return box;
}

void TLayoutStrategyOneColumn::UpdateComboBoxEditor(TBOEditorAdapterBinding* binding)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    // A TComboEdit is also a QComboBox but can hold a text outside its list, which selecting by
    // index would lose; UpdateValueListEditor handles that kind.
    if (auto* box = qobject_cast<QComboBox*>(binding->editor); box && !qobject_cast<TComboEdit*>(box)) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(IndexOfText(*box, TextOf(value)));
    }
}

// ---- Value lists ----

QWidget* TLayoutStrategyOneColumn::CreateValueListEditor(ValueListRow row, const PropertyMappingAccessorPtr& accessor,
                                                         QWidget* editorLayout, double& editorHeight)
{
    if (!boInstance)
        return nullptr;
    // Read through the accessor and not the adapter, since the editor that a binding is looked up
    // by does not exist yet.
    const rtti::Value stored = accessor->GetValue(*boInstance);
    const QString current = ValueListText(row, stored);
    bool isManualEntries = false;
    QStringList list = accessor->GetValueListStrings(FOApplication().CurrentProgram().get(), isManualEntries);
    // The order is by text even for numbers, so "10" comes before "9". Positions in the box
    // therefore say nothing about the order the list came in, and entries are looked up by text.
    list.sort(Qt::CaseInsensitive);

    // Free typing with nothing to choose from needs no drop-down, so the row gets the plain editor
    // of its type. Each case returns. An empty list without free typing still becomes a combo box.
    if (isManualEntries && list.isEmpty()) {
        switch (row) {
        case ValueListRow::String: return CreateStringEditor(accessor, editorLayout, editorHeight);
        case ValueListRow::Integer: return CreateIntegerEditor(accessor, editorLayout, editorHeight);
        case ValueListRow::Double: return CreateDoubleEditor(accessor, editorLayout, editorHeight);
        case ValueListRow::NullableInteger: return CreateNullableIntegerEditor(accessor, editorLayout, editorHeight);
        case ValueListRow::NullableDouble: return CreateNullableDoubleEditor(accessor, editorLayout, editorHeight);
        case ValueListRow::NullableString: return CreateNullableStringEditor(accessor, editorLayout, editorHeight);
        }
    }

    QComboBox* box = nullptr;
    if (isManualEntries) {
        auto* edit = new TComboEdit(editorLayout);
        switch (row) {
        case ValueListRow::Integer:
        case ValueListRow::NullableInteger:
            edit->SetFilterChar(QStringLiteral("0123456789-+"));
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case ValueListRow::Double:
        case ValueListRow::NullableDouble:
            // Numbers are written with "." whatever the locale; "," is kept as the list allows it.
            edit->SetFilterChar(QStringLiteral("0123456789.,-+"));
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        default:
            break;
        }
        SetupEditor(edit, accessor, editorLayout, editorHeight, true);
        edit->addItems(list);
        // Two steps are needed: the index marks a matching entry, and SetText then shows the
        // stored text even when the list lacks it. Both come before the connection, as either can
        // change the edited text.
        edit->setCurrentIndex(IndexOfText(*edit, current));
        edit->SetText(current);
        QObject::connect(edit, &QComboBox::editTextChanged, edit, [this, edit, row] { OnValueListChange(edit, row); });
        box = edit;
    } else {
        box = new QComboBox(editorLayout);
        SetupEditor(box, accessor, editorLayout, editorHeight, true);
        box->addItems(list);
        // A plain number without a value reads "0" in `current`. Testing the stored value itself
        // keeps that "0" from being added as if it had been stored.
        SelectInValueList(*box, current, !IsNull(stored));
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, box, row] { OnValueListChange(box, row); });
    }
    box->setEnabled(true);
    return box;
}

QString TLayoutStrategyOneColumn::ValueListText(ValueListRow row, const rtti::Value& value)
{
    switch (row) {
    case ValueListRow::String:
    case ValueListRow::NullableString: return TextOf(value);
    // The non-nullable number rows show no value as "0" and the nullable ones as an empty text;
    // OnValueListChange makes the same distinction when reading back.
    case ValueListRow::Integer: return IsNull(value) ? QStringLiteral("0") : IntegerText(value);
    case ValueListRow::NullableInteger: return IntegerText(value);
    case ValueListRow::Double: return IsNull(value) ? QStringLiteral("0") : FloatText(value);
    case ValueListRow::NullableDouble: return FloatText(value);
    }
    return QString();
}

QString TLayoutStrategyOneColumn::ShownText(const TAreaItemPropertyMappingAccessor& accessor, const rtti::Value& value)
{
    // Lets RefillEditors show a value as the matching Create function would. A data type without a
    // row is treated as text, so a number held under such a type shows as empty.
    const std::optional<ValueListRow> row = ValueListRowOf(accessor);
    return row ? ValueListText(*row, value) : TextOf(value);
}

std::optional<TLayoutStrategyOneColumn::ValueListRow> TLayoutStrategyOneColumn::ValueListRowOf(const TAreaItemPropertyMappingAccessor& accessor)
{
    // The type name is lowered first, so the names compared below must be written in lower case to
    // match at all.
    const QString type = accessor.DataType().toLower();
    if (type == QLatin1String("string"))
        return ValueListRow::String;
    if (type == QLatin1String("integer"))
        return ValueListRow::Integer;
    if (type == QLatin1String("double"))
        return ValueListRow::Double;
    if (type == QLatin1String("nullable<system.integer>"))
        return ValueListRow::NullableInteger;
    if (type == QLatin1String("nullable<system.double>"))
        return ValueListRow::NullableDouble;
    if (type == QLatin1String("nullable<system.string>"))
        return ValueListRow::NullableString;
    return std::nullopt;
}

void TLayoutStrategyOneColumn::OnValueListChange(QObject* editor, ValueListRow row)
{
    auto* box = static_cast<QComboBox*>(editor);
    WriteFromEditor(box, [box, row](TBOEditorAdapterBinding& binding) -> std::optional<rtti::Value> {
        QString text;
        // An editable box is read by its text, which may match no entry. A plain one is read by
        // its selection, and with none selected nothing is written.
        if (auto* edit = qobject_cast<TComboEdit*>(box))
            text = edit->Text();
        else if (box->currentIndex() >= 0)
            text = box->currentText();
        else
            return std::nullopt;
        double number = 0;
        qint64 whole = 0;
        switch (row) {
        case ValueListRow::String:
        case ValueListRow::NullableString:
            return rtti::Value(text);
        // A number the property cannot hold is no integer of it either: 0, or no value.
        case ValueListRow::Integer: {
            const rtti::MemberInfo& property = binding.boProperty->RTTIProperty();
            std::optional<rtti::Value> value;
            if (ParseInteger(text, whole))
                value = IntegerValueFor(property, whole);
            // Zero fits every integer kind, so this always yields a value. For a 32-bit property
            // both "abc" and "3000000000" end up as 0.
            return value ? value : IntegerValueFor(property, 0);
        }
        case ValueListRow::NullableInteger:
            // Unlike the plain nullable edit, this row shows no message: a text that is no
            // integer, including a lone "-", stores "no value" until more is typed.
            if (!ParseInteger(text, whole))
                return rtti::Value();
            return IntegerValueFor(binding.boProperty->RTTIProperty(), whole).value_or(rtti::Value());
        case ValueListRow::Double:
            // An emptied or unreadable text is stored as 0, where the nullable row below stores no
            // value.
            return rtti::Value(numfmt::ParseDouble(text, number) ? number : 0.0);
        case ValueListRow::NullableDouble:
            return numfmt::ParseDouble(text, number) ? rtti::Value(number) : rtti::Value();
        }
        return std::nullopt;
    });
}

// Refreshes both kinds of value list box. The `nullable` flag matters just for a missing value: it
// decides between an empty display and "0".
void TLayoutStrategyOneColumn::UpdateValueListEditor(TBOEditorAdapterBinding* binding, bool nullable)
{
    rtti::Value value;
    if (!boEditorAdapter->GetBOProperty(binding, value))
        return;
    QString text;
    // The text follows the kind the value actually holds, not the row the editor was made for.
    if (std::holds_alternative<QString>(value))
        text = TextOf(value);
    else if (std::holds_alternative<double>(value))
        text = FloatText(value);
    else if (!IsNull(value))
        text = IntegerText(value);
    else if (!nullable)
        text = QStringLiteral("0");
    // This test has to come first, because a TComboEdit would pass the QComboBox cast as well and
    // then lose a text its list does not offer.
    if (auto* edit = qobject_cast<TComboEdit*>(binding->editor)) {
        const QSignalBlocker blocker(edit);
        edit->SetText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(binding->editor)) {
        const QSignalBlocker blocker(box);
        SelectInValueList(*box, text, !IsNull(value));
        // The empty text of a missing value could match an empty entry of the list; clearing the
        // selection makes "no value" look the same whether or not there is one.
        if (IsNull(value) && nullable)
            box->setCurrentIndex(-1);
    }
}

QWidget* TLayoutStrategyOneColumn::CreateStringValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                               double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::String, accessor, editorLayout, editorHeight);
}

QWidget* TLayoutStrategyOneColumn::CreateIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                                double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::Integer, accessor, editorLayout, editorHeight);
}

QWidget* TLayoutStrategyOneColumn::CreateDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                                               double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::Double, accessor, editorLayout, editorHeight);
}

QWidget* TLayoutStrategyOneColumn::CreateNullableIntegerValueListEditor(const PropertyMappingAccessorPtr& accessor,
                                                                        QWidget* editorLayout, double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::NullableInteger, accessor, editorLayout, editorHeight);
}

QWidget* TLayoutStrategyOneColumn::CreateNullableDoubleValueListEditor(const PropertyMappingAccessorPtr& accessor,
                                                                       QWidget* editorLayout, double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::NullableDouble, accessor, editorLayout, editorHeight);
}

QWidget* TLayoutStrategyOneColumn::CreateNullableStringValueListEditor(const PropertyMappingAccessorPtr& accessor,
                                                                       QWidget* editorLayout, double& editorHeight)
{
    return CreateValueListEditor(ValueListRow::NullableString, accessor, editorLayout, editorHeight);
}

void TLayoutStrategyOneColumn::UpdateStringValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, false);
}

void TLayoutStrategyOneColumn::UpdateIntegerValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, false);
}

void TLayoutStrategyOneColumn::UpdateDoubleValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, false);
}

void TLayoutStrategyOneColumn::UpdateNullableIntegerValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, true);
}

void TLayoutStrategyOneColumn::UpdateNullableDoubleValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, true);
}

void TLayoutStrategyOneColumn::UpdateNullableStringValueListEditor(TBOEditorAdapterBinding* binding)
{
    UpdateValueListEditor(binding, true);
}

// ---- Operating schedules ----

QWidget* TLayoutStrategyOneColumn::CreateOperatingScheduleEditor(const PropertyMappingAccessorPtr& accessor,
                                                                 QWidget* editorLayout, double& editorHeight)
{
    auto* editor = new TOperatingScheduleEditor(editorLayout);
    StyleTextEditor(editor->numberEdit);
    editor->comboBox->setFixedHeight(28);
    // Two fields of 28 with 10 between them, 66 in all.
    editor->setFixedHeight(28 + 10 + 28);
    SetupEditor(editor, accessor, editorLayout, editorHeight, true);
    if (boInstance) {
        // Filled before the combo box is connected below, since the filling also selects a
        // schedule and would otherwise count as the user's choice.
        FillScheduleEditor(*editor, boEditorAdapter->GetBOProperty(boEditorAdapter->FindByEditor(editor)));
        QObject::connect(editor->numberEdit, &QLineEdit::textEdited, editor->numberEdit,
                         [this, edit = editor->numberEdit] { OnScheduleHoursChange(edit); });
        editor->numberEdit->OnEnterPressed = [this](QObject* sender) { OnEditorEnterPressed(sender); };
    }
    // Connected even without an object: the handler then finds no schedules and writes no hours.
    QObject::connect(editor->comboBox, &QComboBox::currentIndexChanged, editor->comboBox,
                     [this, box = editor->comboBox] { OnScheduleChoiceChange(box); });
    return editor;
}

void TLayoutStrategyOneColumn::FillScheduleEditor(TOperatingScheduleEditor& editor, const rtti::Value& value)
{
    editor.numberEdit->setText(FloatText(value));
    TOperatingSchedules schedules;
    // A refilled editor must not keep the choices of the item it showed before.
    {
        const QSignalBlocker quiet(editor.comboBox);
        editor.comboBox->clear();
    }
    // An object that is no area item, or whose area has no file, leaves the combo box empty and
    // only the hours shown.
    if (SchedulesOf(boInstance, schedules)) {
        TComboBoxScheduleChoices choices(*editor.comboBox);
        // No value and 0 hours are kept apart here, because NumberOf alone would turn both into 0.
        const NDouble hours = IsNull(value) ? NDouble() : NDouble(NumberOf(value));
        // The blocker above has already ended, so the selection made in this call can emit
        // signals. The callers see to that: CreateOperatingScheduleEditor connects the box later,
        // and RefillEditors blocks it.
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(choices, nullptr, schedules, hours, true);
    }
}

void TLayoutStrategyOneColumn::OnScheduleChoiceChange(QObject* comboBox)
{
    auto* box = static_cast<QComboBox*>(comboBox);
    // The handler gets the combo box alone; the binding belongs to the whole schedule editor,
    // which must be its direct parent.
    auto* editor = qobject_cast<TOperatingScheduleEditor*>(box->parentWidget());
    RunGuarded([&] {
        TBOEditorAdapterBinding* binding = boEditorAdapter->FindByEditor(editor);
        TOperatingSchedules schedules;
        if (editor && binding && SchedulesOf(binding->boInstance, schedules)) {
            const QString chosen = box->currentIndex() >= 0 ? box->currentText() : QString();
            for (const auto& schedule : schedules) {
                // The first schedule with the chosen name and with hours decides. A choice that
                // matches none, or one without hours, writes nothing and leaves the number edit
                // alone.
                if (schedule->Name() != chosen || !schedule->HoursPerYear().HasValue())
                    continue;
                const double hours = schedule->HoursPerYear().Value();
                boEditorAdapter->SetBOProperty(binding, rtti::Value(hours));
                // setText does not emit textEdited, so OnScheduleHoursChange is not called and the
                // choice does not run in a circle.
                editor->numberEdit->setText(numfmt::FormatGeneral(hours));
                break;
            }
        }
        // Done even when no schedule matched, so the change marks and the group status are brought
        // up to date after every choice.
        boEditorAdapter->UpdateChangedEditors();
        UpdateGroupStatus();
    });
}

void TLayoutStrategyOneColumn::OnScheduleHoursChange(QObject* numberEdit)
{
    auto* edit = static_cast<TCorvaneEdit*>(numberEdit);
    auto* editor = qobject_cast<TOperatingScheduleEditor*>(edit->parentWidget());
    RunGuarded([&] {
        TBOEditorAdapterBinding* binding = boEditorAdapter->FindByEditor(editor);
        // When the text yields no hours, "no value" is stored without a message, unlike in the
        // nullable double edit.
        const NDouble hours = StrToNullableFloat(edit->text());
        if (binding)
            boEditorAdapter->SetBOProperty(binding, hours.HasValue() ? rtti::Value(hours.Value()) : rtti::Value());
        if (editor) {
            TOperatingSchedules schedules;
            // The hours name their schedule only through the item's file; without one the choice
            // falls back to the manual entry.
            const bool isItemOfFile = binding && SchedulesOf(binding->boInstance, schedules);
            const QString name = isItemOfFile ? TOperatingScheduleUXHelper::GetNameFromHoursPerYear(hours, schedules)
                                              : TOperatingScheduleUXHelper::kManualEntry;
            // Without the blocker the new selection would call OnScheduleChoiceChange, which
            // rewrites the hours text and would turn "3000." into "3000" while the user is still
            // typing.
            const QSignalBlocker blocker(editor->comboBox);
            editor->comboBox->setCurrentIndex(editor->comboBox->findText(name, Qt::MatchExactly));
        }
        boEditorAdapter->UpdateChangedEditors();
        UpdateGroupStatus();
    });
}

// A refresh leaves this editor as it is: its two handlers each set the other half themselves, and
// RefillEditors fills it for another object.
void TLayoutStrategyOneColumn::UpdateOperatingScheduleEditor(TBOEditorAdapterBinding*)
{
}

// ---- Another object in the same editors ----

bool TLayoutStrategyOneColumn::RefillEditors(TBOBaseObject* object)
{
    const auto& bindings = boEditorAdapter->Bindings();
    // A date editor made for no date shows its own; only one made anew shows that.
    const auto refillable = [](const auto& binding) {
        // The date edit is ruled out by name before the accepted classes are tried, and a binding
        // without a property can't be refilled either.
        return binding->boProperty && !qobject_cast<TTypedDateTimeEdit*>(binding->editor)
               && (qobject_cast<TOperatingScheduleEditor*>(binding->editor) || qobject_cast<QComboBox*>(binding->editor)
                   || qobject_cast<TCorvaneEdit*>(binding->editor) || qobject_cast<TCorvaneNumberBox*>(binding->editor)
                   || qobject_cast<QCheckBox*>(binding->editor));
    };
    // Every binding is tested before anything changes, so false means the old object is still
    // fully in place and the editors have to be made anew. With no bindings at all the test passes
    // and just the object is exchanged.
    if (!object || !std::all_of(bindings.begin(), bindings.end(), refillable))
        return false;
    // Set before the loop because FillScheduleEditor takes the schedules from boInstance; set
    // later, it would offer those of the previous object's file.
    boInstance = object;
    TValidation validation;
    for (const auto& binding : bindings) {
        // The binding must point to the new object before its property is read below. Clearing
        // isChanged keeps the previous object's change mark from carrying over.
        binding->boInstance = object;
        binding->isChanged = false;
        const TAreaItemPropertyMappingAccessor& accessor = *binding->boProperty;
        const rtti::Value value = boEditorAdapter->GetBOProperty(binding.get());
        // Each editor as its Create... function fills it, its signals quiet as they are before it connects them.
        const QSignalBlocker blocker(binding->editor);
        if (auto* schedule = qobject_cast<TOperatingScheduleEditor*>(binding->editor)) {
            // Blocking the editor does not silence its children, and it is the combo box inside
            // that calls OnScheduleChoiceChange.
            const QSignalBlocker quietChoice(schedule->comboBox);
            FillScheduleEditor(*schedule, value);
        } else if (auto* box = qobject_cast<QComboBox*>(binding->editor)) {
            const QString current = ShownText(accessor, value);
            // The editable box is singled out first for the same reason as in
            // UpdateValueListEditor, and is filled with index and then text as when it was
            // created.
            if (auto* edit = qobject_cast<TComboEdit*>(box)) {
                edit->setCurrentIndex(IndexOfText(*box, current));
                edit->SetText(current);
            } else {
                // An entry of its own for an unlisted value is allowed just for value lists; the
                // plain combo box shows no selection instead, as CreateComboBoxEditor does.
                SelectInValueList(*box, current, accessor.HasValueList() && !IsNull(value));
            }
        } else if (auto* edit = qobject_cast<TCorvaneEdit*>(binding->editor)) {
            // This class serves strings and nullable numbers alike, so the text has to be chosen
            // by the property's data type.
            edit->setText(ShownText(accessor, value));
        } else if (auto* number = qobject_cast<TCorvaneNumberBox*>(binding->editor)) {
            number->SetValue(NumberOf(value));
        } else if (auto* check = qobject_cast<QCheckBox*>(binding->editor)) {
            check->setChecked(IsTrue(value));
        }
        std::vector<TValidationResultObject> results;
        // Each line is validated again for the new object, so that its status does not still
        // describe the previous one.
        const bool valid = validation.IsValidProperty(object, binding->boProperty.get(), results, isForRecommendedItem);
        ApplyLineStatus(binding->editor, binding->boProperty, valid, accessor.IsReadOnly());
    }
    return true;
}
