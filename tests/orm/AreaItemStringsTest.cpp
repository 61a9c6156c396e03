// Area item strings: an item as Base64 entity-graph JSON and back into a new, detached item.
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "orm/EntityJsonErrors.h"
#include "platform/core/Base64.h"

#include <gtest/gtest.h>

// Sends one area item through the Base64 entity-graph text and back. The item first gets an area,
// an organisation and two control links, so their absence from the text is a real omission and not
// just an empty source. Each read must build a new object, and writing the first one again must
// give the same text, which compares the carried values in one step.
TEST(AreaItemStrings, CarryAnItemWithoutItsLinksAreaAndOrganisation)
{
    RegisterModelClasses();
    auto area = TBOBaseObject::Create<TIBF_Area>();
    auto organization = TBOBaseObject::Create<TIQF_Organization>();
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetID(QUuid::createUuid());
    item->SetName(QStringLiteral("Fixture \"T8\""));
    item->SetMaterialCost(NDouble(12.5));
    item->SetS100_(7, NString(QStringLiteral("a/b")));
    item->SetArea(area);
    item->SetOrganization(organization);
    for (int n = 0; n < 2; ++n) {
        auto link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
        link->SetControl(item);
        item->ControlledItems().Add(link);
    }

    const QString text = SerializeAreaItemToBase64(item);
    const QByteArray json = Base64ToBytes(text);
    EXPECT_FALSE(json.contains("ControlledItems") || json.contains("\"Area\"") || json.contains("Organization")) << json.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));

    auto first = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(text);
    auto second = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(text);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, item);
    EXPECT_EQ(SerializeAreaItemToBase64(first), text);
    EXPECT_TRUE(first->ControlledItems().IsEmpty());
    EXPECT_FALSE(first->Area());

    // Three inputs that give no item: a valid text of another class throws EInvalidCast, bytes
    // that aren't JSON throw EJsonReadError, and a JSON null gives an empty pointer without
    // throwing.
    EXPECT_THROW(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(SerializeEntityToBase64(area)), EInvalidCast);
    EXPECT_THROW(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(BytesToBase64("not json")), EJsonReadError);
    EXPECT_FALSE(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(BytesToBase64("null")));
}
