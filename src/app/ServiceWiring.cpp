/*
 * Hands a local store to three global hooks: class-mapping definitions, value-list lookup and
 * catalogue item reading. StoredDefinitions answers the first by querying the store at each call,
 * so it keeps a reference and no copies. The installed instance lives in installedDefinitions
 * because the hook receives a bare pointer.
 */
#include "app/ServiceWiring.h"

#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "orm/EntityJsonErrors.h"
#include "platform/core/Base64.h"

namespace {

// The definitions the synchronisation stored, in store order.
class StoredDefinitions final : public IClassMappingDefinitions {
public:
    explicit StoredDefinitions(TLocalDatabase& store) : m_store(store) {}
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override
    {
        return m_store.ObjectManager().FindAll<TIBF_ValueListMapping>();
    }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override
    {
        return m_store.ObjectManager().FindAll<TIBF_AreaItemClassMappingModule>();
    }

private:
    TLocalDatabase& m_store;
};

std::unique_ptr<StoredDefinitions> installedDefinitions;

}

void InstallStoreServices(TLocalDatabase* store)
{
    // The hook lets go of its pointer before the object behind it is destroyed; the other order
    // would leave it dangling for a moment.
    if (!store) {
        InstallClassMappingDefinitions(nullptr);
        installedDefinitions.reset();
        InstallValueListLookup(nullptr);
        SetCatalogItemReader(nullptr);
        return;
    }
    installedDefinitions = std::make_unique<StoredDefinitions>(*store);
    InstallClassMappingDefinitions(installedDefinitions.get());
    InstallValueListLookup(LoadValueListStrings);
    // A catalogue line carries the item's entity-graph JSON; the item-string reader takes it in Base64.
    SetCatalogItemReader([](const QString& itemJson) -> std::shared_ptr<TIBF_AreaItem> {
        // An EJsonReadError becomes a null item; other exceptions pass on to the caller.
        try {
            return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(BytesToBase64(itemJson.toUtf8()));
        } catch (const EJsonReadError&) {
            return nullptr;
        }
    });
}
