// The editor adapter of a generated detail editor, as business objects see it: one binding per
// editor line, flagged when its property changes.
#pragma once

#include "platform/rtti/Value.h"

#include <QList>
#include <QString>

class QObject;
class TAreaItemPropertyMappingAccessor;

// Holds only the change flag; a caller that knows just this base reads and writes the bound value
// through the adapter's GetBOProperty and SetBOProperty.
class TBOEditorAdpaterItem {
public:
    virtual ~TBOEditorAdpaterItem() = default;
    bool isChanged = false;
};

class TDetailViewBOEditorAdapterBase {
public:
    virtual ~TDetailViewBOEditorAdapterBase() = default;

    // Separate from the isChanged flag of the items: nothing here links the two, so an
    // implementation has to maintain both.
    bool isBOChanged = false;

    virtual TBOEditorAdpaterItem* FindByEditor(QObject* editor) = 0;
    virtual TBOEditorAdpaterItem* FindByProperty(const TAreaItemPropertyMappingAccessor* property) = 0;
    virtual TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) = 0;
    virtual void SetBOProperty(TBOEditorAdpaterItem* adapterItem, const rtti::Value& newValue) = 0;
    virtual rtti::Value GetBOProperty(TBOEditorAdpaterItem* adapterItem) = 0;
    virtual void ExecuteAction(TBOEditorAdpaterItem* adapterItem) = 0;
    virtual void AddItem(TBOEditorAdpaterItem* adapterItem) = 0;
    virtual void Clear() = 0;
    // The list is a copy but its pointers are not: changing the list adds or removes no binding,
    // while changing an item affects the adapter's own.
    virtual QList<TBOEditorAdpaterItem*> GetItems() = 0;
    virtual void ApplyConditionalAppearance() = 0;
    virtual void FocusOnNextItem(TBOEditorAdpaterItem* adapterItem) = 0;
};
