// Edits that drop owned objects (copying an item's content into another, merging a newer version
// of a file) must leave the store as the edited graph is: reopened, nothing dropped comes back.
#include "LocalStoreFixture.h"

#include "model/ObjectCloner.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"

#include <nlohmann/json.hpp>

namespace {

class CaseDataStoreTest : public LocalStoreFixture {
protected:
    // A file with two areas; the first holds two items, each controlling something through one link.
    void StoreCase()
    {
        OpenStore();
        file = std::make_shared<TIBF_File>();
        file->SetFileID(QStringLiteral("1234"));
        for (const char* name : {"Hall", "Kitchen"}) {
            auto area = std::make_shared<TIBF_Area>();
            area->SetName(QString::fromLatin1(name));
            area->Set_File(file);
            file->Areas().Add(area);
        }
        for (int n = 1; n <= 2; ++n) {
            auto item = std::make_shared<TIBF_AreaItem>();
            item->SetName(QStringLiteral("Lamp %1").arg(n));
            item->SetItemCount(n);
            item->SetArea(file->Areas().At(0));
            file->Areas().At(0)->AreaItems().Add(item);
            auto link = std::make_shared<TIBF_ControlAreaItem>();
            link->SetControlledCount(n);
            link->SetControl(item);
            item->ControlledItems().Add(link);
        }
        Manager().SaveOrUpdate(file);
        Manager().Flush();
    }

    void Reopen()
    {
        const QUuid fileId = file->ID();
        file.reset();
        LocalDB.reset();
        OpenStore();
        file = Manager().Find<TIBF_File>(fileId);
        ASSERT_TRUE(file);
    }

    std::shared_ptr<TIBF_AreaItem> Item(int n) { return file->Areas().At(0)->AreaItems().At(n); }

    std::shared_ptr<TIBF_File> file;
};

}

TEST_F(CaseDataStoreTest, CopyingAnItemIntoAnotherKeepsTheTargetsLinksInTheStore)
{
    StoreCase();
    for (int copy = 0; copy < 3; ++copy) {
        const auto area = Item(1)->Area();
        const auto dropped = TObjectCloner::CopyContent(Item(0).get(), Item(1).get());
        Item(1)->SetArea(area);
        Manager().Flush(dropped);
    }
    Reopen();
    ASSERT_EQ(Item(1)->ControlledItems().Count(), 1);
    EXPECT_EQ(Item(1)->ControlledItems().At(0)->ControlledCount(), NInt(1));
    EXPECT_EQ(Item(1)->ControlledItems().At(0)->Control(), Item(1));
    EXPECT_EQ(Rows(QStringLiteral("IBF_CONTROL_AREA_ITEM")), 2);
    // Loaded from the store, a link names its item by identity only: a clone's link still names the clone.
    auto clone = std::static_pointer_cast<TIBF_AreaItem>(TObjectCloner::Clone(Item(0).get()));
    EXPECT_EQ(clone->ControlledItems().At(0)->Control(), clone);

    // A target with more links than the source: the surplus goes in the same save.
    Item(1)->ControlledItems().Add(std::make_shared<TIBF_ControlAreaItem>());
    Manager().Flush();
    ASSERT_EQ(Rows(QStringLiteral("IBF_CONTROL_AREA_ITEM")), 3);
    const auto dropped = TObjectCloner::CopyContent(Item(0).get(), Item(1).get());
    EXPECT_EQ(dropped.size(), 1u);
    Manager().Flush(dropped);
    Reopen();
    EXPECT_EQ(Item(1)->ControlledItems().Count(), 1);
    EXPECT_EQ(Rows(QStringLiteral("IBF_CONTROL_AREA_ITEM")), 2);
}

TEST_F(CaseDataStoreTest, AMergeThatNoLongerListsAnAreaRemovesItFromTheStore)
{
    StoreCase();
    // The newer version of the file lists only the second area, and the first item moved there.
    auto document = nlohmann::ordered_json::parse(TCorvaneJsonSerializer().ToJson(file));
    auto& areas = document["Areas"];
    auto& firstArea = areas[0];
    auto& firstItem = firstArea["AreaItems"][0];
    auto& secondArea = areas[1];
    firstItem["Area"] = {{"$ref", secondArea["$id"]}};
    secondArea["AreaItems"] = nlohmann::ordered_json::array({firstItem});
    areas.erase(0);
    const std::string text = document.dump();

    TCorvaneJsonDeserializer reader;
    reader.OnFindObject = [this](const rtti::ClassInfo& cls, const QString& id) -> rtti::ObjectPtr {
        if (auto found = Manager().Find(cls, QUuid::fromString(id)))
            return found;
        return cls.factory();
    };
    ASSERT_EQ(reader.FromJson(text, &TIBF_File::StaticClassInfo()), file);
    const auto dropped = reader.TakeDroppedEntities();
    ASSERT_EQ(dropped.size(), 1u) << "the moved item is listed again";
    EXPECT_TRUE(reader.TakeDroppedEntities().empty());
    Manager().SaveOrUpdate(file);
    Manager().Flush(dropped);

    Reopen();
    ASSERT_EQ(file->Areas().Count(), 1);
    EXPECT_EQ(file->Areas().At(0)->Name(), QStringLiteral("Kitchen"));
    ASSERT_EQ(file->Areas().At(0)->AreaItems().Count(), 1);
    EXPECT_EQ(file->Areas().At(0)->AreaItems().At(0)->Name(), QStringLiteral("Lamp 1"));
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA")), 1);
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA_ITEM")), 1);
    EXPECT_EQ(Rows(QStringLiteral("IBF_CONTROL_AREA_ITEM")), 1);
}
