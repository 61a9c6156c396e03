/*
 * Registers the saving and loading hooks by name at the root of the entity metadata, and turns
 * setter notifications into change marks on the current file and the editor's binding.
 */
#include "model/BOBaseObject.h"

const rtti::ClassInfo& TBOBaseObject::StaticClassInfo()
{
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<TBOBaseObject>(QStringLiteral("TBOBaseObject"), nullptr)
                                                 .Method(QStringLiteral("OnSaving"), &TBOBaseObject::OnSaving)
                                                 .Method(QStringLiteral("OnSaved"), &TBOBaseObject::OnSaved)
                                                 .Method(QStringLiteral("OnLoaded"), &TBOBaseObject::OnLoaded)
                                                 .Build());
    return info;
}

// Assign calls this before storing, so the field still holds its old value here.
void TBOBaseObject::OnPropertyChanged(const QString& propertyName, bool isChanged)
{
    IApplicationState& app = ApplicationState();
    if (isChanged && !app.IsSynchronizing())
        app.MarkCurrentFileAsChanged();
    if (!boEditorAdapter)
        return;
    // Once set, the flag survives a later write of an equal value, which notifies with false.
    if (TBOEditorAdpaterItem* binding = boEditorAdapter->FindByPropertyName(propertyName))
        binding->isChanged = binding->isChanged || isChanged;
}
