// Measure qualification: pre- and post-conditions tested against the inventory or the recommended
// items of the file, an area or an item; measure dependencies and concurrency with a proposal.
#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include "model/Entities.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/StandingTargets.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// Class identifiers match once both are lower-cased by the user's locale.
class ClassMatcher {
public:
    explicit ClassMatcher(const QString& classIdentifier) : wanted(locale.toLower(classIdentifier)) {}
    bool Matches(const QString& classIdentifier) const { return locale.toLower(classIdentifier) == wanted; }
    const QString& Lowered() const { return wanted; }
    QString Lower(const QString& classIdentifier) const { return locale.toLower(classIdentifier); }

private:
    QLocale locale;
    QString wanted;
};

struct Site {
    const TIBF_Area* area;
    const TIBF_AreaItem* item;
};

// What stands of the file (areas not deleted, items counted for the stage), in order, read once for a
// whole run of tests and only when a test asks for it; the items are also indexed by lower-cased
// class identifier so that a class scope visits only its own items. Deleted areas and items meet no
// condition: what a user removed qualifies no measure.
class FileInventory {
public:
    FileInventory(const TIBF_File* file, int stageID) : file(file), stageID(stageID) {}

    // Whether an item of a tested area stands.
    bool Stands(const TIBF_AreaItem& item) { return Standing().Stands(item); }

    const std::vector<Site>& Items()
    {
        if (!itemsRead)
            for (const auto& site : Standing().StandingItems())
                items.push_back({site.area.get(), site.item.get()});
        itemsRead = true;
        return items;
    }

    // The areas as sites without an item.
    const std::vector<Site>& AreaSites()
    {
        if (!areaSitesRead)
            for (const auto& area : Standing().StandingAreas())
                areaSites.push_back({area.get(), nullptr});
        areaSitesRead = true;
        return areaSites;
    }

    const std::vector<Site>& ItemsOfClass(const ClassMatcher& matcher)
    {
        if (!classesIndexed)
            for (const Site& site : Items())
                byClass[matcher.Lower(site.item->ClassIdentifier())].push_back(site);
        classesIndexed = true;
        static const std::vector<Site> none;
        const auto found = byClass.constFind(matcher.Lowered());
        return found == byClass.cend() ? none : found.value();
    }

private:
    const measuresengine::TStandingTargets& Standing()
    {
        if (!standing)
            standing.emplace(file, stageID);
        return *standing;
    }

    const TIBF_File* file;
    int stageID;
    std::optional<measuresengine::TStandingTargets> standing;
    bool itemsRead = false;
    bool areaSitesRead = false;
    bool classesIndexed = false;
    std::vector<Site> items;
    std::vector<Site> areaSites;
    QHash<QString, std::vector<Site>> byClass;
};

// The flags of one test; to succeed sets both.
struct Outcome {
    bool& level1;
    bool& level2;
    bool Succeed()
    {
        level1 = level2 = true;
        return true;
    }
    // Level 1 already set by the caller: the condition's result decides level 2.
    bool Decide(bool holds)
    {
        if (holds)
            level2 = true;
        return holds;
    }
};

// The tested item's area when no area is given; held for the length of the test.
std::shared_ptr<TIBF_Area> OwnAreaOf(const TIBF_AreaItem& item) { return item.Area(); }

// The tests pre- and post-qualification share: the file scope, no condition, and a tested item under
// a class scope or no scope. Nothing when the test scans areas, items or recommendations instead.
template <class Holds>
std::optional<bool> QualifyDirectly(TScopeKind kind, const QString& scope, bool hasTree, Outcome& out,
                                    const TIBF_Area* itemArea, const TIBF_AreaItem* testItem, Holds holds)
{
    if (kind == TScopeKind::File)
        return !hasTree || holds(nullptr, nullptr) ? out.Succeed() : false;
    if (kind == TScopeKind::Class && testItem) {
        if (!ClassMatcher(scope).Matches(testItem->ClassIdentifier()))
            return false;
        if (!hasTree)
            return out.Succeed();
        out.level1 = true;
        return out.Decide(holds(itemArea, testItem));
    }
    if (kind != TScopeKind::Class && !hasTree)
        return out.Succeed();
    if (kind == TScopeKind::None && testItem)
        return holds(itemArea, testItem) ? out.Succeed() : false;
    return std::nullopt;
}

// A test that looks for the first site of the whole file where the condition holds: level 1 is
// set by the first site visited (a class or no scope) or by a hit only (the area scope).
struct FileScan {
    const std::vector<Site>* sites;
    bool visitSetsLevel1;

    bool Finish(Outcome out, bool hit) const
    {
        if (hit)
            return out.Succeed();
        out.level1 = visitSetsLevel1 && !sites->empty();
        return false;
    }
};

// Either the outcome of a test, or the scan of the whole file that decides it.
struct Qualification {
    bool qualified = false;
    std::optional<FileScan> scan;
};

Qualification Decided(bool qualified) { return {qualified, std::nullopt}; }

Qualification QualifyOrScan(const Measure& m, TExpressionEngine& engine, FileInventory& inventory, Outcome out,
                            const TIBF_Area* testArea, const TIBF_AreaItem* testItem, bool usePost)
{
    out.level1 = out.level2 = false;
    const Expression* tree = usePost ? m.postConditionParseTree.get() : m.preConditionParseTree.get();
    const QString& scope = usePost ? m.postConditionScope : m.preConditionScope;
    const auto holds = [&](const TIBF_Area* area, const TIBF_AreaItem* item) {
        return measuresengine::Holds(engine.CalculateExpression(tree, area, item));
    };
    // A tested item without a tested area is evaluated with its own area.
    std::shared_ptr<TIBF_Area> ownArea;
    if (testItem && !testArea)
        ownArea = OwnAreaOf(*testItem);
    const TIBF_Area* itemArea = testArea ? testArea : ownArea.get();

    const TScopeKind kind = TMeasuresEngine::GetScopeKind(scope);
    if (const auto direct = QualifyDirectly(kind, scope, tree != nullptr, out, itemArea, testItem, holds))
        return Decided(*direct);
    switch (kind) {
    case TScopeKind::File:
        return Decided(false);
    case TScopeKind::Area:
        if (testArea)
            return Decided(holds(testArea, nullptr) && out.Succeed());
        return {false, FileScan{&inventory.AreaSites(), false}};
    case TScopeKind::Class: {
        const ClassMatcher matcher(scope);
        if (testArea) {
            for (const auto& item : testArea->AreaItems().ToVector()) {
                if (!item || !matcher.Matches(item->ClassIdentifier()) || !inventory.Stands(*item))
                    continue;
                if (!tree)
                    return Decided(out.Succeed());
                out.level1 = true;
                if (holds(testArea, item.get()))
                    return Decided(out.Decide(true));
            }
            return Decided(false);
        }
        const std::vector<Site>& sites = inventory.ItemsOfClass(matcher);
        if (sites.empty())
            return Decided(false);
        if (!tree)
            return Decided(out.Succeed());
        return {false, FileScan{&sites, true}};
    }
    case TScopeKind::None:
        if (testArea) {
            for (const auto& item : testArea->AreaItems().ToVector())
                if (item && inventory.Stands(*item) && holds(testArea, item.get()))
                    return Decided(out.Succeed());
            return Decided(false);
        }
        // Over the whole file every visited item counts for level 1, whether or not it holds.
        return {false, FileScan{&inventory.Items(), true}};
    }
    return Decided(false);
}

const Expression* TreeOf(const Measure& m, bool usePost)
{
    return usePost ? m.postConditionParseTree.get() : m.preConditionParseTree.get();
}

bool QualifyAgainstInventory(const Measure& m, TExpressionEngine& engine, FileInventory& inventory, Outcome out,
                             const TIBF_Area* testArea, const TIBF_AreaItem* testItem, bool usePost)
{
    const Qualification q = QualifyOrScan(m, engine, inventory, out, testArea, testItem, usePost);
    if (!q.scan)
        return q.qualified;
    const Expression* tree = TreeOf(m, usePost);
    for (const Site& site : *q.scan->sites)
        if (measuresengine::Holds(engine.CalculateExpression(tree, site.area, site.item)))
            return q.scan->Finish(out, true);
    return q.scan->Finish(out, false);
}

void QualifyEach(const std::vector<Measure*>& testMeasures, TExpressionEngine& engine, FileInventory& inventory,
                 const TIBF_Area* testArea, const TIBF_AreaItem* testItem, std::vector<Measure*>& qualifiedMeasures,
                 std::vector<std::unique_ptr<TMeasureQualificationResult>>& qualificationResults)
{
    qualifiedMeasures.clear();
    qualificationResults.clear();
    // The scans of the whole file run site by site for all their measures at once: each measure still
    // meets the sites in order and stops at its first hit (evaluation has no side effects), but the
    // variables of a site are read from memory once for all measures instead of once per measure,
    // which keeps the run linear when the file's variables outgrow the processor's caches.
    struct Pending {
        size_t index;
        const Expression* tree;
        FileScan scan;
    };
    std::vector<Pending> pending;
    std::vector<char> qualified;
    for (Measure* m : testMeasures) {
        if (!m)
            continue;
        auto result = std::make_unique<TMeasureQualificationResult>();
        result->measureID = m->id;
        const Qualification q = QualifyOrScan(*m, engine, inventory, {result->level1Qualified, result->level2Qualified},
                                              testArea, testItem, false);
        if (q.scan)
            pending.push_back({qualified.size(), TreeOf(*m, false), *q.scan});
        qualified.push_back(q.qualified);
        qualificationResults.push_back(std::move(result));
    }
    std::vector<char> hit(qualified.size(), false);
    std::vector<const std::vector<Site>*> siteLists;
    for (const Pending& p : pending)
        if (std::find(siteLists.begin(), siteLists.end(), p.scan.sites) == siteLists.end())
            siteLists.push_back(p.scan.sites);
    for (const std::vector<Site>* sites : siteLists) {
        std::vector<const Pending*> open;
        for (const Pending& p : pending)
            if (p.scan.sites == sites)
                open.push_back(&p);
        for (const Site& site : *sites) {
            if (open.empty())
                break;
            std::erase_if(open, [&](const Pending* p) {
                hit[p->index] = measuresengine::Holds(engine.CalculateExpression(p->tree, site.area, site.item));
                return bool(hit[p->index]);
            });
        }
    }
    for (const Pending& p : pending) {
        TMeasureQualificationResult& result = *qualificationResults[p.index];
        qualified[p.index] = p.scan.Finish({result.level1Qualified, result.level2Qualified}, hit[p.index]);
    }
    size_t index = 0;
    for (Measure* m : testMeasures)
        if (m && qualified[index++])
            qualifiedMeasures.push_back(m);
}

bool IsRecommendation(const TProposalViewItemData& record)
{
    return record.itemType == TProposalViewItemType::added || record.itemType == TProposalViewItemType::exchanged;
}

}

bool TMeasuresEngine::IsMeasureQualified(const Measure& theMeasure, TExpressionEngine& exengine,
                                         bool& level1Qualification, bool& level2Qualification,
                                         const TIBF_Area* testArea, const TIBF_AreaItem* testAreaItem,
                                         bool usePostQualification) const
{
    FileInventory inventory(fileRef.get(), lastFileStageID);
    return QualifyAgainstInventory(theMeasure, exengine, inventory, {level1Qualification, level2Qualification},
                                   testArea, testAreaItem, usePostQualification);
}

void TMeasuresEngine::GetListOfPrequalifiedMeasures(
    const std::vector<Measure*>& testMeasures, std::vector<Measure*>& qualifiedMeasures,
    std::vector<std::unique_ptr<TMeasureQualificationResult>>& qualificationResults) const
{
    TExpressionEngine engine;
    engine.SetupCompleteData(fileRef.get());
    FileInventory inventory(fileRef.get(), lastFileStageID);
    QualifyEach(testMeasures, engine, inventory, nullptr, nullptr, qualifiedMeasures, qualificationResults);
}

void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificAreaItem(
    const std::vector<Measure*>& testMeasures, const TIBF_AreaItem* testItem, const TIBF_Area* testArea,
    std::vector<Measure*>& qualifiedMeasures,
    std::vector<std::unique_ptr<TMeasureQualificationResult>>& qualificationResults) const
{
    TExpressionEngine engine;
    engine.SetupSpecificBOItemData(fileRef.get(), testItem, testArea);
    FileInventory inventory(fileRef.get(), lastFileStageID);
    QualifyEach(testMeasures, engine, inventory, testArea, testItem, qualifiedMeasures, qualificationResults);
}

void TMeasuresEngine::GetListOfPrequalifiedMeasuresForSpecificArea(const std::vector<Measure*>& testMeasures,
                                                                   const TIBF_Area* testArea,
                                                                   std::vector<Measure*>& qualifiedMeasures) const
{
    qualifiedMeasures.clear();
    TExpressionEngine engine;
    engine.SetupFileData(fileRef.get());
    for (Measure* m : testMeasures) {
        if (!m)
            continue;
        const Expression* tree = m->preConditionParseTree.get();
        // The scope names are compared as written here: only file- and area-wide conditions count.
        bool take = !tree;
        if (tree && m->preConditionScope == QLatin1String("scopeFile"))
            take = measuresengine::Holds(engine.CalculateExpressionLocalData(tree, nullptr, nullptr));
        else if (tree && m->preConditionScope == QLatin1String("scopeArea"))
            take = measuresengine::Holds(engine.CalculateExpressionLocalData(tree, testArea, nullptr));
        if (take)
            qualifiedMeasures.push_back(m);
    }
}

bool TMeasuresEngine::IsMeasurePostQualified(const Measure& theMeasure, bool& level1Qualification,
                                             bool& level2Qualification, const TIBF_Area* testArea,
                                             const TIBF_AreaItem* testAreaItem) const
{
    Outcome out{level1Qualification, level2Qualification};
    out.level1 = out.level2 = false;
    TExpressionEngine engine;
    engine.SetupFileData(fileRef.get());
    const Expression* tree = theMeasure.postConditionParseTree.get();
    const auto holds = [&](const TIBF_Area* area, const TIBF_AreaItem* item) {
        return measuresengine::Holds(engine.CalculateExpressionLocalData(tree, area, item));
    };
    std::shared_ptr<TIBF_Area> ownArea;
    if (testAreaItem && !testArea)
        ownArea = OwnAreaOf(*testAreaItem);
    const TIBF_Area* itemArea = testArea ? testArea : ownArea.get();
    std::vector<std::shared_ptr<TIBF_Area>> fileAreas;
    if (fileRef && !testArea)
        for (const auto& area : fileRef->Areas().ToVector())
            if (area && measuresengine::TStandingTargets::Stands(*area))
                fileAreas.push_back(area);

    // The view data of each area by its compare id, the first collection of an id winning.
    QHash<QString, const std::vector<std::unique_ptr<TProposalViewItemData>>*> viewData;
    for (const auto& collection : areaViewItemDataCollections)
        if (collection && !viewData.contains(collection->areaID))
            viewData.insert(collection->areaID, &collection->items);
    // The item each transformation recommends, decoded once per call (null when it does not decode);
    // the lookup is built when the first recommended item is asked for.
    std::optional<measuresengine::TransformationLookup> transformations;
    QHash<const TransformationV1*, std::shared_ptr<TIBF_AreaItem>> recommendedItems;
    const auto recommendedItem = [&](const TProposalViewItemData& record) -> std::shared_ptr<TIBF_AreaItem> {
        if (!transformations)
            transformations.emplace(BoundMeasures());
        const TransformationV1* t = transformations->Find(record.responsibleMeasureID, record.transformationID);
        if (!t || !t->actionV1)
            return nullptr;
        auto it = recommendedItems.find(t);
        if (it == recommendedItems.end())
            it = recommendedItems.insert(t, measuresengine::ReadItem(t->actionV1->jsonObject));
        return it.value();
    };
    // Visits the added and exchanged records of the area with the item each recommends (null when
    // its transformation or item cannot be found), until visit answers true.
    const auto anyCandidate = [&](const TIBF_Area& area, bool needItem, const auto& visit) {
        const auto* records = viewData.value(AreaIdOf(area));
        if (!records)
            return false;
        for (const auto& record : *records) {
            if (!record || !IsRecommendation(*record))
                continue;
            const std::shared_ptr<TIBF_AreaItem> recommended = needItem ? recommendedItem(*record) : nullptr;
            if (visit(*record, recommended.get()))
                return true;
        }
        return false;
    };
    // The tested area alone, or every area of the file.
    const auto anyArea = [&](const auto& test) {
        if (testArea)
            return test(*testArea);
        for (const auto& area : fileAreas)
            if (area && test(*area))
                return true;
        return false;
    };

    const QString& scope = theMeasure.postConditionScope;
    const TScopeKind kind = GetScopeKind(scope);
    if (const auto direct = QualifyDirectly(kind, scope, tree != nullptr, out, itemArea, testAreaItem, holds))
        return *direct;
    switch (kind) {
    case TScopeKind::File:
        return false;
    case TScopeKind::Area:
        return anyArea([&](const TIBF_Area& area) { return holds(&area, nullptr); }) ? out.Succeed() : false;
    case TScopeKind::Class: {
        const ClassMatcher matcher(scope);
        if (!tree)
            return anyArea([&](const TIBF_Area& area) {
                       return anyCandidate(area, false, [&](const TProposalViewItemData& record, const TIBF_AreaItem*) {
                           return matcher.Matches(record.ClassIdentifier);
                       });
                   })
                ? out.Succeed()
                : false;
        return anyArea([&](const TIBF_Area& area) {
            return anyCandidate(area, true, [&](const TProposalViewItemData&, const TIBF_AreaItem* recommended) {
                if (!recommended || !matcher.Matches(recommended->ClassIdentifier()))
                    return false;
                out.level1 = true;
                return out.Decide(holds(&area, recommended));
            });
        });
    }
    case TScopeKind::None:
        return anyArea([&](const TIBF_Area& area) {
                   return anyCandidate(area, true, [&](const TProposalViewItemData&, const TIBF_AreaItem* recommended) {
                       return holds(&area, recommended);
                   });
               })
            ? out.Succeed()
            : false;
    }
    return false;
}

bool TMeasuresEngine::IsMeasureConcurrentWithProposal(const QString& proposalID, const QString& measureID,
                                                      QStringList& concurrencies) const
{
    concurrencies.clear();
    const Proposal* proposal = GetProposal(proposalID);
    const Measure* measure = GetMeasure(measureID);
    if (!proposal || !measure)
        return false;

    // The proposal's transformations that can conflict, by filter hash and class, in scan order;
    // each with the areas its action targets.
    struct Candidate {
        const TransformationV1* transformation;
        QSet<QString> areas;
    };
    const QHash<QString, Measure*> measuresById = measuresengine::IndexById(BoundMeasures());
    QHash<QPair<QString, QString>, std::vector<Candidate>> candidates;
    for (const QString& id : proposal->measureIDs) {
        const Measure* m = measuresById.value(id);
        if (!m)
            continue;
        for (const auto& p : m->transformations) {
            if (!p || !p->filter || !p->actionV1)
                continue;
            Candidate candidate{p.get(), {}};
            for (const auto& target : p->actionV1->targets)
                if (target)
                    candidate.areas.insert(target->areaCompareID);
            candidates[{p->filter->filterHash, p->filter->classIdentifier}].push_back(std::move(candidate));
        }
    }

    bool concurrent = false;
    for (const auto& t : measure->transformations) {
        if (!t || t->operation == QLatin1String("add") || !t->filter || !t->actionV1)
            continue;
        const auto found = candidates.constFind({t->filter->filterHash, t->filter->classIdentifier});
        if (found == candidates.cend())
            continue;
        for (const Candidate& p : found.value()) {
            const auto shared = std::find_if(t->actionV1->targets.begin(), t->actionV1->targets.end(),
                                             [&](const auto& target) { return target && p.areas.contains(target->areaCompareID); });
            if (shared == t->actionV1->targets.end())
                continue;
            const auto item = measuresengine::ReadItem(t->actionV1->jsonObject);
            const Measure* owner = FindMeasureForTransformation(p.transformation->id);
            concurrencies << QStringLiteral("\"%1\" in Area \"%2\" (from Measure \"%3\".)")
                                 .arg(item ? item->Name() : QString(), GetAreaNameForGUID((*shared)->areaCompareID),
                                      owner ? owner->title : QString());
            concurrent = true;
            break;
        }
    }
    return concurrent;
}

bool TMeasuresEngine::IsMeasureApplicableForPreCondition(const Measure&, const std::vector<TIBF_AreaItem*>&) const
{
    throw EMeasuresEngineError("Method needs to be converted to class identifiers");
}

bool TMeasuresEngine::IsMeasureApplicableForPreConditionAndSpecificAreaItem(const Measure&, const TIBF_AreaItem*) const
{
    throw EMeasuresEngineError("Method needs to be converted to class identifiers");
}
