// Helpers shared by the measures engine's source files: searching and pruning its owned lists, and
// reading the item a recommendation carries.
#pragma once

#include "model/json/JsonModel.h"
#include "proposal/ExpressionEngine.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

class TIBF_AreaItem;
class TMeasuresEngine;
struct Measure;
struct TMeasures;
struct TransformationV1;

namespace measuresengine {

// The operations and filter modes of transformations, as stored.
namespace names {
inline const QString kAdd = QStringLiteral("add");
inline const QString kExchange = QStringLiteral("exchange");
inline const QString kAssociated = QStringLiteral("associated");
inline const QString kChangeCount = QStringLiteral("changeCount");
inline const QString kRemove = QStringLiteral("remove");
inline const QString kModeHash = QStringLiteral("hash");
inline const QString kModeTransformation = QStringLiteral("transformation");
}

// Whether the measure records the inventory's choices rather than being a proposal's copy of them.
bool IsCollector(const Measure& m);

// The first element whose key (a member such as &T::id) equals the text; null when none.
template <class T>
T* FindFirst(const OwnedList<T>& list, QString T::*key, const QString& value)
{
    for (const auto& item : list)
        if (item && (*item).*key == value)
            return item.get();
    return nullptr;
}

// Removes the first element whose key equals the text; whether one was there.
template <class T>
bool EraseFirst(OwnedList<T>& list, QString T::*key, const QString& value)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item && (*item).*key == value; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Drops the empty entries and those whose key the set does not hold, keeping the order of the rest.
template <class T, class Keys>
void KeepListed(OwnedList<T>& list, QString T::*key, const Keys& keep)
{
    std::erase_if(list, [&](const auto& item) { return !item || !keep.contains((*item).*key); });
}

// Whether a condition's result holds: only a Boolean true does; errors and other types do not.
inline bool Holds(const TResult& result) { return result.dataType == rdtBoolean && result.valueBoolean; }

// The measures by id, the first in list order winning, for operations that look up many ids.
QHash<QString, Measure*> IndexById(const TMeasures& measures);

// The item a recommendation carries; null for an empty text or one that does not decode.
std::shared_ptr<TIBF_AreaItem> ReadItem(const QString& jsonObject);

// One area target of a measure's transformation, by the ids that name it.
struct TargetSite {
    QString measureID;
    QString transformationID;
    QString areaID;
    friend bool operator==(const TargetSite&, const TargetSite&) = default;
    friend size_t qHash(const TargetSite& site, size_t seed = 0)
    {
        return qHashMulti(seed, site.measureID, site.transformationID, site.areaID);
    }
};

// Where the measures of the proposal have targets now, a site for each target.
std::vector<TargetSite> ProposalTargetSites(const TMeasuresEngine& engine, const QString& proposalID);

// A row of the proposal's items reads used when any of its instances is used: an instance that uses
// none of its options takes, at the first option the proposal took in beyond `held`, the mark of
// that row, so that the row counts whole. A mark stays with the transformation that carries it:
// an instance holding that transformation itself, or already using an option, takes nothing.
void UseNewInstancesOfUsedRows(TMeasuresEngine& engine, const QString& proposalID, const QSet<TargetSite>& held);

// Finds transformations by measure id and transformation id for operations that look up many, the
// first measure and the first transformation in list order winning (as a scan would). A measure's
// transformations are indexed when first asked for. The lists must not change while it is in use.
class TransformationLookup {
public:
    explicit TransformationLookup(const TMeasures& measures);
    TransformationV1* Find(const QString& measureID, const QString& transformationID);

private:
    QHash<QString, Measure*> measuresById;
    QHash<const Measure*, QHash<QString, TransformationV1*>> byMeasure;
};

}
