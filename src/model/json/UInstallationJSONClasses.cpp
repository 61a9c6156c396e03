/*
 * Keeps two lists whose entries are looked up by name: lost materials and material check marks.
 * The lookups share one linear search that returns the first match, so a later duplicate is
 * neither changed nor removed. The lists own their entries, and a pointer handed out is only
 * borrowed.
 */
#include "model/json/UInstallationJSONClasses.h"

#include "platform/core/Guid.h"

#include <algorithm>

namespace {
template <class Entry>
auto FindByName(const OwnedList<Entry>& items, const QString& name, QString Entry::*nameMember)
{
    // An entry can be null, so it is tested before its name is read. QString's == makes the match
    // case-sensitive.
    return std::ranges::find_if(items, [&](const auto& entry) { return entry && (*entry).*nameMember == name; });
}
}

JSONModel_LostMaterial* JSONModel_LostMaterials::GetLostMaterial(const QString& name) const
{
    const auto found = FindByName(items, name, &JSONModel_LostMaterial::name);
    return found == items.end() ? nullptr : found->get();
}

void JSONModel_LostMaterials::SetOrAddMaterial(const QString& name, double qty, const QString& reason)
{
    JSONModel_LostMaterial* material = GetLostMaterial(name);
    if (!material) {
        // The id and name are set only here; an existing entry keeps its id.
        material = items.emplace_back(std::make_unique<JSONModel_LostMaterial>()).get();
        material->id = guid::NewText();
        material->name = name;
    }
    material->quantity.Update(qty);
    material->reason = reason;
}

void JSONModel_LostMaterials::DeleteMaterial(const QString& name)
{
    const auto found = FindByName(items, name, &JSONModel_LostMaterial::name);
    if (found != items.end())
        items.erase(found);
}

bool TMaterialCheckStates::GetOrAddState(const QString& name)
{
    const auto found = FindByName(items, name, &TMaterialCheckState::materialName);
    if (found != items.end())
        return (*found)->isChecked;
    // Asking for an unknown material therefore changes the list: a second call finds the entry
    // added here.
    SetOrAddState(name, false);
    return false;
}

void TMaterialCheckStates::SetOrAddState(const QString& name, bool isChecked)
{
    const auto found = FindByName(items, name, &TMaterialCheckState::materialName);
    TMaterialCheckState* state = found != items.end()
        ? found->get()
        : items.emplace_back(std::make_unique<TMaterialCheckState>()).get();
    state->materialName = name;
    state->isChecked.Update(isChecked);
}
