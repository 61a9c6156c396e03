// The funding sources of one file's program (the cached document, or an empty one) and the
// lookups the screens and the search index make in them.
#pragma once

#include "model/json/ProposalDTOs.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TIBF_File;

class TFundingSourceHelper {
public:
    void SetFile(const TIBF_File& theFile);
    // (funding-source name, cost item) of every cost item for the catalogue id, in document order.
    std::vector<std::pair<QString, const FundingSourceCost*>> GetCostItemsForCatalogID(const QString& catalogId) const;
    // The last cost item for the catalogue id in the funding source at that index; null when none.
    const FundingSourceCost* GetCostItemsForCatalogIDAndFundingSource(const QString& catalogId,
                                                                      int fundingSourceIndex) const;
    double GetFundingSourceDefaultIncentive(const QString& fundingSourceName) const;
    QString GetFundingSourceNamesAsCommaString() const;
    std::vector<int> GetIndexesFromIDs(const QString& ids) const;
    // The catalogue ids of the funding sources at the indexes: sorted, each once ignoring case.
    QStringList GetListOfContainedItems(const std::vector<int>& fundingSourceIndexes) const;
    const TFundingSources* FundingSources() const { return fundingSources.get(); }

private:
    std::shared_ptr<const TFundingSources> fundingSources;
};

namespace commatext {
// A list as comma text: entries joined by ","; an entry holding a blank, a comma or a double
// quotation mark is quoted with inner marks doubled.
QString Join(const QStringList& entries);
// Comma text read back: outside quotation marks, blanks separate entries too.
QStringList Split(const QString& text);
}
