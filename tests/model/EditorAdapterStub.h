// An editor adapter that does nothing, for tests that only watch FindByPropertyName.
#pragma once

#include "model/EditorAdapter.h"

// An item given to AddItem is neither kept nor deleted, so GetItems stays empty afterwards and the
// caller remains responsible for the item. Lookups give null and reads give an empty value, which
// the calling code has to accept as nothing found.
struct EditorAdapterStub : TDetailViewBOEditorAdapterBase {
    TBOEditorAdpaterItem* FindByPropertyName(const QString&) override { return nullptr; }
    TBOEditorAdpaterItem* FindByEditor(QObject*) override { return nullptr; }
    TBOEditorAdpaterItem* FindByProperty(const TAreaItemPropertyMappingAccessor*) override { return nullptr; }
    void SetBOProperty(TBOEditorAdpaterItem*, const rtti::Value&) override {}
    rtti::Value GetBOProperty(TBOEditorAdpaterItem*) override { return {}; }
    void ExecuteAction(TBOEditorAdpaterItem*) override {}
    void AddItem(TBOEditorAdpaterItem*) override {}
    void Clear() override {}
    QList<TBOEditorAdpaterItem*> GetItems() override { return {}; }
    void ApplyConditionalAppearance() override {}
    void FocusOnNextItem(TBOEditorAdpaterItem*) override {}
};
