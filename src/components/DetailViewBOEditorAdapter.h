// The binding table of a generated detail editor: one binding per editor control with the business
// object and mapped property it reads and writes, the change flags the entity and the editors set,
// the re-sizing of the display groups and the Enter-key walk to the next text or number editor.
#pragma once

#include "components/ControlTypes.h"
#include "model/ClassMappingHelpers.h"
#include "model/EditorAdapter.h"

#include <QList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TBOBaseObject;
namespace rtti {
struct MethodInfo;
}

// The change events of the editor chain; the sender is the business object shown.
using TBOChangedEvent = std::function<void(TBOBaseObject* sender)>;

// One editor binding (the adapter owns it).
class TBOEditorAdapterBinding : public TBOEditorAdpaterItem {
public:
    QWidget* editor = nullptr;
    TBOBaseObject* boInstance = nullptr;
    PropertyMappingAccessorPtr boProperty;       // null for an action binding
    const rtti::MethodInfo* boMethod = nullptr;  // a parameterless method for an action binding
    QWidget* groupControl = nullptr;             // the display group the line was made in
};

class TDetailViewBOEditorAdapter : public TDetailViewBOEditorAdapterBase {
public:
    TBOChangedEvent OnBOChanged;

    TBOEditorAdapterBinding* FindByEditor(QObject* editor) override;
    TBOEditorAdapterBinding* FindByProperty(const TAreaItemPropertyMappingAccessor* property) override;
    // The first binding whose accessor wraps this very entity property.
    TBOEditorAdapterBinding* FindByRTTIProperty(const rtti::MemberInfo* property);
    TBOEditorAdapterBinding* FindByPropertyName(const QString& propertyName) override;
    void SetBOProperty(TBOEditorAdpaterItem* adapterItem, const rtti::Value& newValue) override;
    rtti::Value GetBOProperty(TBOEditorAdpaterItem* adapterItem) override;
    // False (and an empty value) without binding or accessor, or when the accessor cannot read.
    bool GetBOProperty(TBOEditorAdpaterItem* adapterItem, rtti::Value& currentValue);
    void ExecuteAction(TBOEditorAdpaterItem* adapterItem) override;
    // Takes ownership; the item must be a TBOEditorAdapterBinding.
    void AddItem(TBOEditorAdpaterItem* adapterItem) override;
    void Clear() override;
    QList<TBOEditorAdpaterItem*> GetItems() override;
    const std::vector<std::unique_ptr<TBOEditorAdapterBinding>>& Bindings() const { return adapterItems; }
    void ApplyConditionalAppearance() override;
    void FocusOnNextItem(TBOEditorAdpaterItem* adapterItem) override { MoveFocusToNextItem(adapterItem); }
    // Focuses the next visible, enabled text or number editor after the binding, unfolding its
    // group; false when there is none (the focus stays).
    bool MoveFocusToNextItem(TBOEditorAdpaterItem* currentItem);

    // Turns the bindings' flags into isBOChanged, re-sizes the groups and raises OnBOChanged with
    // the first binding's object; nothing at all without bindings.
    void UpdateChangedEditors();

private:
    QWidget* GroupContainer() const;
    void AdjustGroupHeights();
    void ReflowGroupLines();

    std::vector<std::unique_ptr<TBOEditorAdapterBinding>> adapterItems;
};

// The nearest expander above a control, or null.
class TCorvaneExpander;
TCorvaneExpander* ExpanderAbove(QWidget* control);
// The content area of an expander's lines (the expander itself when it has none).
QWidget* GroupContent(QWidget* group);
