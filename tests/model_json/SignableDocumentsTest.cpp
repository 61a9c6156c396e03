// Signable documents: the empty list, a new document as written, and a list read and written back.
#include "model/json/USignableDocuments.h"

#include <gtest/gtest.h>

namespace {

// Pins the JSON form of signable documents through FromJson and ToJson: what reads as an empty
// list, what a default-constructed document writes, and that a two-entry list survives a round
// trip. Output is compared as whole strings, so the order of members, the absence of blanks and
// the three-digit milliseconds are part of the expected result.
TEST(SignableDocuments, EmptyTextAndEmptyArrayHoldNoDocuments)
{
    EXPECT_TRUE(jsonmodel::FromJson<TSignableDocuments>("")->documents.empty());
    EXPECT_TRUE(jsonmodel::FromJson<TSignableDocuments>(R"({"documents":[]})")->documents.empty());
    EXPECT_EQ(jsonmodel::ToJson(TSignableDocuments()), R"({"documents":[]})");
}

TEST(SignableDocuments, NewDocumentIsWrittenWithFalseFlagsAndTheZeroDate)
{
    // 1899-12-30 is day zero of TDateTime, so an unset lastChanged is written as that date rather
    // than as null or left out.
    EXPECT_EQ(jsonmodel::ToJson(TSignableDocument()),
              R"({"name":"","pages":[],"isSigned":false,"isStoredAsPhotos":false,"isPDF":false,)"
              R"("documentType":"","lastChanged":"1899-12-30T00:00:00.000Z"})");
}

TEST(SignableDocuments, ListIsReadAndWrittenUnchanged)
{
    // This text has to be in ToJson's own layout already, because the last check compares the
    // rewritten list with it character by character.
    const QString text = R"({"documents":[)"
                         R"({"name":"Agreement","pages":["mobile://p1.jpg","p2.jpg"],"isSigned":true,)"
                         R"("isStoredAsPhotos":true,"isPDF":false,"documentType":"contract",)"
                         R"("lastChanged":"2024-03-05T14:30:15.250Z"},)"
                         R"({"name":"Report","pages":["portal://r.pdf"],"isSigned":false,"isStoredAsPhotos":false,)"
                         R"("isPDF":true,"documentType":"report","lastChanged":"2024-07-01T23:59:59.999Z"}]})";
    const auto list = jsonmodel::FromJson<TSignableDocuments>(text);
    // Asserted, not just expected, because the code below indexes both entries.
    ASSERT_EQ(list->documents.size(), 2u);
    const TSignableDocument& agreement = *list->documents[0];
    EXPECT_EQ(agreement.name, "Agreement");
    EXPECT_EQ(agreement.pages, (std::vector<QString>{"mobile://p1.jpg", "p2.jpg"}));
    EXPECT_TRUE(agreement.isSigned);
    EXPECT_TRUE(agreement.isStoredAsPhotos);
    EXPECT_EQ(agreement.documentType, "contract");
    // The local clock is stored behind the "Z" and read back as that clock.
    EXPECT_EQ(agreement.lastChanged.Date(), QDate(2024, 3, 5));
    EXPECT_EQ(agreement.lastChanged.Time(), QTime(14, 30, 15, 250));
    EXPECT_TRUE(list->documents[1]->isPDF);
    EXPECT_EQ(jsonmodel::ToJson(*list), text);
}

}
