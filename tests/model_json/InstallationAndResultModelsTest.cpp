// Check marks and lost materials by material name; the result line's sum; the result never carries the password.
#include "model/json/UInstallationJSONClasses.h"
#include "model/json/UMeasureResultDTOs.h"

#include <gtest/gtest.h>

namespace {

TEST(MaterialCheckStates, GetOrAddAddsAnUntickedEntryOnce)
{
    TMaterialCheckStates states;
    EXPECT_FALSE(states.GetOrAddState("Lamp"));
    // Asking about an unknown name stores it unticked, so this lookup changes the list; the later
    // calls for "Lamp" find the same entry.
    ASSERT_EQ(states.items.size(), 1u);
    states.SetOrAddState("Lamp", true);
    EXPECT_TRUE(states.GetOrAddState("Lamp"));
    // Names are compared case-sensitively: "lamp" becomes a second entry instead of ticking "Lamp"
    // again.
    states.SetOrAddState("lamp", true);
    EXPECT_EQ(states.items.size(), 2u);
    EXPECT_EQ(jsonmodel::ToJson(states),
              R"({"items":[{"isChecked":true,"materialName":"Lamp"},{"isChecked":true,"materialName":"lamp"}]})");
}

TEST(LostMaterials, SetOrAddKeepsTheFirstEntryAndDeleteRemovesIt)
{
    JSONModel_LostMaterials lost;
    EXPECT_EQ(lost.GetLostMaterial("Lamp"), nullptr);
    lost.SetOrAddMaterial("Lamp", 1, "broken");
    // The id is copied before the second call for the same name, to show that the call updates the
    // entry in place and does not give it a new id.
    const QString firstID = lost.items.at(0)->id;
    lost.SetOrAddMaterial("Lamp", 3, "stolen");
    lost.SetOrAddMaterial("Cable", 2, "short");
    ASSERT_EQ(lost.items.size(), 2u);
    const JSONModel_LostMaterial* lamp = lost.GetLostMaterial("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->id, firstID);
    EXPECT_EQ(lamp->quantity, 3);
    EXPECT_EQ(lamp->reason, "stolen");
    EXPECT_EQ(lost.GetLostMaterial("lamp"), nullptr);

    // Deleting an unknown name changes nothing: after both deletes one of the two entries is left.
    lost.DeleteMaterial("Nothing");
    lost.DeleteMaterial("Lamp");
    ASSERT_EQ(lost.items.size(), 1u);
    EXPECT_EQ(lost.items[0]->name, "Cable");
}

TEST(ProposalResult, TotalCostSavingsSumTheNonPeakMoneyOfEveryFuel)
{
    ProposalResultProjectionToUniqueItem line;
    EXPECT_EQ(line.GetTotalCostSavingsPerYear(), 0);
    for (const double saving : {10.5, 2.25}) {
        auto& fuel = line.energySavingsAndCostPerYear.emplace_back(
            std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>());
        fuel->energyCostSavingsPerYear = saving;
        // The in-peak savings must stay out of the sum: 10.5 + 2.25 is 12.75, while adding them
        // too would give 212.75.
        fuel->energyCostSavingsPerYearInPeak = 100;
    }
    EXPECT_DOUBLE_EQ(line.GetTotalCostSavingsPerYear(), 12.75);
}

TEST(ProposalResult, FileHashIsWrittenEmptyAndNeverRead)
{
    const auto result = jsonmodel::FromJson<ProposalResultProjections>(R"({"proposalID":"P","fileHash":"c2VjcmV0"})");
    const QString text = jsonmodel::ToJson(*result);
    // The end of the text is compared, so fileHash is also held to its place as the last key.
    EXPECT_TRUE(text.endsWith(R"("userData":null,"fileHash":""})")) << text.toStdString();
    EXPECT_FALSE(text.contains("c2VjcmV0"));
}

}
