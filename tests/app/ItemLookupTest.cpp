// The incremental item filter: word by word, refining on typing, reusing levels on deleting.
#include "app/ItemLookup.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class ItemFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        lookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& o) { return *std::static_pointer_cast<QString>(o); };
        std::vector<std::shared_ptr<QString>> items;
        for (const char* text : {"Red Lamp", "Blue Lamp", "Red Pump", "ÄRGER lamp"})
            items.push_back(std::make_shared<QString>(text));
        lookup.SetItems(items);
    }
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& entry : lookup.FilteredList())
            texts.append(*std::static_pointer_cast<QString>(entry.object));
        return texts;
    }

    TItemLookup lookup;
};

TEST_F(ItemFilter, WordsInAnyOrderAndLetterCase)
{
    lookup.Filter("la");
    lookup.Filter("LAM");
    EXPECT_EQ(lookup.LevelCount(), 2);
    EXPECT_EQ(Shown(), (QStringList{"Red Lamp", "Blue Lamp", "ÄRGER lamp"}));
    lookup.Filter("lamp red");
    EXPECT_EQ(Shown(), QStringList{"Red Lamp"});
    // Only ASCII letters fold: an accented capital must be typed as it is.
    lookup.Filter("är");
    EXPECT_TRUE(Shown().isEmpty());
    lookup.Filter("Är");
    EXPECT_EQ(Shown(), QStringList{"ÄRGER lamp"});
}

TEST_F(ItemFilter, DeletingReusesALevelOrStartsAgain)
{
    lookup.Filter("red");
    lookup.Filter("re");  // no level "re", none a prefix of it: from the whole list
    EXPECT_EQ(lookup.LevelCount(), 1);
    EXPECT_EQ(Shown(), (QStringList{"Red Lamp", "Red Pump"}));
    lookup.Filter("red");  // a refinement of "re"
    EXPECT_EQ(lookup.LevelCount(), 2);

    lookup.Filter("ab");
    lookup.Filter("abc");
    lookup.Filter("abcd");
    EXPECT_EQ(lookup.LevelCount(), 3);
    lookup.Filter("abc");
    EXPECT_EQ(lookup.LevelCount(), 2);
    EXPECT_EQ(lookup.CurrentFilter(), "abc");

    lookup.Filter("lamp");
    lookup.Filter("lamp ");  // the same words: nothing changes
    EXPECT_EQ(lookup.CurrentFilter(), "lamp");
    lookup.Filter("pump");   // changed elsewhere
    EXPECT_EQ(Shown(), QStringList{"Red Pump"});

    lookup.Filter("");
    EXPECT_EQ(lookup.FilterCount(), lookup.TotalCount());
    EXPECT_EQ(lookup.TotalCount(), 4);
    lookup.Clear();
    EXPECT_EQ(lookup.TotalCount(), 0);
}

// Texts left for the first filter: setting the objects asks none of them for its text, the first
// filter asks each once, and every filter finds what it finds with the texts made at once.
TEST_F(ItemFilter, TextsLeftForTheFirstFilterAreMadeOnceAndFindTheSame)
{
    int asked = 0;
    TItemLookup later;
    later.makeTextsWhenFiltered = true;
    later.OnItemLookupObjectToString = [&](const std::shared_ptr<void>& o) {
        ++asked;
        return lookup.OnItemLookupObjectToString(o);
    };
    std::vector<std::shared_ptr<void>> objects;
    for (const auto& entry : lookup.UnFilteredList())
        objects.push_back(entry.object);
    later.SetObjects(objects);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(later.TotalCount(), 4);
    const auto found = [](const TItemLookup& list) {
        std::vector<void*> shown;
        for (const auto& entry : list.FilteredList())
            shown.push_back(entry.object.get());
        return shown;
    };
    for (const char* text : {"", "LAM", "lamp red", "pump", "", "red"}) {
        SCOPED_TRACE(text);
        lookup.Filter(text);
        later.Filter(text);
        EXPECT_EQ(found(later), found(lookup));
    }
    EXPECT_EQ(asked, 4);
}

}
