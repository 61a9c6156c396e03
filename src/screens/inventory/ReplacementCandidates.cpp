/*
 * Builds candidate lists by running several collectors, one after the other, into a shared
 * RowCollector. The collectors read items from the JSON of the measures' transformations, or ask
 * the engine for the automatic items of measures that qualify. RowCollector answers each offer
 * with a new row to fill in, or with null when the title is already listed. The first source to
 * bring a title thus settles the row's ids, flags and money, so the order of the collector calls
 * in CandidatesForItem and CandidatesForArea is a ranking.
 */
#include "screens/inventory/ReplacementCandidates.h"

#include "app/CaseLookups.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"

namespace {

using T = TViewModelReplacementTableDataType;

// The name and hash of an item read from its JSON; false for a text that holds no readable item,
// which then offers no row.
bool ReadItem(const QString& json, QString& name, QString& hash, QString* classIdentifier = nullptr)
{
    // Unreadable JSON can show itself as an exception or as a null item; both give false, so one
    // bad item costs its own row and not the whole list. The outputs may be partly written by
    // then, so callers use them only after true.
    try {
        const auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json);
        if (!item)
            return false;
        name = item->Name();
        hash = item->AreaItemHashID();
        if (classIdentifier)
            *classIdentifier = item->ClassIdentifier();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Merges offers by exact title. An item "Lamp" offered with count 3 and then with count 4 stays
// one row with count 7 and the data of the first offer; the null answer to the second keeps its
// caller from overwriting that data.
class RowCollector {
public:
    TReplacementRows rows;

    // The new row, or null when a row of that title exists (its use count then grows).
    TViewModelReplacementTableData* AddOrCountSearchRow(const QString& title, bool isUsed, bool isSame, bool isMatch,
                                                         int count, const QString& hash)
    {
        for (const auto& row : rows)
            if (row->title == title) {
                row->useCount += count;
                return nullptr;
            }
        auto row = std::make_shared<TViewModelReplacementTableData>();
        row->title = title;
        row->isUsed = isUsed;
        row->isSame = isSame;
        row->isMatch = isMatch;
        row->useCount = count;
        row->hash = hash;
        rows.push_back(row);
        // The row lives on the heap and rows shares its ownership, so this pointer stays valid
        // while the vector grows.
        return row.get();
    }
};

bool IsProposalMeasure(const Measure& measure) { return measure.usage == QLatin1String("Proposal"); }

// The pointers belong to the engine's measure list and hold only as long as those measures exist.
// Leaving out the proposal measures here keeps their items from being offered or counted.
std::vector<Measure*> TestMeasures(TMeasuresEngine& engine)
{
    std::vector<Measure*> measures;
    for (const auto& measure : engine.GetMeasures().items)
        if (!IsProposalMeasure(*measure))
            measures.push_back(measure.get());
    return measures;
}

// Without withPrices the two prices keep the values the row was created with; costs, maintenance
// and lifetime are taken either way.
void TakeActionMoney(TViewModelReplacementTableData& row, const TransformationActionV1& action, bool withPrices)
{
    row.UnitCost = action.unitItemCost;
    row.InstallationCost = action.unitInstallationCost;
    if (withPrices) {
        row.UnitPrice = action.unitItemPrice;
        row.InstallationPrice = action.unitInstallationPrice;
    }
    row.MaintananceItemCost = action.unitMaintenanceItemCost;
    row.MaintananceInstalationCost = action.unitMaintenanceLaborCost;
    row.MaintananceOtherCost = action.unitMaintenanceOtherCost;
    row.LifetimeYears = action.estimatedUnitLifetimeYears;
}

// Every transformation of the non-proposal measures that carries an item, with the item read.
template <class Visit>
void ForEachItemTransformation(TMeasuresEngine& engine, Visit visit)
{
    for (Measure* measure : TestMeasures(engine))
        for (const auto& transformation : measure->transformations) {
            // Checked before the parse, so a visitor may dereference actionV1. The filter carries
            // no such guarantee: a visitor that reads it has to test it for null first.
            if (!transformation->actionV1 || transformation->actionV1->jsonObject.isEmpty())
                continue;
            QString name, hash, classIdentifier;
            if (ReadItem(transformation->actionV1->jsonObject, name, hash, &classIdentifier))
                visit(*measure, *transformation, name, hash, classIdentifier);
        }
}

void AddSameHashRows(RowCollector& rows, TMeasuresEngine& engine, const QString& itemHash)
{
    ForEachItemTransformation(engine, [&](const Measure& measure, const TransformationV1& transformation, const QString& name,
                                          const QString& hash, const QString&) {
        // The mode is compared as well as the hash, so a filter of another mode does not count as
        // a replacement of this item even if its filterHash is equal.
        if (!transformation.filter || transformation.filter->filterMode != QLatin1String("hash")
            || transformation.filter->filterHash != itemHash)
            return;
        if (auto* row = rows.AddOrCountSearchRow(name, true, true, false, SumTargetCounts(*transformation.actionV1), hash)) {
            row->itemType = T::fromExistingMeasureWithSameHash;
            // The ids name the first transformation that brought this title; later ones with the
            // same title only add their target counts.
            row->measureID = measure.id;
            row->transformationID = transformation.id;
            TakeActionMoney(*row, *transformation.actionV1, true);
        }
    });
}

void AddUsedElsewhereRows(RowCollector& rows, TMeasuresEngine& engine, const QString& itemHash, const QString* classIdentifier)
{
    ForEachItemTransformation(engine, [&](const Measure& measure, const TransformationV1& transformation, const QString& name,
                                          const QString& hash, const QString& itemClass) {
        // Transformations that replace the item itself are passed over here because
        // AddSameHashRows has already counted those in hash mode, and a second pass would double
        // their use count. Without a class every readable item passes, and itemHash is not read.
        if (classIdentifier) {
            // Only replacements of other items, and only of the same class.
            if (!transformation.filter || transformation.filter->filterHash == itemHash || itemClass != *classIdentifier)
                return;
        }
        if (auto* row = rows.AddOrCountSearchRow(name, true, false, false, SumTargetCounts(*transformation.actionV1), hash)) {
            row->itemType = T::fromUsedInOtherMeasure;
            row->measureID = measure.id;
            row->transformationID = transformation.id;
            TakeActionMoney(*row, *transformation.actionV1, false);
        }
    });
}

// The callers pass either an item or an area and null for the other, matching what the measures
// were qualified for.
void AddAutoItemRows(RowCollector& rows, TMeasuresEngine& engine, const std::vector<Measure*>& qualified,
                     const TIBF_AreaItem* item, const TIBF_Area* area, T type)
{
    for (Measure* measure : qualified)
        for (AutomaticAreaItemReplacement* automatic : engine.GetAutomaticReplacementItems(measure, item, area)) {
            QString name, hash;
            if (!ReadItem(automatic->jsonObject, name, hash))
                continue;
            // An automatic item is an offer and not yet a use, so it brings count 0 and leaves the
            // count of an already listed title as it is.
            if (auto* row = rows.AddOrCountSearchRow(name, false, false, true, 0, hash)) {
                row->itemType = type;
                row->measureID = measure->id;
                // Measure id and array index together lead back to the automatic item. The row
                // keeps no pointer to it, since template measures are gone once the caller's
                // TMeasureTemplates is destroyed.
                row->autoItemIndex = automatic->arrayIndex;
                row->UnitCost = automatic->unitItemCost;
                // An automatic item has costs and no prices; the file's own measures offer the cost as price.
                if (type == T::fromExistingMeasureAutoItem)
                    row->UnitPrice = automatic->unitItemCost;
                row->InstallationCost = automatic->unitInstallationCost;
                row->LifetimeYears = automatic->estimatedUnitLifetimeYears;
            }
        }
}

// The returned pointers are owned by templates, which has to outlive their use.
std::vector<Measure*> TemplateMeasures(const TMeasureTemplates& templates)
{
    std::vector<Measure*> measures;
    for (const auto& library : templates.Libraries())
        for (const auto& measure : library->items)
            // Qualifying writes only the evaluation index of the automatic items.
            measures.push_back(const_cast<Measure*>(measure.get()));
    return measures;
}

std::vector<Measure*> QualifiedForItem(TMeasuresEngine& engine, const std::vector<Measure*>& test, const TIBF_AreaItem* item,
                                       const TIBF_Area* area)
{
    std::vector<Measure*> qualified;
    // Needed only as an output of the call; the qualification details are dropped on return and
    // just the measures are handed on.
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(test, item, area, qualified, results);
    return qualified;
}

std::vector<Measure*> QualifiedForArea(TMeasuresEngine& engine, const std::vector<Measure*>& test, const TIBF_Area* area)
{
    std::vector<Measure*> qualified;
    engine.GetListOfPrequalifiedMeasuresForSpecificArea(test, area, qualified);
    return qualified;
}

}

// Targets with counts 2 and 5 give 7; an action without targets gives 0.
int SumTargetCounts(const TransformationActionV1& action)
{
    int sum = 0;
    for (const auto& target : action.targets)
        sum += target->count;
    return sum;
}

QStringList CandidateCaptions(const TReplacementRows& rows)
{
    // One caption per row, so an index into the captions is also an index into the rows.
    QStringList captions;
    for (const auto& row : rows)
        captions << row->title;
    return captions;
}

TReplacementRows CandidatesForItem(TMeasuresEngine& engine, const TIBF_File& file, const QString& hash,
                                   const TIBF_AreaItem* existing, const TIBF_Area* area)
{
    // Keeps the looked-up item alive to the end of the function, because existing is only a raw
    // pointer to it.
    std::shared_ptr<TIBF_AreaItem> found;
    if (!existing) {
        found = FindAreaItemByHash(&file, hash);
        existing = found.get();
    }
    RowCollector rows;
    AddSameHashRows(rows, engine, hash);
    // Without an item there is nothing to qualify measures for and no class to compare, so the
    // rows of the same hash are all that is offered.
    if (existing) {
        AddAutoItemRows(rows, engine, QualifiedForItem(engine, TestMeasures(engine), existing, area), existing, nullptr,
                        T::fromExistingMeasureAutoItem);
        // Comes after the file's own measures, so a title both offer keeps the file's measure as
        // its source and the cost as its price.
        TMeasureTemplates templates;
        templates.SetFile(file, false);
        AddAutoItemRows(rows, engine, QualifiedForItem(engine, TemplateMeasures(templates), existing, area), existing, nullptr,
                        T::fromProgramMeasureAutoItem);
        const QString classIdentifier = existing->ClassIdentifier();
        AddUsedElsewhereRows(rows, engine, hash, &classIdentifier);
    }
    return rows.rows;
}

TReplacementRows CandidatesForArea(TMeasuresEngine& engine, const TIBF_File& file, const TIBF_Area* area)
{
    RowCollector rows;
    AddAutoItemRows(rows, engine, QualifiedForArea(engine, TestMeasures(engine), area), nullptr, area,
                    T::fromExistingMeasureAutoItem);
    TMeasureTemplates templates;
    templates.SetFile(file, false);
    AddAutoItemRows(rows, engine, QualifiedForArea(engine, TemplateMeasures(templates), area), nullptr, area,
                    T::fromProgramMeasureAutoItem);
    // Passing no class turns the class and hash tests off. A title that an automatic item already
    // brought keeps that source and only has its count raised, for example from 0 to 4.
    AddUsedElsewhereRows(rows, engine, QString(), nullptr);
    return rows.rows;
}
