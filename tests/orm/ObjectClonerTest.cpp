// Deep copy of entities: what is owned is copied into new objects, what is shared is referenced.
#include "model/Entities.h"
#include "model/ObjectCloner.h"

#include <gtest/gtest.h>

namespace {

// Gives the source objects real identities; without them the checks that a clone has a null ID
// would prove nothing.
QUuid NewId()
{
    return QUuid::createUuid();
}

// An item in an area, owned by an organisation, controlling two items through links.
struct ItemGraph {
    // The graph holds the area and the organisation itself, because a reference from the item does
    // not keep its target alive.
    std::shared_ptr<TIBF_Area> area = TBOBaseObject::Create<TIBF_Area>();
    std::shared_ptr<TIQF_Organization> organization = TBOBaseObject::Create<TIQF_Organization>();
    std::shared_ptr<TIBF_AreaItem> item = TBOBaseObject::Create<TIBF_AreaItem>();

    // Sets both directions by hand: the item knows its area and is in the area's list, and each
    // link knows its control and is in that item's list. The clone tests depend on the back
    // references, which must be turned to the copy.
    ItemGraph()
    {
        item->SetID(NewId());
        item->SetName(QStringLiteral("Control"));
        item->SetAreaItemHashID(QStringLiteral("HASH"));
        item->SetF(3, NDouble(2.5));
        item->SetArea(area);
        item->SetOrganization(organization);
        area->AreaItems().Add(item);
        // The links get the counts 1 and 2, so a copied link can be matched to its source by
        // position: index i must hold i + 1.
        for (int n = 1; n <= 2; ++n) {
            auto link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
            link->SetID(NewId());
            link->SetControlledCount(NInt(n));
            link->SetControl(item);
            item->ControlledItems().Add(link);
        }
    }
};

// Walks the members of the first object's class and reads both objects through them, so the second
// must be of that class too. Ids, references and lists are left out, since copies are meant to
// differ there or are checked separately.
void ExpectSimpleMembersEqual(const rtti::Object& a, const rtti::Object& b)
{
    for (const rtti::MemberInfo* member : a.GetClassInfo().AllMembers()) {
        if (IsMappedMember(*member) && member->IsSimple() && !member->isId) {
            EXPECT_EQ(member->read(a), member->read(b)) << qPrintable(member->fieldName);
        }
    }
}

}

TEST(ObjectCloner, ClonesOwnedLinksIntoNewObjectsThatPointAtTheClone)
{
    const ItemGraph g;
    // Clone returns a general object pointer; the dynamic cast also checks that the copy has the
    // class of its source.
    auto clone = std::dynamic_pointer_cast<TIBF_AreaItem>(TObjectCloner::Clone(g.item.get()));
    ASSERT_TRUE(clone);
    // A copy gets no identity, neither the source's nor a new one.
    EXPECT_TRUE(clone->ID().isNull());
    ExpectSimpleMembersEqual(*g.item, *clone);
    // Area and organisation are shared, so the clone points at the very same objects.
    EXPECT_EQ(clone->Area(), g.area);
    EXPECT_EQ(clone->Organization(), g.organization);
    ASSERT_EQ(clone->ControlledItems().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto link = clone->ControlledItems().At(i);
        EXPECT_NE(link, g.item->ControlledItems().At(i));
        EXPECT_TRUE(link->ID().isNull());
        EXPECT_EQ(link->ControlledCount(), NInt(i + 1));
        // The copied link must follow the clone; a plain copy of the reference would still lead to
        // the source item.
        EXPECT_EQ(link->Control(), clone);
    }
    // The source's own links must not have been turned to the clone along the way.
    EXPECT_EQ(g.item->ControlledItems().At(0)->Control(), g.item);
}

TEST(ObjectCloner, LeavesExceptedPathsAloneWithoutChangingTheCallersList)
{
    const ItemGraph g;
    // The dotted path reaches a member of the owned links, and the lower-case name shows that
    // paths match without regard to case.
    const QStringList exceptions{QStringLiteral("ControlledItems.ControlledCount"), QStringLiteral("name")};
    // The second round uses the same list again: had the first call used up or shortened a path,
    // the count or the name would now be copied.
    for (int call = 0; call < 2; ++call) {
        auto clone = std::static_pointer_cast<TIBF_AreaItem>(TObjectCloner::Clone(g.item.get(), exceptions));
        EXPECT_TRUE(clone->Name().isEmpty());
        ASSERT_EQ(clone->ControlledItems().Count(), 2);
        EXPECT_FALSE(clone->ControlledItems().At(0)->ControlledCount().HasValue());
    }
    EXPECT_EQ(exceptions.first(), QStringLiteral("ControlledItems.ControlledCount"));
    // Naming the list itself leaves out the links altogether, not just one of their members.
    auto withoutLinks = std::static_pointer_cast<TIBF_AreaItem>(
        TObjectCloner::Clone(g.item.get(), {QStringLiteral("ControlledItems")}));
    EXPECT_TRUE(withoutLinks->ControlledItems().IsEmpty());
}

TEST(ObjectCloner, CopiesContentIntoAnItemThatKeepsItsIdentityAndItsOwnLinks)
{
    const ItemGraph g;
    // The source has two links, so these targets have none, too few, just as many and one too
    // many.
    for (int targetLinks : {0, 1, 2, 3}) {
        SCOPED_TRACE(targetLinks);
        const ItemGraph other;
        // Every graph starts with two links, so this removes links for targets of 0 and 1, and the
        // loop after it adds one for a target of 3.
        while (other.item->ControlledItems().Count() > targetLinks)
            other.item->ControlledItems().Remove(other.item->ControlledItems().At(0));
        while (other.item->ControlledItems().Count() < targetLinks)
            other.item->ControlledItems().Add(TBOBaseObject::Create<TIBF_ControlAreaItem>());
        // The identity and the links are noted before the copy, which rearranges the list they are
        // compared with.
        const QUuid otherId = other.item->ID();
        const auto formerLinks = other.item->ControlledItems().ToVector();

        const auto dropped = TObjectCloner::CopyContent(g.item.get(), other.item.get());
        EXPECT_EQ(other.item->ID(), otherId);
        ExpectSimpleMembersEqual(*g.item, *other.item);
        EXPECT_EQ(other.item->AreaItemHashID(), QStringLiteral("HASH"));
        EXPECT_EQ(other.item->Area(), g.area);
        ASSERT_EQ(other.item->ControlledItems().Count(), 2);
        for (int i = 0; i < 2; ++i) {
            auto link = other.item->ControlledItems().At(i);
            EXPECT_NE(link, g.item->ControlledItems().At(i));
            EXPECT_EQ(link->ControlledCount(), NInt(i + 1));
            EXPECT_EQ(link->Control(), other.item);
            // Links are reused by position. With one link in the target, index 0 keeps the old
            // object and index 1 is a new one.
            if (i < targetLinks) {
                EXPECT_EQ(link, formerLinks[size_t(i)]) << "the target's own link is reused";
                EXPECT_EQ(link->ID(), formerLinks[size_t(i)]->ID());
            }
        }
        // The target's links beyond the source's are handed back for deletion.
        ASSERT_EQ(dropped.size(), size_t(std::max(targetLinks - 2, 0)));
        // Only here is anything dropped: 3 - 2 = 1, the link at index 2. For smaller targets the
        // vector is empty and front() must not be called.
        if (targetLinks == 3) {
            EXPECT_EQ(dropped.front(), formerLinks[2]);
        }
        EXPECT_EQ(g.item->ControlledItems().Count(), 2);
    }
}

TEST(ObjectCloner, CopiesOwnedSingleReferences)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    client->SetID(NewId());
    client->SetCity(QStringLiteral("Bern"));
    // The client also points back at its file, so the clone has a back reference that must be
    // redirected.
    client->Set_File(file);
    file->SetClientInfo(client);

    auto clone = std::static_pointer_cast<TIBF_File>(TObjectCloner::Clone(file.get()));
    ASSERT_TRUE(clone->ClientInfo());
    EXPECT_NE(clone->ClientInfo(), client);
    EXPECT_TRUE(clone->ClientInfo()->ID().isNull());
    EXPECT_EQ(clone->ClientInfo()->City(), QStringLiteral("Bern"));
    EXPECT_EQ(clone->ClientInfo()->_File(), clone);

    auto target = TBOBaseObject::Create<TIBF_File>();
    auto targetClient = TBOBaseObject::Create<TIBF_ClientInfo>();
    const QUuid targetClientId = NewId();
    targetClient->SetID(targetClientId);
    target->SetClientInfo(targetClient);
    // The target already has a client, so the content goes into that object, which keeps its
    // identity. Nothing is replaced, and so nothing is handed back for deletion.
    EXPECT_TRUE(TObjectCloner::CopyContent(file.get(), target.get()).empty());
    EXPECT_EQ(target->ClientInfo(), targetClient);
    EXPECT_EQ(targetClient->ID(), targetClientId);
    EXPECT_EQ(targetClient->City(), QStringLiteral("Bern"));
}

TEST(ObjectCloner, RefusesMissingObjects)
{
    const ItemGraph g;
    try {
        TObjectCloner::Clone(nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "TObjectCloner.Clone: source is not assigned");
    }
    try {
        (void)TObjectCloner::CopyContent(g.item.get(), nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "TObjectCloner.Clone: source or destinationis not assigned");
    }
    // Both objects exist here, but an area cannot take the content of an area item.
    EXPECT_THROW((void)TObjectCloner::CopyContent(g.item.get(), g.area.get()), std::invalid_argument);
}
