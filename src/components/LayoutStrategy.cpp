/*
 * Builds the editor lines of a property panel and keeps editors, business object and validation
 * marks in step. GenerateControls makes a line per property, CreateEditorForProperty picks the
 * kind of editor, and SetupEditor places it and binds it to object and group in the shared
 * adapter. An edit comes back through WriteFromEditor, which stores the value by that binding and
 * then runs UpdateGroupStatus to renew the marks and refresh recomputed properties. boInstance and
 * currentGroup must be current before an editor is registered, because the binding copies them.
 */
#include "components/LayoutStrategy.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/EditorGeometry.h"
#include "components/StyleBook.h"
#include "components/UCorvaneExpander.h"
#include "components/ValidationEngine.h"
#include "model/Entities.h"
#include "proposal/ExpressionEngine.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <map>
#include <stdexcept>

std::runtime_error LayoutFailure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

namespace {

constexpr double kNameWidth = 150;

}

// ---- TLayoutStrategyBase: the two dispatchers ----

TLayoutStrategyBase::~TLayoutStrategyBase() = default;

QWidget* TLayoutStrategyBase::CreateEditorForProperty(const PropertyMappingAccessorPtr& accessor, TBOBaseObject* object,
                                                      QWidget* editorLayout, double& editorHeight)
{
    // Set before an editor is made, since RegisterEditor puts boInstance into the binding.
    boInstance = object;
    const QString& name = accessor->Name();
    // These two names win over the data type, so they get the schedule editor whatever type or
    // value list the accessor reports.
    if (name == QLatin1String("Default_Operating_Schedule") || name == QLatin1String("Operating_Schedule"))
        return CreateOperatingScheduleEditor(accessor, editorLayout, editorHeight);
    // Types are compared in lower case, so a literal added below must be written in lower case to
    // match.
    const QString type = accessor->DataType().toLower();
    // A property with a value list is settled inside this block: a boolean or date with a list
    // throws instead of falling through to the plain editors.
    if (accessor->HasValueList()) {
        if (type == QLatin1String("string"))
            return CreateStringValueListEditor(accessor, editorLayout, editorHeight);
        if (type == QLatin1String("integer"))
            return CreateIntegerValueListEditor(accessor, editorLayout, editorHeight);
        if (type == QLatin1String("double"))
            return CreateDoubleValueListEditor(accessor, editorLayout, editorHeight);
        if (type == QLatin1String("nullable<system.integer>"))
            return CreateNullableIntegerValueListEditor(accessor, editorLayout, editorHeight);
        if (type == QLatin1String("nullable<system.double>"))
            return CreateNullableDoubleValueListEditor(accessor, editorLayout, editorHeight);
        if (type == QLatin1String("nullable<system.string>"))
            return CreateNullableStringValueListEditor(accessor, editorLayout, editorHeight);
        throw LayoutFailure(QStringLiteral("Unsupported value list property type: ") + name);
    }
    if (type == QLatin1String("string"))
        return CreateStringEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("integer"))
        return CreateIntegerEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("double"))
        return CreateDoubleEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("boolean"))
        return CreateBooleanEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("date"))
        return CreateDateEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("operatingschedule"))
        return CreateOperatingScheduleEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("nullable<system.integer>"))
        return CreateNullableIntegerEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("nullable<system.double>"))
        return CreateNullableDoubleEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("nullable<system.boolean>"))
        return CreateNullableBooleanEditor(accessor, editorLayout, editorHeight);
    if (type == QLatin1String("nullable<system.string>"))
        return CreateNullableStringEditor(accessor, editorLayout, editorHeight);
    throw LayoutFailure(QStringLiteral("Unkown property type: ") + name);
}

void TLayoutStrategyBase::UpdateEditorFromProperty(TBOEditorAdapterBinding* binding)
{
    // A missing binding or property is quietly skipped, while an unknown type throws at the end.
    if (!binding || !binding->boProperty)
        return;
    const TAreaItemPropertyMappingAccessor& accessor = *binding->boProperty;
    const QString& name = accessor.Name();
    // The tests follow the same order as in CreateEditorForProperty. A type added there needs its
    // branch here too, or its editor can be created but throws when it is refreshed.
    if (name == QLatin1String("Default_Operating_Schedule") || name == QLatin1String("Operating_Schedule"))
        return UpdateOperatingScheduleEditor(binding);
    const QString type = accessor.DataType().toLower();
    if (accessor.HasValueList()) {
        if (type == QLatin1String("string"))
            return UpdateStringValueListEditor(binding);
        if (type == QLatin1String("integer"))
            return UpdateIntegerValueListEditor(binding);
        if (type == QLatin1String("double"))
            return UpdateDoubleValueListEditor(binding);
        if (type == QLatin1String("nullable<system.integer>"))
            return UpdateNullableIntegerValueListEditor(binding);
        if (type == QLatin1String("nullable<system.double>"))
            return UpdateNullableDoubleValueListEditor(binding);
        if (type == QLatin1String("nullable<system.string>"))
            return UpdateNullableStringValueListEditor(binding);
        throw LayoutFailure(QStringLiteral("Unsupported value list property type: ") + name);
    }
    if (type == QLatin1String("string"))
        return UpdateStringEditor(binding);
    if (type == QLatin1String("integer"))
        return UpdateIntegerEditor(binding);
    if (type == QLatin1String("double"))
        return UpdateDoubleEditor(binding);
    if (type == QLatin1String("boolean"))
        return UpdateBooleanEditor(binding);
    if (type == QLatin1String("date"))
        return UpdateDateEditor(binding);
    if (type == QLatin1String("operatingschedule"))
        return UpdateOperatingScheduleEditor(binding);
    if (type == QLatin1String("nullable<system.integer>"))
        return UpdateNullableIntegerEditor(binding);
    if (type == QLatin1String("nullable<system.double>"))
        return UpdateNullableDoubleEditor(binding);
    if (type == QLatin1String("nullable<system.boolean>"))
        return UpdateNullableBooleanEditor(binding);
    if (type == QLatin1String("nullable<system.string>"))
        return UpdateNullableStringEditor(binding);
    throw LayoutFailure(QStringLiteral("Unkown property type: ") + name);
}

// ---- TLayoutStrategyOneColumn: groups and lines ----

TLayoutStrategyOneColumn::TLayoutStrategyOneColumn()
{
    boEditorAdapter = std::make_unique<TDetailViewBOEditorAdapter>();
    // OnBOChanged is read when the adapter reports a change, not now, so a handler set or replaced
    // after construction is still reached.
    boEditorAdapter->OnBOChanged = [this](TBOBaseObject* sender) {
        if (OnBOChanged)
            OnBOChanged(sender);
    };
}

QWidget* TLayoutStrategyOneColumn::GenerateDisplayGroup(const QString& groupname, const QString&, QWidget* parentLayout)
{
    auto* group = new TCorvaneExpander(parentLayout);
    SetMargins(group, TBounds(20, 10, 10, 10));
    SetAlign(group, EditorAlign::Top);
    group->SetText(groupname);
    group->SetShowValidation(false);
    QPalette palette = group->palette();
    palette.setColor(QPalette::WindowText, ToColor(0xFFA9A9A9));
    group->setPalette(palette);
    KeepArranged(group->Content());
    group->show();
    return group;
}

void TLayoutStrategyOneColumn::GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& editorLayout)
{
    lineLayout = new QWidget(GroupContent(parentLayout));
    // The width is set before the children are arranged below, because PlaceEditor later takes a
    // stretched editor's width from the editor area.
    lineLayout->resize(GroupContent(parentLayout)->width(), lineLayout->height());
    SetAlign(lineLayout, EditorAlign::Top);
    KeepArranged(lineLayout);

    editorLayout = new QWidget(lineLayout);
    SetAlign(editorLayout, EditorAlign::Client);
    // Tag 1 marks the editor area. LineOfLayoutEditor and ApplyLineStatus climb from an editor to
    // this tag, so without it a line gets neither its mark nor its read-only state.
    SetTag(editorLayout, 1);
    KeepArranged(editorLayout);
    ArrangeChildren(lineLayout);
}

void TLayoutStrategyOneColumn::GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* object, QWidget* layout)
{
    // Bindings registered during this call record this group, and UpdateGroupStatus sorts its
    // results by it.
    currentGroup = layout;
    TValidation validation;
    for (const PropertyMappingAccessorPtr& accessor : nodeHolder.simpleEditors) {
        try {
            QWidget* line = nullptr;
            QWidget* editorLayout = nullptr;
            GenerateLayoutLine(layout, line, editorLayout);

            // The caption's margins give it the line's name column; a widget of its own for the
            // column would cost the panel's first show a style-sheet polish per line.
            auto* caption = new QLabel(accessor->Name(), line);
            QFont font = caption->font();
            font.setPixelSize(12);
            font.setBold(false);
            caption->setFont(font);
            SetBlackText(caption);
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            caption->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            SetMargins(caption, TBounds(10, 5, 10, 5));
            SetAlign(caption, EditorAlign::Left);
            // 150 less the two side margins of 10 leaves a caption 130 wide, so caption and
            // margins together fill the name column.
            caption->resize(int(kNameWidth) - 20, 20);
            caption->stackUnder(editorLayout);
            const double captionHeight = caption->height();

            // The line's height from its parts as they were made, before the line places them.
            double editorHeight = 0;
            QWidget* editor = CreateEditorForProperty(accessor, object, editorLayout, editorHeight);
            // The taller part decides, with 10 for margins and a tenth on top: a caption 20 high
            // and an editor 44 high give 1.1 * max(30, 54) = 59.4, so the line is fixed at 59.
            line->setFixedHeight(qRound(1.1 * std::max(captionHeight + 10, editorHeight + 10)));
            // The line goes first, so that the editor area has its place in the line before the
            // editor is arranged inside it.
            ArrangeChildren(line);
            ArrangeChildren(editorLayout);
            std::vector<TValidationResultObject> results;
            const bool valid = validation.IsValidProperty(object, accessor.get(), results, isForRecommendedItem);
            // An editor function may return null; the line then keeps its caption and gets no
            // mark.
            if (editor)
                ApplyLineStatus(editor, accessor, valid, accessor->IsReadOnly());
        } catch (const std::exception&) {
            // A standard exception comes out naming the property it happened on and ends the loop,
            // so the properties after it get no line.
            throw LayoutFailure(QStringLiteral("Error in GenerateControls: ") + accessor->Name());
        }
    }
}

namespace {

// The line an editor sits in: the parent of its editor area (tag 1), the editor's parent or grandparent.
QWidget* LineOfLayoutEditor(QWidget* editor)
{
    // The second step up serves an editor wrapped in a container inside the editor area. The
    // result is null when neither level carries the tag, and callers have to expect that.
    QWidget* parent = editor ? editor->parentWidget() : nullptr;
    if (parent && TagOf(parent) == 1)
        return parent->parentWidget();
    QWidget* grandparent = parent ? parent->parentWidget() : nullptr;
    return grandparent && TagOf(grandparent) == 1 ? grandparent->parentWidget() : nullptr;
}

TLineHighlight* ExistingLineHighlight(QWidget* line)
{
    if (!line)
        return nullptr;
    // Looks at direct children only, which is where LineHighlight puts the highlight, so a line
    // never gets a second one.
    for (QObject* child : line->children())
        if (auto* highlight = qobject_cast<TLineHighlight*>(child))
            return highlight;
    return nullptr;
}

}

TLineHighlight* TLayoutStrategyOneColumn::LineHighlight(QWidget* editor)
{
    QWidget* line = LineOfLayoutEditor(editor);
    if (!line)
        return nullptr;
    if (TLineHighlight* highlight = ExistingLineHighlight(line))
        return highlight;
    // Made on first need: most lines never fail their validator, and every widget of a line costs
    // the panel's first show a style-sheet polish.
    auto* highlight = new TLineHighlight(line);
    SetAlign(highlight, EditorAlign::Contents);
    SetMargins(highlight, TBounds(5, 5, 5, 5));
    highlight->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    highlight->hide();
    highlight->lower();  // beneath the caption and the editor
    // The line was already arranged without the highlight, so it is arranged again to give the new
    // child its place.
    ArrangeChildren(line);
    return highlight;
}

void TLayoutStrategyOneColumn::MarkLine(QWidget* editor, const PropertyMappingAccessorPtr& accessor, bool valid)
{
    // A valid line only looks for a highlight that is already there, so passing the validator
    // creates no widget. A failing line gets one made if it has none.
    TLineHighlight* highlight = valid ? ExistingLineHighlight(LineOfLayoutEditor(editor)) : LineHighlight(editor);
    if (!highlight)
        return;
    highlight->setVisible(!valid);
    // The highlight keeps a bare pointer, so the accessor must live as long as the highlight can
    // be clicked; DoClickValidator hands it to the validator.
    highlight->tagObject = accessor.get();
    highlight->OnClick = [this](QObject* sender) { DoClickValidator(sender); };
    // LineHighlight creates it transparent to the mouse; it takes clicks from here on, once
    // property and handler are set.
    highlight->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TLayoutStrategyOneColumn::ApplyLineStatus(QWidget* editor, const PropertyMappingAccessorPtr& accessor, bool valid,
                                               bool readOnly)
{
    MarkLine(editor, accessor, valid);
    // Read-only is applied to the editor area rather than the editor, since Qt disables a widget's
    // children with it. Caption and highlight are siblings of that area and stay enabled, so the
    // mark of a read-only line can still be clicked.
    QWidget* parent = editor->parentWidget();
    if (parent && TagOf(parent) == 1)
        parent->setEnabled(!readOnly);
    else if (QWidget* grandparent = parent ? parent->parentWidget() : nullptr; grandparent && TagOf(grandparent) == 1)
        grandparent->setEnabled(!readOnly);
}

void TLayoutStrategyOneColumn::DoClickValidator(QObject* sender)
{
    auto* highlight = qobject_cast<TLineHighlight*>(sender);
    if (!highlight || !highlight->tagObject)
        return;
    TValidation validation;
    std::vector<TValidationResultObject> results;
    // Validated again on the click, so the message fits the present value. Only the first result
    // is shown, and no message appears when there is none.
    validation.IsValidProperty(boInstance, highlight->tagObject, results, isForRecommendedItem);
    if (!results.empty())
        MessageService().ShowMessage(QStringLiteral("%1\n\r%2").arg(results.front().MessageHeadline, results.front().MessageBody));
}

void TLayoutStrategyOneColumn::AdjustGroupSize(QWidget* layout)
{
    QWidget* content = GroupContent(layout);
    double height = 0;
    for (QObject* child : content->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
            height += widget->height();
    if (auto* expander = qobject_cast<TCorvaneExpander*>(layout)) {
        // The content's y is the height taken up above it: two lines of 59 and a content starting
        // at 30 make the expander 148 high. A plain widget has no such part and gets the sum
        // alone.
        expander->SetHeight(qRound(height + content->y()));
    } else {
        layout->setFixedHeight(qRound(height));
    }
}

void TLayoutStrategyOneColumn::ReorderGroupContent(QWidget* layout)
{
    QWidget* content = GroupContent(layout);
    const QObjectList children = content->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* widget = qobject_cast<QWidget*>(*it))
            widget->move(0, 0);
    // Lines aligned to the top stack in child order.
    ArrangeChildren(content);
}

void TLayoutStrategyOneColumn::UpdateGroupStatus()
{
    // Validation marks, group by group.
    std::map<QWidget*, bool> validatedGroups;
    // The map sorts by pointer, so this list keeps the groups in the order in which their bindings
    // first name them.
    std::vector<QWidget*> groupOrder;
    {
        TValidation validation;
        for (const auto& binding : boEditorAdapter->Bindings()) {
            if (!validatedGroups.count(binding->groupControl)) {
                validatedGroups[binding->groupControl] = false;
                groupOrder.push_back(binding->groupControl);
            }
            if (!binding->boInstance || !binding->boProperty)
                continue;
            std::vector<TValidationResultObject> results;
            const bool valid = validation.IsValidProperty(binding->boInstance, binding->boProperty.get(), results,
                                                          isForRecommendedItem);
            MarkLine(binding->editor, binding->boProperty, valid);
            // True means that at least one property of the group was checked, not that it passed.
            // Further down, only groups without a checked property have their validation display
            // switched off.
            validatedGroups[binding->groupControl] = true;
        }
    }
    for (QWidget* group : groupOrder) {
        if (auto* expander = qobject_cast<TCorvaneExpander*>(group)) {
            if (!validatedGroups[group])
                expander->SetShowValidation(false);
            expander->SetShowListCount(false);
        }
    }

    // Properties that the object's change expressions recomputed.
    if (boInstance) {
        // For an object that is not an area item the area stays null, and the expressions are
        // still run.
        auto* item = dynamic_cast<TIBF_AreaItem*>(boInstance);
        const std::shared_ptr<TIBF_Area> area = item ? item->Area() : nullptr;
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemInfoPropertyChange(FOApplication().CurrentFile().get(), area.get(), boInstance,
                                                          existingItem, modified);
        // A recomputed property without an editor in this adapter is passed over; the others have
        // their editors reloaded from the object.
        for (const rtti::MemberInfo* property : modified)
            if (TBOEditorAdapterBinding* binding = boEditorAdapter->FindByRTTIProperty(property))
                UpdateEditorFromProperty(binding);
    }
    // Comes after the recomputed editors have been refreshed, and runs even when there is no
    // object.
    boEditorAdapter->UpdateChangedEditors();
}

// ---- Editor placement ----

void TLayoutStrategyOneColumn::SetupEditor(QWidget* editor, const PropertyMappingAccessorPtr& accessor, QWidget* editorLayout,
                                           double& editorHeight, bool stretch)
{
    PlaceEditor(editor, editorLayout, editorHeight, stretch, false);
    RegisterEditor(editor, accessor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->isEditable()) {
            StyleTextEditor(box);
        } else {
            box->setProperty("listItemStyle", QStringLiteral("generatedlistboxitemstyle"));
            // A list is only ever tapped, never typed into: it takes a finger's height.
            box->setFixedHeight(StyleBook::kFingerSide);
        }
        // PlaceEditor reported the height before the box was styled or fixed to a finger's height,
        // so it is read again; GenerateControls derives the line's height from it.
        editorHeight = box->height();
    }
}

void TLayoutStrategyOneColumn::PlaceEditor(QWidget* editor, QWidget* editorLayout, double& editorHeight, bool stretch,
                                           bool keepPosition)
{
    // This alignment stays for a stretched editor and for one that keeps its position; otherwise
    // it is replaced by Left below.
    SetAlign(editor, EditorAlign::VertCenter);
    SetMargins(editor, TBounds(5, 5, 20, 5));
    if (stretch) {
        editor->resize(editorLayout->width(), editor->height());
        SetStretch(editor, true);
    } else if (!keepPosition) {
        SetAlign(editor, EditorAlign::Left);
    }
    // Changing the parent hides a widget in Qt, so show() has to follow setParent.
    editor->setParent(editorLayout);
    editor->show();
    editorHeight = editor->height();
}

void TLayoutStrategyOneColumn::RegisterEditor(QWidget* editor, const PropertyMappingAccessorPtr& accessor)
{
    if (!editor)
        throw LayoutFailure(QStringLiteral("Editor not assigned"));
    auto binding = std::make_unique<TBOEditorAdapterBinding>();
    binding->isChanged = false;
    binding->editor = editor;
    // Object and group are taken as they stand now; a later change of boInstance or currentGroup
    // does not reach bindings already made.
    binding->boInstance = boInstance;
    binding->boProperty = accessor;
    binding->groupControl = currentGroup;
    // After release() this method no longer owns the binding, so the adapter has to keep it and
    // must not be given the same one twice.
    boEditorAdapter->AddItem(binding.release());
    // The tag leads from a bare sender back to its adapter; OnEditorEnterPressed and
    // WriteFromEditor find nothing for an editor without it.
    SetTagAdapter(editor, boEditorAdapter.get());
}

void TLayoutStrategyOneColumn::OnEditorEnterPressed(QObject* sender)
{
    QObject* editor = sender;
    TDetailViewBOEditorAdapterBase* adapter = TagAdapter(sender);
    // The sender may be a part of the editor, such as the line edit inside an editable combo box,
    // which carries no tag of its own; its parent is then tried.
    if (!adapter && sender) {
        editor = sender->parent();
        adapter = TagAdapter(editor);
    }
    auto* own = dynamic_cast<TDetailViewBOEditorAdapter*>(adapter);
    if (!own || own->MoveFocusToNextItem(own->FindByEditor(editor)))
        return;
    // No typed field follows: Return ends the typing here as leaving the field does, so that the
    // last field is completed (and its host stores it) like every other.
    if (auto* field = qobject_cast<QWidget*>(editor))
        field->clearFocus();
}

void TLayoutStrategyOneColumn::WriteFromEditor(QObject* editor,
                                               const std::function<std::optional<rtti::Value>(TBOEditorAdapterBinding&)>& read)
{
    RunGuarded([&] {
        auto* adapter = dynamic_cast<TDetailViewBOEditorAdapter*>(TagAdapter(editor));
        TBOEditorAdapterBinding* binding = adapter ? adapter->FindByEditor(editor) : nullptr;
        if (binding) {
            // An empty result means there is no value to store: the property is left alone, but
            // the editors and marks are still renewed.
            if (const std::optional<rtti::Value> value = read(*binding))
                adapter->SetBOProperty(binding, *value);
            adapter->UpdateChangedEditors();
        }
        // Stands outside the check, so the marks are renewed even for an editor that has no
        // binding. It follows the write because the validator and the change expressions work on
        // the object, not on the editor's text.
        UpdateGroupStatus();
    });
}
