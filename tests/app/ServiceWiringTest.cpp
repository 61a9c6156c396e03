// The store-backed services: class mappings from stored definitions and catalogue lines decoded
// into area items through the entity-graph reader.
#include "LocalStoreFixture.h"
#include "app/ServiceWiring.h"
#include "model/ClassMappingHelpers.h"
#include "orm/CorvaneJsonSerializer.h"
#include "platform/core/Guid.h"

#include <QDir>
#include <QFile>

namespace {

// Gives each test an open store with the store-backed services installed on it. The order matters:
// the base fixture runs first, then the store opens, because InstallStoreServices takes the
// pointer held in LocalDB.
class ServiceWiringTest : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        OpenStore();
        InstallStoreServices(LocalDB.get());
    }
    void TearDown() override
    {
        // The services are taken out while the store they point to still exists. The mappings are
        // then initialised again without them, so definitions saved by one test do not reach the
        // next.
        InstallStoreServices(nullptr);
        AreaItemClassMappings().Initialize();
        LocalStoreFixture::TearDown();
    }
};

TEST_F(ServiceWiringTest, ClassMappingsComeFromTheStoredDefinitions)
{
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    module->SetMappingModule(QStringLiteral("Lighting"));
    auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
    mapping->SetClassIdentifier(QStringLiteral("Lamp"));
    auto property = TBOBaseObject::Create<TIBF_MappingProperty>();
    property->SetName(QStringLiteral("Wattage"));
    property->SetColumnName(QStringLiteral("F3"));
    mapping->Properties().Add(property);
    module->ClassMappings().Add(mapping);
    Manager().Save(module);
    Manager().Flush();
    // Flush comes before Clear so that the definitions are written before the manager drops its
    // objects; Initialize then has to read them back.
    Manager().Clear();

    AreaItemClassMappings().Initialize();
    const auto lamp = AreaItemClassMappings().GetMapping(QStringLiteral("Lamp"));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->MappingModul, QStringLiteral("Lighting"));
    TAreaItemClassMappingAccessor accessor(QStringLiteral("Lamp"));
    ASSERT_EQ(accessor.PropertyCount(), 1);
    // The column was stored as "F3" and is asked for as "f3", so the lookup must ignore letter
    // case.
    EXPECT_EQ(accessor.GetPropertyNameByColumnName(QStringLiteral("f3")), QStringLiteral("Wattage"));
}

TEST_F(ServiceWiringTest, CatalogueLineIsReadIntoANewAreaItem)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetID(QUuid::createUuid());
    item->SetName(QStringLiteral("LED, 9 W"));
    item->SetF(3, 9.0);
    TCorvaneJsonSerializer writer;
    const QString json = QString::fromStdString(writer.ToJson(item));
    QFile csv(QDir(GetCSVFolder()).filePath(QStringLiteral("Lamp.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Text));
    // The JSON stands in the sixth column, after the ID and four fillers. Its own quotes are not
    // doubled and the name "LED, 9 W" holds a comma, so splitting at each comma would cut it.
    csv.write((guid::ToText(item->ID()) + ",a,b,c,d,\"" + json + "\"\n").toUtf8());
    csv.close();

    const auto found = FindCatalogItemInCsv(item->ID(), QStringLiteral("Lamp"));
    ASSERT_TRUE(found);
    EXPECT_NE(found, item);
    EXPECT_EQ(found->Name(), QStringLiteral("LED, 9 W"));
    EXPECT_EQ(found->F(3).Value(), 9.0);
}

}
