/*
 * Turns a chosen replacement candidate into a transformation of a measure: an added, an associated
 * or an exchanged item with its area counts, costs and lifetime. The candidate's itemType decides
 * where the item JSON comes from and which measure receives it. The item may then be adjusted by
 * the expression engine, is appended through the shared measures engine, and Tail completes the
 * write and reports the ids. An empty JSON or measure id means there is nothing to write, and the
 * callers stop on it. The ApplyTo methods write one exchange for several areas and run it inside a
 * CaseEdits store.
 */
#include "screens/inventory/RecommendationWriter.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"

namespace {

using T = TViewModelReplacementTableDataType;

// Turns a failed deserialisation into null, so that callers can treat unreadable JSON as a missing
// item.
std::shared_ptr<TIBF_AreaItem> ReadItem(const QString& json)
{
    try {
        return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(json);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}

// Finds how many of the item an area holds, for use as the target count. The result is at least 1:
// a missing count, a count of 0 and an item that is not found all give 1.
int CountInArea(const TIBF_File& file, const QString& hash, const QString& areaID)
{
    // Copies of an area share their compare id: the first copy that holds the item counts.
    for (const auto& area : file.Areas().ToVector()) {
        if (!area || CompareIDText(*area) != areaID)
            continue;
        const auto items = GetAreaItemsByHash(area.get(), hash);
        if (!items.empty())
            return std::max(items.front()->ItemCount().GetValueOrDefault(), 1);
    }
    return 1;
}

// Looks for a measure that can collect loose recommendations: usage empty or "Collection", no
// program, not limited to a single area, and with a scope handling that does not allow items from
// multiple measures. If there is none, it adds a copy of the first custom template and returns the
// id of that copy.
QString GetOrAddCollectionMeasure(TMeasuresEngine& engine)
{
    for (const auto& measure : engine.GetMeasures().items)
        if ((measure->usage.isEmpty() || measure->usage == QLatin1String("Collection")) && measure->programID.isEmpty()
            && measure->scopeHandling && !measure->isSingleAreaMeasure && !measure->scopeHandling->allowItemsFromMultipleMeasures)
            return measure->id;
    TMeasures custom;
    TMeasureTemplates::AddCustomMeasures(custom);
    const QString id = engine.AddMeasure(*custom.items.front(), false);
    // The template has no scope handling, and without it the copy would not be found as the
    // collection measure next time: every recommendation would make a measure of its own.
    Measure* collection = engine.GetMeasure(id);
    if (!collection->scopeHandling) {
        collection->scopeHandling = std::make_unique<MeasureScopeHandling>();
        collection->scopeHandling->allowExistingItems = true;
    }
    return id;
}

QString TRecommendationWriter::CatalogueItemJSON(const TViewModelReplacementTableData& row)
{
    const auto item = FindCatalogItemInCsv(row.catalogID, row.catalogClassName);
    // The user is told here, so callers only need to stop quietly on the empty result.
    if (!item) {
        MessageService().ShowMessage(
            QStringLiteral("\"%1\" is no longer in the catalogue.\r\nNothing was added.").arg(row.title));
        return {};
    }
    // The hash is updated before serialising so that the text carries the current one.
    FOApplication().UpdateHash(item.get(), true, false);
    return SerializeAreaItemToBase64(item);
}

// Gives the item stored in the row's own transformation, or an empty string when the
// transformation or its action is missing.
QString TRecommendationWriter::TransformationJSON(const TViewModelReplacementTableData& row) const
{
    const TransformationV1* transformation = engine.GetTransformation(row.measureID, row.transformationID);
    return transformation && transformation->actionV1 ? transformation->actionV1->jsonObject : QString();
}

// The index may come from a row that no longer fits the measure, so an unknown measure or an index
// out of range gives an empty string.
QString TRecommendationWriter::AutoItemJSON(const QString& measureID, int index) const
{
    const Measure* measure = engine.GetMeasure(measureID);
    if (!measure || index < 0 || size_t(index) >= measure->automaticAreaItems.size())
        return {};
    return measure->automaticAreaItems[size_t(index)]->jsonObject;
}

// The returned pointer points into the libraries owned by holder, so the caller must keep holder
// alive for as long as it uses the measure. An unknown id gives null, with holder filled all the
// same.
const Measure* TRecommendationWriter::FindTemplate(const QString& templateID, std::unique_ptr<TMeasureTemplates>& holder) const
{
    holder = std::make_unique<TMeasureTemplates>();
    holder->SetFile(*file, false);
    for (const auto& library : holder->Libraries())
        for (const auto& measure : library->items)
            if (measure->id == templateID)
                return measure.get();
    return nullptr;
}

// The local templates object owns the found measure and must live until AddMeasure has copied it.
// The returned id is that of the new measure in the engine, not the template's, and is empty when
// the template is not found.
QString TRecommendationWriter::CopyTemplate(const QString& templateID)
{
    std::unique_ptr<TMeasureTemplates> templates;
    const Measure* found = FindTemplate(templateID, templates);
    return found ? engine.AddMeasure(*found, false) : QString();
}

// Runs the expression handling for an item about to join an area and rewrites json only if
// properties were modified. True therefore means that the item differs from what was passed in;
// false covers both an unmodified and an unreadable item and leaves json alone. An empty
// existingHash means that no existing item is being replaced.
bool TRecommendationWriter::Prepare(QString& json, const QString& areaID, const QString& existingHash)
{
    const auto item = ReadItem(json);
    if (!item)
        return false;
    const auto area = FindAreaByCompareID(file.get(), areaID);
    const auto existing = existingHash.isEmpty() ? nullptr : FindAreaItemByHash(file.get(), existingHash);
    TModifiedProperties modified;
    TExpressionEngine::HandleOnItemAdd(file.get(), area.get(), item.get(), existing.get(), modified);
    if (modified.empty())
        return false;
    json = SerializeEntityToBase64(item);
    return true;
}

// Returns the words that describe the matching row, ready for the message in AddRecommendedItem,
// or an empty string when no recommended, associated or additional item has this hash. Purely
// existing items do not count as duplicates.
QString TRecommendationWriter::FindSameItemInArea(const QString& hash, const TFlattenedRows& area) const
{
    using K = TFlattenedAreaItemsAndOptionsType;
    for (const auto& row : area) {
        if (row->kind == K::isExisting || !row->itemLink)
            continue;
        // Rows refer to their option and association by index, so each index is checked against
        // the link's current lists and a row that does not fit is skipped.
        const auto& options = row->itemLink->optionalReplacements;
        if (row->optionIndex < 0 || size_t(row->optionIndex) >= options.size())
            continue;
        const TOptionalReplacement& option = *options[size_t(row->optionIndex)];
        QString rowHash = option.itemHash;
        // An associated row hangs below an option, so its own hash is that of the associated item,
        // not of the option.
        if (row->kind == K::isAssociated) {
            if (row->associationIndex < 0 || size_t(row->associationIndex) >= option.associatedItems.size())
                continue;
            rowHash = option.associatedItems[size_t(row->associationIndex)]->itemHash;
        }
        if (rowHash == hash)
            return row->kind == K::isExistingWithRecommendation ? QStringLiteral("a recommended item")
                   : row->kind == K::isAssociated               ? QStringLiteral("an associated item")
                                                                : QStringLiteral("an additional recommendation");
    }
    return {};
}

// Numbers the name until no row of the area has the resulting hash. This relies on the hash
// following the name, which is why it is updated on each round before the search.
void TRecommendationWriter::RenameUntilUnique(QString& json, const TFlattenedRows& area)
{
    const auto first = ReadItem(json);
    if (!first)
        return;
    // The base name is read once, so the suffixes do not pile up: "Lamp" becomes "Lamp - 1" and
    // then "Lamp - 2", not "Lamp - 1 - 2".
    const QString base = first->Name();
    for (int n = 1;; ++n) {
        const auto item = ReadItem(json);
        item->SetName(QStringLiteral("%1 - %2").arg(base).arg(n));
        FOApplication().UpdateHash(item.get(), true, false);
        json = SerializeEntityToBase64(item);
        if (FindSameItemInArea(item->AreaItemHashID(), area).isEmpty())
            return;
    }
}

// The meaning of key depends on the operation: the transformation to associate with for Associate,
// the hash of the existing item for Exchange, and unused for Add.
QString TRecommendationWriter::Append(Operation operation, const QString& json, const QString& measureID, const QString& key)
{
    switch (operation) {
    case Operation::Add:
        return engine.AppendAddItem(json, measureID);
    case Operation::Associate:
        return engine.AppendAssociateItem(key, json, measureID);
    case Operation::Exchange:
        return engine.AppendExchangeItem(key, json, measureID);
    }
    return {};
}

// The common end of the three Add methods. Passing null for money leaves the costs and lifetime of
// the transformation as they are, which is how a reused transformation keeps its own.
std::unique_ptr<TAutomationDataRecommended> TRecommendationWriter::Tail(const QString& measureID, const QString& transformationID,
                                                                        const QString& areaID, int count,
                                                                        const TViewModelReplacementTableData* money)
{
    engine.AppendAreaTargetCount(transformationID, measureID, areaID, count);
    if (money) {
        engine.UpdateItemCosts(transformationID, money->UnitCost, money->InstallationCost, money->MaintananceItemCost,
                               money->MaintananceInstalationCost, money->MaintananceOtherCost, money->UnitPrice,
                               money->InstallationPrice, money->taxMaterial, money->taxInstallation, measureID, QString());
        engine.UpdateItemLifetime(transformationID, money->LifetimeYears, measureID);
    }
    engine.UpdateFile();
    auto written = std::make_unique<TAutomationDataRecommended>();
    written->measureID = measureID;
    written->tranformationID = transformationID;
    // Read back from the engine after the update, so the caller gets the item as it is now stored
    // there.
    const TransformationV1* transformation = engine.GetTransformation(measureID, transformationID);
    written->jsonString = transformation && transformation->actionV1 ? transformation->actionV1->jsonObject : QString();
    return written;
}

// The measure a recommended or exchanged row joins and the item it writes there: catalogue items and
// items of other measures go into the collection measure, the others stay with their own measure.
std::pair<QString, QString> TRecommendationWriter::MeasureAndItemOf(const TViewModelReplacementTableData& row)
{
    QString measureID;
    QString json;
    switch (row.itemType) {
    case T::fromCatalog:
    case T::fromUsedInOtherMeasure:
        // The collection measure is requested only once there is an item, so a failed lookup does
        // not create a measure for nothing.
        json = row.itemType == T::fromCatalog ? CatalogueItemJSON(row) : TransformationJSON(row);
        measureID = json.isEmpty() ? QString() : GetOrAddCollectionMeasure(engine);
        break;
    case T::fromExistingMeasureWithSameHash:
        json = TransformationJSON(row);
        measureID = row.measureID;
        break;
    case T::fromExistingMeasureAutoItem:
        measureID = row.measureID;
        json = AutoItemJSON(measureID, row.autoItemIndex);
        break;
    case T::fromProgramMeasureAutoItem:
        // The template becomes a measure of the file first, and the item is then read from that
        // copy under its new id.
        measureID = CopyTemplate(row.measureID);
        json = measureID.isEmpty() ? QString() : AutoItemJSON(measureID, row.autoItemIndex);
        break;
    // Items of the file itself are no candidates here; both strings stay empty and the callers
    // write nothing.
    case T::fromFile:
        break;
    }
    return {measureID, json};
}

// Adds the candidate as a new recommendation in one area. An item that already appears there among
// the proposed ones is renamed instead of refused, and the user is told so. Returns null when the
// candidate yields no item or measure.
std::unique_ptr<TAutomationDataRecommended> TRecommendationWriter::AddRecommendedItem(TViewModelReplacementTableData& row,
                                                                                      const QString& areaID, int count,
                                                                                      const TFlattenedRows& area)
{
    auto [measureID, json] = MeasureAndItemOf(row);
    if (json.isEmpty() || measureID.isEmpty())
        return nullptr;
    bool changed = Prepare(json, areaID, QString());
    if (const auto item = ReadItem(json)) {
        // Prepare may have changed properties, so the hash is brought up to date before it is
        // compared with the area's rows.
        FOApplication().UpdateHash(item.get(), true, false);
        const QString kind = FindSameItemInArea(item->AreaItemHashID(), area);
        if (!kind.isEmpty()) {
            MessageService().ShowMessage(QStringLiteral("The same item already exists in this Area as %1\r\nThe new item was renamed.").arg(kind));
            RenameUntilUnique(json, area);
            changed = true;
        }
    }
    // An unchanged item already has its transformation, so only the count for this area is added
    // to it. Any change, by expressions or by renaming, needs a transformation of its own, or the
    // other areas using the old one would change too.
    if (row.itemType == T::fromExistingMeasureWithSameHash && !changed)
        return Tail(row.measureID, row.transformationID, areaID, count, nullptr);
    const QString transformationID = Append(Operation::Add, json, measureID, QString());
    // The row now points to the new transformation, so a later call with the same row continues
    // from it. Its measure id needs no change, as the item stayed in the row's measure.
    if (row.itemType == T::fromExistingMeasureWithSameHash)
        row.transformationID = transformationID;
    return Tail(measureID, transformationID, areaID, count, &row);
}

// Attaches the candidate to an already recommended item, given by associatedTransformationID. The
// item joins the measure passed in, so here no collection measure is sought and no template is
// copied; only the item's JSON is taken from its source.
std::unique_ptr<TAutomationDataRecommended> TRecommendationWriter::AddAssociatedItem(TViewModelReplacementTableData& row,
                                                                                     const QString& areaID, int count,
                                                                                     const QString& measureID,
                                                                                     const QString& associatedTransformationID)
{
    QString json;
    switch (row.itemType) {
    case T::fromCatalog:
        json = CatalogueItemJSON(row);
        break;
    case T::fromExistingMeasureWithSameHash:
    case T::fromUsedInOtherMeasure:
        json = TransformationJSON(row);
        break;
    case T::fromExistingMeasureAutoItem:
        // The index points into the row's own measure, whatever measure the item joins.
        json = AutoItemJSON(row.measureID, row.autoItemIndex);
        break;
    case T::fromProgramMeasureAutoItem: {
        // Must stay in scope while found is used, since it owns the template.
        std::unique_ptr<TMeasureTemplates> templates;
        if (const Measure* found = FindTemplate(row.measureID, templates))
            if (row.autoItemIndex >= 0 && size_t(row.autoItemIndex) < found->automaticAreaItems.size())
                json = found->automaticAreaItems[size_t(row.autoItemIndex)]->jsonObject;
        break;
    }
    case T::fromFile:
        break;
    }
    if (json.isEmpty() || measureID.isEmpty())
        return nullptr;
    // The result is not needed: a new transformation is appended in either case, with json
    // rewritten if the expressions changed it.
    Prepare(json, areaID, QString());
    const QString transformationID = Append(Operation::Associate, json, measureID, associatedTransformationID);
    // The item may have moved to another measure, so both ids are updated; the transformation id
    // alone would be looked up in the wrong measure.
    if (row.itemType == T::fromExistingMeasureWithSameHash) {
        row.transformationID = transformationID;
        row.measureID = measureID;
    }
    return Tail(measureID, transformationID, areaID, count, &row);
}

// Replaces the existing item with the given hash in one area. An unchanged item from an existing
// measure reuses its transformation and gains just the area count; everything else is appended as
// a new exchange with the row's costs.
std::unique_ptr<TAutomationDataRecommended> TRecommendationWriter::AddExchangeItem(TViewModelReplacementTableData& row,
                                                                                   const QString& areaID, int count,
                                                                                   const QString& existingHash)
{
    std::unique_ptr<TAutomationDataRecommended> written;
    auto [measureID, json] = MeasureAndItemOf(row);
    if (!json.isEmpty() && !measureID.isEmpty()) {
        const bool changed = Prepare(json, areaID, existingHash);
        if (row.itemType == T::fromExistingMeasureWithSameHash && !changed) {
            written = Tail(row.measureID, row.transformationID, areaID, count, nullptr);
        } else {
            // Once the expressions have changed the item, it no longer matches its old
            // transformation and goes into the collection measure instead of its former one.
            if (row.itemType == T::fromExistingMeasureWithSameHash)
                measureID = GetOrAddCollectionMeasure(engine);
            const QString transformationID = Append(Operation::Exchange, json, measureID, existingHash);
            if (row.itemType == T::fromExistingMeasureWithSameHash) {
                row.transformationID = transformationID;
                row.measureID = measureID;
            }
            written = Tail(measureID, transformationID, areaID, count, &row);
        }
    }
    return written;
}

// Uses the number of items each area holds now as its target count, so an area with 4 of them gets
// 4 replacements.
bool TRecommendationWriter::ApplyToAreas(const TViewModelReplacementTableData& origin, const QString& hash,
                                        const std::vector<QString>& areas)
{
    std::vector<std::pair<QString, int>> targets;
    for (const QString& area : areas)
        targets.emplace_back(area, CountInArea(*file, hash, area));
    return ApplyToAreaCounts(origin, hash, targets);
}

// Runs the write as one change for all areas; the callback's result tells CaseEdits whether there
// is anything to store. The return value is that same result, while a refusal is reported by
// message.
bool TRecommendationWriter::ApplyToAreaCounts(const TViewModelReplacementTableData& origin, const QString& hash,
                                             const std::vector<std::pair<QString, int>>& targets)
{
    bool written = false;
    const TEditAnswer answer =
        CaseEdits().StoreMeasuresChangeIfAny(file, [&] { return written = WriteExchange(origin, hash, targets); });
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return written;
}

// Creates or reuses a single transformation and gives it a count for each target area. Unlike
// AddExchangeItem, it writes the item as it stands, without running the expressions for an area.
bool TRecommendationWriter::WriteExchange(const TViewModelReplacementTableData& origin, const QString& hash,
                                          const std::vector<std::pair<QString, int>>& targets)
{
    QString measureID;
    QString transformationID;
    QString json;
    switch (origin.itemType) {
    case T::fromCatalog:
        json = CatalogueItemJSON(origin);
        measureID = json.isEmpty() ? QString() : GetOrAddCollectionMeasure(engine);
        break;
    // Only this case sets the transformation id, and json stays empty because the item is already
    // stored in the measure.
    case T::fromExistingMeasureWithSameHash:
        measureID = origin.measureID;
        transformationID = origin.transformationID;
        break;
    case T::fromExistingMeasureAutoItem:
        measureID = origin.measureID;
        json = AutoItemJSON(measureID, origin.autoItemIndex);
        break;
    case T::fromProgramMeasureAutoItem:
        measureID = CopyTemplate(origin.measureID);
        json = measureID.isEmpty() ? QString() : AutoItemJSON(measureID, origin.autoItemIndex);
        break;
    case T::fromUsedInOtherMeasure:
        json = TransformationJSON(origin);
        measureID = json.isEmpty() ? QString() : GetOrAddCollectionMeasure(engine);
        break;
    case T::fromFile:
        break;
    }
    // Must be decided before the append below, which fills transformationID for new items as well;
    // the costs step depends on the difference.
    const bool existing = !transformationID.isEmpty();
    if (!existing && !json.isEmpty() && !measureID.isEmpty())
        transformationID = engine.AppendExchangeItem(hash, json, measureID);
    // Stops before any count is written when nothing was appended or when the origin refers to a
    // transformation that the engine no longer has.
    if (transformationID.isEmpty() || !engine.GetTransformation(measureID, transformationID))
        return false;
    for (const auto& [area, count] : targets)
        engine.AppendAreaTargetCount(transformationID, measureID, area, count);
    // An existing transformation keeps its own money; a new one takes the candidate's.
    if (!existing) {
        engine.UpdateItemCosts(transformationID, origin.UnitCost, origin.InstallationCost, origin.MaintananceItemCost,
                               origin.MaintananceInstalationCost, origin.MaintananceOtherCost, origin.UnitPrice,
                               origin.InstallationPrice, origin.taxMaterial, origin.taxInstallation, measureID, QString());
        engine.UpdateItemLifetime(transformationID, origin.LifetimeYears, measureID);
    }
    engine.UpdateFile();
    return true;
}
