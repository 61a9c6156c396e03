/*
 * Keeps the list of bindings between editors and an object's properties or methods, and uses it to
 * look up, read, write, run and refresh. A write goes through SetBOProperty, which marks the
 * binding changed; UpdateChangedEditors then gathers the marks into isBOChanged, fits the groups
 * to their shown lines and raises OnBOChanged. The groups are found from the first binding's
 * editor, whose expander's parent is taken as the container of them all.
 */
#include "components/DetailViewBOEditorAdapter.h"

#include "components/EditorGeometry.h"
#include "components/UCorvaneEdit.h"
#include "components/UCorvaneExpander.h"
#include "components/UCorvaneNumberBox.h"
#include "model/BOBaseObject.h"

#include <stdexcept>

// Climbs from the parent, so an expander passed in is not its own answer; the nearest one wins,
// and null comes back for a null control or one outside any expander.
TCorvaneExpander* ExpanderAbove(QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* expander = qobject_cast<TCorvaneExpander*>(w))
            return expander;
    return nullptr;
}

QWidget* GroupContent(QWidget* group)
{
    if (auto* expander = qobject_cast<TCorvaneExpander*>(group); expander && expander->Content())
        return expander->Content();
    return group;
}

TBOEditorAdapterBinding* TDetailViewBOEditorAdapter::FindByEditor(QObject* editor)
{
    for (const auto& item : adapterItems)
        if (item->editor == editor)
            return item.get();
    return nullptr;
}

TBOEditorAdapterBinding* TDetailViewBOEditorAdapter::FindByProperty(const TAreaItemPropertyMappingAccessor* property)
{
    return property ? FindByRTTIProperty(&property->RTTIProperty()) : nullptr;
}

TBOEditorAdapterBinding* TDetailViewBOEditorAdapter::FindByRTTIProperty(const rtti::MemberInfo* property)
{
    // Properties match by the address of their MemberInfo, not by name; a binding without a
    // property is passed over.
    for (const auto& item : adapterItems)
        if (item->boProperty && &item->boProperty->RTTIProperty() == property)
            return item.get();
    return nullptr;
}

TBOEditorAdapterBinding* TDetailViewBOEditorAdapter::FindByPropertyName(const QString& propertyName)
{
    for (const auto& item : adapterItems)
        if (item->boProperty && item->boProperty->Name() == propertyName)
            return item.get();
    return nullptr;
}

void TDetailViewBOEditorAdapter::SetBOProperty(TBOEditorAdpaterItem* adapterItem, const rtti::Value& newValue)
{
    auto* binding = static_cast<TBOEditorAdapterBinding*>(adapterItem);
    if (!binding || !binding->boProperty || !binding->boInstance)
        return;
    binding->boProperty->SetValue(*binding->boInstance, newValue);
    // Reached only when SetValue returns, so a write that throws leaves the binding unmarked.
    binding->isChanged = true;
}

rtti::Value TDetailViewBOEditorAdapter::GetBOProperty(TBOEditorAdpaterItem* adapterItem)
{
    rtti::Value value;
    GetBOProperty(adapterItem, value);
    return value;
}

bool TDetailViewBOEditorAdapter::GetBOProperty(TBOEditorAdpaterItem* adapterItem, rtti::Value& currentValue)
{
    // Emptied first, so the caller gets no stale value when the binding is incomplete or the
    // getter throws.
    currentValue = rtti::Value();
    auto* binding = static_cast<TBOEditorAdapterBinding*>(adapterItem);
    if (!binding || !binding->boProperty || !binding->boInstance)
        return false;
    try {
        currentValue = binding->boProperty->GetValue(*binding->boInstance);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TDetailViewBOEditorAdapter::ExecuteAction(TBOEditorAdpaterItem* adapterItem)
{
    auto* binding = static_cast<TBOEditorAdapterBinding*>(adapterItem);
    if (binding && binding->boMethod && binding->boMethod->invoke && binding->boInstance)
        binding->boMethod->invoke(*binding->boInstance);
}

void TDetailViewBOEditorAdapter::AddItem(TBOEditorAdpaterItem* adapterItem)
{
    // The one checked cast: the other methods use static_cast and rely on this having refused
    // foreign items. A null item is refused too.
    auto* binding = dynamic_cast<TBOEditorAdapterBinding*>(adapterItem);
    if (!binding)
        throw std::invalid_argument("An editor binding of the detail editor was expected");
    // The list owns the binding from here on; a refused item stays with the caller.
    adapterItems.emplace_back(binding);
}

void TDetailViewBOEditorAdapter::Clear()
{
    adapterItems.clear();
}

QList<TBOEditorAdpaterItem*> TDetailViewBOEditorAdapter::GetItems()
{
    QList<TBOEditorAdpaterItem*> items;
    items.reserve(qsizetype(adapterItems.size()));
    // Borrowed pointers in the order the items were added; they are not valid after Clear.
    for (const auto& item : adapterItems)
        items.append(item.get());
    return items;
}

QWidget* TDetailViewBOEditorAdapter::GroupContainer() const
{
    if (adapterItems.empty())
        return nullptr;
    TCorvaneExpander* expander = ExpanderAbove(adapterItems.front()->editor);
    return expander ? expander->parentWidget() : nullptr;
}

void TDetailViewBOEditorAdapter::ApplyConditionalAppearance()
{
    if (adapterItems.empty())
        return;
    AdjustGroupHeights();
    ReflowGroupLines();
}

void TDetailViewBOEditorAdapter::AdjustGroupHeights()
{
    QWidget* container = GroupContainer();
    if (!container)
        return;
    for (QObject* child : container->children()) {
        auto* expander = qobject_cast<TCorvaneExpander*>(child);
        if (!expander || !expander->Content())
            continue;
        QWidget* content = expander->Content();
        double height = 0;
        // isHidden() asks whether the line itself was hidden, so lines in a folded group still
        // count. With lines of 40, 40 and a hidden 30, and the content starting at 25, the height
        // becomes 80 + 25 = 105.
        for (QObject* line : content->children())
            if (auto* widget = qobject_cast<QWidget*>(line); widget && !widget->isHidden())
                height += widget->height();
        height += content->y();
        expander->SetHeight(qRound(height));
        expander->RestoreExpanded();
    }
}

void TDetailViewBOEditorAdapter::ReflowGroupLines()
{
    QWidget* container = GroupContainer();
    if (!container)
        return;
    for (QObject* child : container->children()) {
        auto* expander = qobject_cast<TCorvaneExpander*>(child);
        if (!expander)
            continue;
        QWidget* content = GroupContent(expander);
        // Closes the gaps of hidden lines: heights 40, hidden, 25 put the shown lines at 0 and 40.
        int y = 0;
        for (QObject* line : content->children()) {
            auto* widget = qobject_cast<QWidget*>(line);
            if (!widget || widget->isHidden())
                continue;
            widget->move(0, y);
            y += widget->height();
        }
    }
}

bool TDetailViewBOEditorAdapter::MoveFocusToNextItem(TBOEditorAdpaterItem* currentItem)
{
    if (!currentItem)
        return false;
    bool started = false;
    for (const auto& item : adapterItems) {
        // Candidates begin after the current item; a current item that is last or not in the list
        // leads to false, without wrapping round.
        if (item.get() == currentItem) {
            started = true;
            continue;
        }
        if (!started)
            continue;
        QWidget* editor = item->editor;
        // Shown and usable within its line: the group may be folded, which the walk undoes.
        if (!editor || editor->isHidden() || !editor->isEnabled())
            continue;
        if (!qobject_cast<TCorvaneEdit*>(editor) && !qobject_cast<TCorvaneNumberBox*>(editor))
            continue;
        // Unfolded before setFocus, because Qt gives focus at once only to a visible widget.
        if (TCorvaneExpander* expander = ExpanderAbove(editor); expander && !expander->IsExpanded())
            expander->SetIsExpanded(true);
        editor->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TDetailViewBOEditorAdapter::UpdateChangedEditors()
{
    if (adapterItems.empty())
        return;
    // The first binding's object stands as sender for the whole list, and the event is raised even
    // if no binding was marked.
    TBOBaseObject* sender = adapterItems.front()->boInstance;
    for (const auto& item : adapterItems) {
        if (item->isChanged) {
            item->isChanged = false;
            isBOChanged = true;
        }
    }
    ApplyConditionalAppearance();
    if (OnBOChanged)
        OnBOChanged(sender);
}
