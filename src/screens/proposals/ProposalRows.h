// The rows of the proposals screen's grids: one row per replacement option of each existing item of
// the file and one per accompanying item, grouped by item; the extra cost and saving lines; and the
// allocation chosen for the proposal. Built from the measures engine, written back by the screen.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <tuple>
#include <vector>

template <class Number>
struct BasicFundingSourceCost;
using FundingSourceCost = BasicFundingSourceCost<double>;
struct TAssociationSimilarityInstance;
struct TFileItemsAndOptionsForProposal;
struct TOptionalFileReplacementSimilarityInstanceItem;

// One grid row: an option of an item, or an item that accompanies an option.
struct TProposalItemCostDTO {
    bool use = false;
    bool wasUsed = false;
    QString proposedItemName;  // also the catalogue id the allocation's prices are found by
    int quantity = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double materialTax = 0;
    double installationTax = 0;
    double costMaterial = 0;
    double costLabor = 0;
    bool hasOptions = false;
    bool isFirstOption = false;
    const FundingSourceCost* fundingSourceItem = nullptr;
    QString fundingSourceName;
    // The row's occurrence in each area; they belong to the engine's item list.
    std::vector<TOptionalFileReplacementSimilarityInstanceItem*> instances;
    bool isAssociatedItem = false;
    std::vector<TAssociationSimilarityInstance*> associatedInstances;
    QString classIdentifier;

    // The values the store writes into the row's transformations.
    using Values = std::tuple<double, double, double, double, double, double, QString>;
    Values CurrentValues() const
    {
        return {priceMaterial, priceLabor, materialTax, installationTax, costMaterial, costLabor, fundingSourceName};
    }
    // The values as built or last stored: a row whose values did not move since writes none, so that
    // a tick writes only use marks and every transformation keeps its own money.
    Values storedValues;

    double TaxTotal() const { return materialTax + installationTax; }
    double PriceTotal() const { return priceMaterial + priceLabor + TaxTotal(); }
    double CostTotal() const { return costMaterial + costLabor; }
    // The name as the grid shows it.
    QString DisplayName() const;
};

// All options of one item, or exactly one accompanying item.
struct TProposedItemCostOptionsDTO {
    std::vector<std::unique_ptr<TProposalItemCostDTO>> options;
};

// One extra cost or saving line of the proposal.
struct TExtraLineDTO {
    QString costTypeName;
    double cost = 0;
    QString proposalID;
    QString itemID;
};
using TAdditionalCostDTO = TExtraLineDTO;
using TAdditionalIncentiveDTO = TExtraLineDTO;

class TProposalDTOs {
public:
    std::vector<std::unique_ptr<TProposedItemCostOptionsDTO>> proposedItemCostOptionsDTO;
    std::vector<std::unique_ptr<TAdditionalCostDTO>> additionalCostDTO;
    std::vector<std::unique_ptr<TAdditionalIncentiveDTO>> additionalIncentiveDTO;
    QString fundingSourceName;

    // Rows are counted and found among those whose class the filter names (ignoring case); an
    // empty filter shows every row.
    int GetTotalItemCostOptionsCount(const QStringList& filterItems) const;
    TProposalItemCostDTO* GetProposalItemCostDTOByRow(int row, const QStringList& filterItems) const;
    TProposedItemCostOptionsDTO* GetOptionsGroupByOption(const TProposalItemCostDTO* option) const;
    // Every row in display order.
    std::vector<TProposalItemCostDTO*> AllRows() const;

    // Rebuilds the row groups from the engine's items: an item's options, then the accompanying
    // items of its first option, of its second, and so on; then the next item.
    void BuildRows(TFileItemsAndOptionsForProposal& items);
};
