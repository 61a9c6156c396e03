/*
 * Creates the inventory dialogs' controls with a common look and object names, and lays them out
 * in a two-column form. A dialog first calls Form on its content widget and then AddRow for each
 * field, since AddRow takes the label's parent from the form. Qt parents own the widgets, so
 * callers delete none of them.
 */
#include "screens/inventory/RowDialogParts.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace RowDialogParts {

namespace {
// Returns the widget in its own type, so creation and styling fit in one expression.
template <class W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    QFont font = widget->font();
    font.setPixelSize(kFontSize);
    widget->setFont(font);
    return widget;
}
}

QLabel* Label(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setMinimumHeight(kRowHeight - 10);
    return label;
}

QLineEdit* Edit(const QString& name, QWidget* parent, const QString& accepted)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMinimumHeight(kRowHeight - 10);
    if (!accepted.isEmpty()) {
        // Escaping makes each accepted character literal inside the brackets: "-" allows a minus
        // sign and does not form a range. The star also lets the edit be empty.
        const QString pattern = QStringLiteral("[%1]*").arg(QRegularExpression::escape(accepted));
        // The edit is the validator's parent and frees it.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    }
    return edit;
}

QComboBox* Combo(const QString& name, QWidget* parent)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setFixedHeight(kRowHeight - 10);
    return box;
}

TCorvaneButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setMinimumSize(64, 43);
    button->SetBackgroundColor(0xFFD3D3D3);
    button->SetShowBorder(true);
    button->SetShowFill(true);
    return button;
}

void AddRow(QFormLayout& form, const QString& labelName, const QString& label, QWidget* field)
{
    QLabel* caption = Label(labelName, label, form.parentWidget());
    // With the width fixed, a long caption wraps and grows in height, so the fields stay aligned.
    caption->setFixedWidth(kLabelWidth);
    caption->setWordWrap(true);
    form.addRow(caption, field);
}

QFormLayout* Form(QWidget* content)
{
    auto* form = new QFormLayout(content);
    form->setContentsMargins(10, 5, 10, 5);
    form->setVerticalSpacing(8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

std::optional<double> ReadNumber(const QString& text)
{
    // An empty optional keeps unreadable text apart from a typed 0.
    double value = 0;
    if (!numfmt::ParseDouble(text, value))
        return std::nullopt;
    return value;
}

TOperatingSchedules FileSchedules()
{
    const auto& file = FOApplication().CurrentFile();
    return file ? file->Operating_Schedules().ToVector() : TOperatingSchedules{};
}

}
