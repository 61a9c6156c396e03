// What the catalogue search needs of a file's funding sources: the catalogue entries that the
// chosen funding sources cover. The funding-source helper of the file's program answers it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class IFundingSourceItems {
public:
    virtual ~IFundingSourceItems() = default;
    // Positions of the named funding sources; ids is comma text, names that match none are skipped.
    virtual std::vector<int> GetIndexesFromIDs(const QString& ids) const = 0;
    // The catalogue entries covered by the funding sources at these positions: sorted, each once
    // (letter case ignored); positions out of range are skipped.
    virtual QStringList GetListOfContainedItems(const std::vector<int>& fundingSourceIndexes) const = 0;
};
