/*
 * Gives access to the funding sources of one file's program and converts lists of names to and
 * from comma text. SetFile comes first: it takes the shared document from the program caches or
 * puts an empty one in its place, and the lookups then search that document in order. Before
 * SetFile they find nothing. Funding sources are addressed by name or by position, and
 * GetIndexesFromIDs turns the first into the second for GetListOfContainedItems. Cost items are
 * handed out as plain pointers into the document, so they must not be used after the helper lets
 * go of it.
 */
#include "proposal/FundingSourceHelper.h"

#include "app/FOApplication.h"
#include "model/Entities.h"

#include <set>

namespace commatext {

// The entries Gas and Solar, East become Gas,"Solar, East", and the entry 5" pipe becomes "5""
// pipe".
QString Join(const QStringList& entries)
{
    QStringList written;
    for (const QString& entry : entries) {
        const bool quote = entry.contains(QLatin1Char(' ')) || entry.contains(QLatin1Char(','))
            || entry.contains(QLatin1Char('"'));
        written.append(quote ? QLatin1Char('"') + QString(entry).replace(QLatin1String("\""), QLatin1String("\"\""))
                                   + QLatin1Char('"')
                             : entry);
    }
    return written.join(QLatin1Char(','));
}

// Reads A "B C",D as the three entries A, B C and D. Two commas in a row give an empty entry
// between them, but a comma at the very end adds none.
QStringList Split(const QString& text)
{
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        // Control characters such as tabs and line breaks count as blanks too.
        while (i < n && text.at(i) <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString entry;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // Two marks in a row stand for one mark within the entry; a single one ends
                    // it. If the closing mark is absent, the entry runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
        } else {
            // A quotation mark is special only at the start of an entry; further on it is taken as
            // an ordinary character.
            while (i < n && text.at(i) > QLatin1Char(' ') && text.at(i) != QLatin1Char(','))
                entry += text.at(i++);
        }
        entries.append(entry);
        skipBlanks();
        // The comma is optional here, which is what lets blanks alone separate entries.
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
        }
    }
    return entries;
}

}

void TFundingSourceHelper::SetFile(const TIBF_File& theFile)
{
    fundingSources.reset();
    const auto program = theFile._Program();
    // The caches are asked only when the program carries a funding-source text; they may still
    // give null, which the next check replaces with an empty document.
    if (program && !program->FundingSources().GetValueOrDefault().isEmpty())
        fundingSources = FOApplication().programCaches.FundingSources(program->ID());
    if (!fundingSources)
        fundingSources = std::make_shared<TFundingSources>();
}

std::vector<std::pair<QString, const FundingSourceCost*>>
TFundingSourceHelper::GetCostItemsForCatalogID(const QString& catalogId) const
{
    std::vector<std::pair<QString, const FundingSourceCost*>> items;
    if (!fundingSources)
        return items;
    for (const auto& source : fundingSources->fundingSources)
        if (source)
            for (const auto& cost : source->costItems)
                if (cost && cost->catalogItemID == catalogId)
                    items.emplace_back(source->name, cost.get());
    return items;
}

const FundingSourceCost* TFundingSourceHelper::GetCostItemsForCatalogIDAndFundingSource(const QString& catalogId,
                                                                                        int fundingSourceIndex) const
{
    if (!fundingSources || fundingSourceIndex < 0 || size_t(fundingSourceIndex) >= fundingSources->fundingSources.size())
        return nullptr;
    const auto& source = fundingSources->fundingSources[size_t(fundingSourceIndex)];
    // The loop runs on after a match, so a later cost item for the same id replaces an earlier
    // one.
    const FundingSourceCost* found = nullptr;
    if (source)
        for (const auto& cost : source->costItems)
            if (cost && cost->catalogItemID == catalogId)
                found = cost.get();
    return found;
}

// The first source with exactly this name counts. An unknown name gives 0, the same as a source
// whose default is 0.
double TFundingSourceHelper::GetFundingSourceDefaultIncentive(const QString& fundingSourceName) const
{
    if (fundingSources)
        for (const auto& source : fundingSources->fundingSources)
            if (source && source->name == fundingSourceName)
                return source->defaultIncentivePercentage;
    return 0;
}

QString TFundingSourceHelper::GetFundingSourceNamesAsCommaString() const
{
    QStringList names;
    if (fundingSources)
        for (const auto& source : fundingSources->fundingSources)
            if (source)
                names.append(source->name);
    return commatext::Join(names);
}

// The entries of ids are compared with source names, letter case included. The result follows the
// order of ids, and a name given twice gives its index twice.
std::vector<int> TFundingSourceHelper::GetIndexesFromIDs(const QString& ids) const
{
    std::vector<int> indexes;
    if (!fundingSources)
        return indexes;
    for (const QString& entry : commatext::Split(ids))
        for (size_t i = 0; i < fundingSources->fundingSources.size(); ++i)
            if (fundingSources->fundingSources[i] && fundingSources->fundingSources[i]->name == entry) {
                indexes.push_back(int(i));
                // Of several sources with the same name, only the first is taken.
                break;
            }
    return indexes;
}

QStringList TFundingSourceHelper::GetListOfContainedItems(const std::vector<int>& fundingSourceIndexes) const
{
    // This order also decides equality in the set: after ab12, AB12 is not inserted, so the
    // spelling met first is kept.
    auto lessIgnoringCase = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    std::set<QString, decltype(lessIgnoringCase)> ids(lessIgnoringCase);
    if (fundingSources)
        for (const int index : fundingSourceIndexes) {
            if (index < 0 || size_t(index) >= fundingSources->fundingSources.size()
                || !fundingSources->fundingSources[size_t(index)])
                continue;
            for (const auto& cost : fundingSources->fundingSources[size_t(index)]->costItems)
                if (cost)
                    ids.insert(cost->catalogItemID);
        }
    return QStringList(ids.begin(), ids.end());
}
