#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "app/UniqueItems.h"
#include "platform/core/Guid.h"
#include "proposal/StandingTargets.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <array>
#include <optional>
#include <tuple>

namespace {

const QString kProposalUsage = QStringLiteral("Proposal");
const QString kCollectionUsage = QStringLiteral("Collection");

// A stored text of the file's two fields that holds no list: blank, or "null".
bool HoldsNoList(const QString& text) { return text.trimmed().isEmpty() || text == QLatin1String("null"); }

using measuresengine::IsCollector;

template <class T>
T* FindById(const OwnedList<T>& list, const QString& id)
{
    return measuresengine::FindFirst(list, &T::id, id);
}

template <class T>
void RemoveFirstById(OwnedList<T>& list, const QString& id)
{
    measuresengine::EraseFirst(list, &T::id, id);
}

void RemoveFirst(std::vector<QString>& ids, const QString& id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end())
        ids.erase(it);
}

// Appends a new element with a fresh id (incentives and additional proposal lines).
template <class T>
T* AppendWithNewId(OwnedList<T>& list)
{
    auto item = std::make_unique<T>();
    item->id = guid::NewText();
    return list.emplace_back(std::move(item)).get();
}


}

using measuresengine::IndexById;

namespace measuresengine {

bool IsCollector(const Measure& m) { return m.usage.isEmpty() || m.usage == kCollectionUsage; }

QHash<QString, Measure*> IndexById(const TMeasures& measures)
{
    QHash<QString, Measure*> index;
    index.reserve(qsizetype(measures.items.size()));
    for (const auto& m : measures.items)
        if (m && !index.contains(m->id))
            index.insert(m->id, m.get());
    return index;
}

TransformationLookup::TransformationLookup(const TMeasures& measures) : measuresById(IndexById(measures)) {}

TransformationV1* TransformationLookup::Find(const QString& measureID, const QString& transformationID)
{
    const Measure* m = measuresById.value(measureID);
    if (!m)
        return nullptr;
    auto it = byMeasure.find(m);
    if (it == byMeasure.end()) {
        QHash<QString, TransformationV1*> index;
        index.reserve(qsizetype(m->transformations.size()));
        for (const auto& t : m->transformations)
            if (t && !index.contains(t->id))
                index.insert(t->id, t.get());
        it = byMeasure.insert(m, std::move(index));
    }
    return it->value(transformationID);
}

std::unique_ptr<TMeasures> MeasuresFromJSON(const QString& text, jsonparse::LeftOutMembers leftOut)
{
    if (HoldsNoList(text))
        return std::make_unique<TMeasures>();
    return jsonmodel::FromJson<TMeasures>(text, leftOut);
}

std::unique_ptr<Proposals> ProposalsFromJSON(const QString& text, jsonparse::LeftOutMembers leftOut)
{
    if (HoldsNoList(text))
        return std::make_unique<Proposals>();
    return jsonmodel::FromJson<Proposals>(text, leftOut);
}

QString MeasuresToJSON(const TMeasures* measures) { return measures ? jsonmodel::ToJson(*measures) : QString(); }
QString ProposalsToJSON(const Proposals* proposals) { return proposals ? jsonmodel::ToJson(*proposals) : QString(); }

}

namespace {

// The model's JSON text, none when it says what the stored one says: a file's measures run to
// megabytes, and an unchanged text is then neither converted nor held twice. A stored text that
// holds no list (none, empty, "null") says what an empty list says: a file that never had measures
// is not rewritten, stamped or uploaded for an empty list nobody made.
template <class M>
std::optional<QString> ChangedJson(const M& model, const NString& stored)
{
    // The stored text's length, with room for some growth, sizes the new one's buffer.
    const size_t expected = stored.HasValue() ? size_t(stored.Value().size()) * 9 / 8 : 0;
    const std::string utf8 = jsonmodel::ToJsonUtf8(model, expected);
    const QUtf8StringView text(utf8.data(), qsizetype(utf8.size()));
    if (stored.HasValue() && QAnyStringView::equal(text, stored.Value()))
        return std::nullopt;
    static const std::string emptyList = jsonmodel::ToJsonUtf8(M{}, 0);
    if (utf8 == emptyList && (!stored.HasValue() || HoldsNoList(stored.Value())))
        return std::nullopt;
    return text.toString();
}

// Whether two lists of control targets say the same, member for member.
bool SameControlTargets(const OwnedList<ControlTarget>& left, const OwnedList<ControlTarget>& right)
{
    if (left.size() != right.size())
        return false;
    for (size_t k = 0; k < left.size(); ++k) {
        if (bool(left[k]) != bool(right[k]))
            return false;
        if (left[k] && jsonmodel::ToJsonUtf8(*left[k], 0) != jsonmodel::ToJsonUtf8(*right[k], 0))
            return false;
    }
    return true;
}

// What the counting reading leaves unread: every member of an area target but its area, the bulk
// of a file's measures text. Members of these names elsewhere in the measures go unread with them;
// no count reads any.
constexpr auto kTargetDetails = [] {
    constexpr auto fields = AreaTarget::JsonFields();
    std::array<std::string_view, std::tuple_size_v<decltype(fields)> - 1> keys{};
    size_t at = 0;
    std::apply([&](const auto&... field) { ((field.key != AreaTarget::kAreaKey ? void(keys[at++] = field.key) : void()), ...); },
               fields);
    return keys;
}();

}

TMeasuresEngine::TMeasuresEngine() : resultProjections(std::make_unique<ProposalResultProjections>()) {}
TMeasuresEngine::~TMeasuresEngine() = default;

TMeasures& TMeasuresEngine::BoundMeasures() const
{
    if (!fileMeasures)
        throw EMeasuresEngineError("The measures engine is not bound to a file.");
    return *fileMeasures;
}

Proposals& TMeasuresEngine::BoundProposals() const
{
    if (!fileProposals)
        throw EMeasuresEngineError("The measures engine is not bound to a file.");
    return *fileProposals;
}

void TMeasuresEngine::SetFile(const std::shared_ptr<TIBF_File>& theFile, TMeasuresReading reading)
{
    // The view-item data and the applied measures point into the measures about to be freed.
    areaViewItemDataCollections.clear();
    standingTargets.reset();
    analyzedMeasures.clear();
    appliedControls = {};
    fileMeasures.reset();
    fileProposals.reset();
    uniqueAreas.reset();
    configItem = nullptr;
    fileConfigItems.reset();
    lastFileStageID = 0;
    recommendedItems.clear();
    fileRef = theFile;
    if (!theFile)
        throw EMeasuresEngineError("The measures engine was given no file.");
    // A done file goes up as it was marked done: whatever is shown or worked out of it reads it so.
    if (reading == TMeasuresReading::Whole && IsFileReadOnly(*theFile))
        reading = TMeasuresReading::AsStored;
    boundReading = reading;
    uniqueAreas = std::make_unique<TUniqueAreas>(theFile.get());
    const jsonparse::LeftOutMembers leftOut =
        reading == TMeasuresReading::ForCounting ? jsonparse::LeftOutMembers(kTargetDetails) : jsonparse::LeftOutMembers{};
    auto measures = measuresengine::MeasuresFromJSON(theFile->FileMeasures().GetValueOrDefault(), leftOut);
    auto proposals = measuresengine::ProposalsFromJSON(theFile->FileProposals().GetValueOrDefault(), leftOut);
    // The counts need no stage: a list of many files reads each file's configuration once, itself.
    if (reading != TMeasuresReading::ForCounting) {
        fileConfigItems = JSONModel_FileConfigItems::FromString(theFile->Configuration().GetValueOrDefault());
        lastFileStageID = fileConfigItems->GetLastStageID();
        configItem = fileConfigItems->GetEnsuredStage(lastFileStageID);
    }
    for (const auto& m : measures->items) {
        if (!m)
            continue;
        if (!m->scopeHandling) {
            m->scopeHandling = std::make_unique<MeasureScopeHandling>();
            m->scopeHandling->allowExistingItems = true;
        }
        if (!m->areaItemClassHandling) {
            m->areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
            m->areaItemClassHandling->allowAreaItems = true;
        }
    }
    fileMeasures = std::move(measures);
    fileProposals = std::move(proposals);
    if (reading == TMeasuresReading::Whole)
        BringProposalsInStep();
}

void TMeasuresEngine::UpdateFile()
{
    // After a failed SetFile the lists are absent: writing then would empty the file's measures.
    if (!fileRef || !fileMeasures || !fileProposals)
        throw EMeasuresEngineError("The measures engine is not bound to a file.");
    // Written back without the areas it left unread, the file would lose them.
    if (boundReading == TMeasuresReading::ForCounting)
        throw EMeasuresEngineError("The measures engine was bound for counting only.");
    if (boundReading == TMeasuresReading::Whole)
        BringProposalsInStep();
    // Through the notifying setters either way; an unchanged text is set as the one held.
    const auto measures = ChangedJson(*fileMeasures, fileRef->FileMeasures());
    fileRef->SetFileMeasures(measures ? NString(*measures) : fileRef->FileMeasures());
    const auto proposals = ChangedJson(*fileProposals, fileRef->FileProposals());
    fileRef->SetFileProposals(proposals ? NString(*proposals) : fileRef->FileProposals());
}

std::shared_ptr<TIBF_Area> TMeasuresEngine::GetAreaForID(const QString& areaID) const
{
    if (!fileRef)
        return nullptr;
    std::shared_ptr<TIBF_Area> found;
    for (const auto& area : fileRef->Areas().ToVector())
        if (area && AreaIdOf(*area) == areaID)
            found = area;
    return found;
}

QString TMeasuresEngine::GetAreaNameForGUID(const QString& theGUID) const
{
    if (!fileRef)
        return QString();
    for (const auto& area : fileRef->Areas().ToVector())
        if (area && AreaIdOf(*area) == theGUID)
            return area->Name();
    return QString();
}

QString TMeasuresEngine::AreaIdOf(const TIBF_Area& area)
{
    static const QString kNullGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    return area.CompareID().HasValue() ? guid::ToText(area.CompareID().Value()) : kNullGuid;
}

TScopeKind TMeasuresEngine::GetScopeKind(const QString& scope)
{
    const QString lowered = QLocale().toLower(scope);
    if (lowered == QLatin1String("scopefile"))
        return TScopeKind::File;
    if (lowered == QLatin1String("scopearea"))
        return TScopeKind::Area;
    return scope.isEmpty() ? TScopeKind::None : TScopeKind::Class;
}

// ---- measures

QString TMeasuresEngine::AddMeasure(const Measure& theMeasure, bool useForProposal)
{
    TMeasures& measures = BoundMeasures();
    std::unique_ptr<Measure> copy = measuresengine::DeepCopy(theMeasure);
    copy->id = guid::NewText();
    for (const auto& incentive : copy->manualIncentives)
        if (incentive)
            incentive->id = guid::NewText();
    for (const auto& incentive : copy->calculatedIncentives)
        if (incentive)
            incentive->id = guid::NewText();
    if (useForProposal) {
        copy->collectorMeasureID = theMeasure.id;
        copy->usage = kProposalUsage;
    } else {
        copy->templateMeasureID = theMeasure.id;
        copy->usage = kCollectionUsage;
    }
    const QString id = copy->id;
    measures.items.push_back(std::move(copy));
    return id;
}

void TMeasuresEngine::DeleteMeasure(const QString& measureID)
{
    RemoveFirstById(BoundMeasures().items, measureID);
    for (const auto& proposal : BoundProposals().items)
        if (proposal)
            RemoveFirst(proposal->measureIDs, measureID);
    for (const auto& m : fileMeasures->items)
        if (m)
            RemoveFirst(m->scopeMeasureIDs, measureID);
}

Measure* TMeasuresEngine::GetMeasure(const QString& measureID) const
{
    return FindById(BoundMeasures().items, measureID);
}

std::vector<Measure*> TMeasuresEngine::GetCollectorMeasures() const
{
    std::vector<Measure*> result;
    for (const auto& m : BoundMeasures().items)
        if (m && IsCollector(*m))
            result.push_back(m.get());
    return result;
}

namespace {

// Appends the measure after the measures it depends on, each once; walks with an explicit stack so
// that long chains cannot exhaust the call stack, and reports a circle instead of looping.
void AppendWithDependencies(const QHash<QString, Measure*>& index, const QString& measureID,
                            std::vector<Measure*>& result, QSet<const Measure*>& listed)
{
    struct Visit {
        Measure* measure;
        size_t nextDependency;
    };
    QSet<const Measure*> inProgress;
    std::vector<Visit> stack;
    auto enter = [&](const QString& id) {
        Measure* m = index.value(id);
        if (!m || listed.contains(m))
            return;
        if (inProgress.contains(m))
            throw EMeasuresEngineError("Measures depend on each other in a circle (measure " + m->id.toStdString()
                                       + ").");
        inProgress.insert(m);
        stack.push_back({m, 0});
    };
    enter(measureID);
    while (!stack.empty()) {
        Visit& top = stack.back();
        if (top.nextDependency < top.measure->scopeMeasureIDs.size()) {
            const QString next = top.measure->scopeMeasureIDs[top.nextDependency++];
            enter(next);
            continue;
        }
        Measure* done = top.measure;
        stack.pop_back();
        inProgress.remove(done);
        listed.insert(done);
        result.push_back(done);
    }
}

}

std::vector<Measure*> TMeasuresEngine::GetMeasureDependencyList(const QString& measureID) const
{
    std::vector<Measure*> result;
    QSet<const Measure*> listed;
    AppendWithDependencies(IndexById(BoundMeasures()), measureID, result, listed);
    return result;
}

std::vector<Measure*> TMeasuresEngine::GetMeasuresForProposal(const QString& proposalID) const
{
    std::vector<Measure*> result;
    const Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return result;
    const QHash<QString, Measure*> index = IndexById(BoundMeasures());
    QSet<const Measure*> listed;
    for (const QString& id : proposal->measureIDs)
        AppendWithDependencies(index, id, result, listed);
    return result;
}

bool TMeasuresEngine::CheckProposalOnlyContainsProposalMeasures(const QString& proposalID) const
{
    for (const Measure* m : GetMeasuresForProposal(proposalID))
        if (m->usage != kProposalUsage)
            return false;
    return true;
}

Measure* TMeasuresEngine::FindMeasureForTransformation(const QString& transformationID) const
{
    for (const auto& m : BoundMeasures().items)
        if (m && FindById(m->transformations, transformationID))
            return m.get();
    return nullptr;
}

// ---- proposals

Proposal* TMeasuresEngine::GetProposal(const QString& id) const { return FindById(BoundProposals().items, id); }

QString TMeasuresEngine::AddProposal(const QString& title, const QString& assumptions)
{
    auto proposal = std::make_unique<Proposal>();
    proposal->id = guid::NewText();
    proposal->title = title;
    proposal->assumptions = assumptions;
    const QString id = proposal->id;
    BoundProposals().items.push_back(std::move(proposal));
    UpdateLastChanged(id);
    AddCollectorMeasureClonesToProposal(id);
    return id;
}

void TMeasuresEngine::DeleteProposal(const QString& id)
{
    const Proposal* proposal = GetProposal(id);
    if (!proposal)
        return;
    // Only the proposal's own copies go: a measure of the file's collection that a damaged proposal
    // names holds the inventory's recommendations and stays.
    const std::vector<QString> measureIDs = proposal->measureIDs;
    for (const QString& measureID : measureIDs)
        if (const Measure* m = GetMeasure(measureID); m && m->usage == kProposalUsage)
            DeleteMeasure(measureID);
    RemoveFirstById(fileProposals->items, id);
}

void TMeasuresEngine::AddMeasureToProposal(const QString& proposalID, const QString& measureID)
{
    Proposal* proposal = GetProposal(proposalID);
    if (proposal && GetMeasure(measureID))
        proposal->measureIDs.push_back(measureID);
}

void TMeasuresEngine::AddCollectorMeasureClonesToProposal(const QString& proposalID)
{
    for (Measure* collector : GetCollectorMeasures()) {
        const QString cloneID = AddMeasure(*collector, true);
        AddMeasureToProposal(proposalID, cloneID);
    }
}

void TMeasuresEngine::EqualizeProposalMeasures(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    const std::vector<Measure*> collectors = GetCollectorMeasures();
    QHash<QString, Measure*> index = IndexById(*fileMeasures);
    // Listed, not hashed: most calls bring nothing in, and only what they bring in is looked up.
    const std::vector<measuresengine::TargetSite> held = measuresengine::ProposalTargetSites(*this, proposalID);
    bool broughtIn = false;

    // Missing clones. Searching from the last id to the first drops ids that name no measure on the
    // way; the search stops at the clone found last. One backwards pass over the ids tells, for
    // every collector, where its last clone stands, so the ids dropped are exactly those behind it.
    {
        QHash<QString, qsizetype> lastCloneAt;  // collector id -> position of its last clone
        for (qsizetype i = 0; i < qsizetype(proposal->measureIDs.size()); ++i)
            if (const Measure* m = index.value(proposal->measureIDs[size_t(i)]))
                lastCloneAt.insert(m->collectorMeasureID, i);
        // The searches of all collectors together drop the unknown ids behind the earliest position
        // at which one of them stopped, or every unknown id when one of them found nothing.
        qsizetype stopAt = -1;
        bool anyMissing = false;
        for (const Measure* c : collectors) {
            const auto found = lastCloneAt.constFind(c->id);
            if (found == lastCloneAt.cend())
                anyMissing = true;
            else
                stopAt = stopAt < 0 ? found.value() : std::min(stopAt, found.value());
        }
        const qsizetype keepBefore = anyMissing ? 0 : (stopAt < 0 ? qsizetype(proposal->measureIDs.size()) : stopAt);
        std::vector<QString> kept;
        for (qsizetype i = 0; i < qsizetype(proposal->measureIDs.size()); ++i) {
            const QString& id = proposal->measureIDs[size_t(i)];
            if (i < keepBefore || index.contains(id))
                kept.push_back(id);
        }
        if (collectors.empty())
            kept = proposal->measureIDs;
        proposal->measureIDs = std::move(kept);
        for (Measure* c : collectors)
            if (!lastCloneAt.contains(c->id)) {
                const QString cloneID = AddMeasure(*c, true);
                proposal->measureIDs.push_back(cloneID);
                index.insert(cloneID, fileMeasures->items.back().get());
                broughtIn = true;
            }
    }

    // Orphans.
    QSet<QString> collectorIDs;
    for (const Measure* c : collectors)
        collectorIDs.insert(c->id);
    if (qsizetype(collectors.size()) != qsizetype(proposal->measureIDs.size())) {
        std::vector<QString> kept;
        for (const QString& id : proposal->measureIDs) {
            const Measure* m = index.value(id);
            if (m && collectorIDs.contains(m->collectorMeasureID))
                kept.push_back(id);
        }
        proposal->measureIDs = std::move(kept);
    }

    // Contents: each collector's first clone in the proposal follows the collector.
    QHash<QString, Measure*> firstClone;
    for (const QString& id : proposal->measureIDs)
        if (Measure* m = index.value(id); m && !firstClone.contains(m->collectorMeasureID))
            firstClone.insert(m->collectorMeasureID, m);
    for (const Measure* c : collectors)
        if (Measure* p = firstClone.value(c->id))
            broughtIn = EqualizeMeasureContents(*c, *p) || broughtIn;
    // The proposal stands somewhere new only through a clone or a target brought in here: ids and
    // areas of what it held stay, and what it lists only shrinks otherwise.
    if (broughtIn)
        measuresengine::UseNewInstancesOfUsedRows(*this, proposalID, QSet<measuresengine::TargetSite>(held.begin(), held.end()));
}

void TMeasuresEngine::BringProposalsInStep()
{
    for (const auto& proposal : BoundProposals().items)
        if (proposal && CheckProposalOnlyContainsProposalMeasures(proposal->id))
            EqualizeProposalMeasures(proposal->id);
}

bool TMeasuresEngine::EqualizeMeasureContents(const Measure& collector, Measure& clone)
{
    QHash<QString, TransformationV1*> cloneTransformations;
    // A part the clone holds without targets (its transformation parted where the clone stood
    // elsewhere) is used in the proposal as the rest of its transformation is.
    QSet<QString> withoutTargets;
    for (const auto& t : clone.transformations)
        if (t && !cloneTransformations.contains(t->id)) {
            cloneTransformations.insert(t->id, t.get());
            if (t->actionV1 && t->actionV1->targets.empty())
                withoutTargets.insert(t->id);
        }
    // Targets this call brings into the clone: only these take the use of their transformation. A
    // target the clone already held keeps its own mark, which the user may have set per area.
    QSet<const AreaTarget*> fresh;
    const auto used = [](const TransformationV1& t) {
        return t.actionV1 && std::any_of(t.actionV1->targets.begin(), t.actionV1->targets.end(),
                                         [](const auto& target) { return target && target->usedInProposal; });
    };
    for (const auto& t : collector.transformations)
        if (t && !cloneTransformations.contains(t->id)) {
            auto copy = measuresengine::DeepCopy(*t);
            TransformationV1* added = copy.get();
            if (added->actionV1)
                for (const auto& target : added->actionV1->targets)
                    fresh.insert(target.get());
            AddTransformation(&clone, std::move(copy));
            cloneTransformations.insert(added->id, added);
        }
    QSet<QString> collectorTransformationIDs;
    for (const auto& t : collector.transformations)
        if (t)
            collectorTransformationIDs.insert(t->id);
    if (clone.transformations.size() != collector.transformations.size()) {
        cloneTransformations.removeIf([&](const auto& entry) { return !collectorTransformationIDs.contains(entry.key()); });
        measuresengine::KeepListed(clone.transformations, &TransformationV1::id, collectorTransformationIDs);
    }

    for (const auto& ct : collector.transformations) {
        if (!ct || !ct->actionV1)
            continue;
        TransformationV1* pt = cloneTransformations.value(ct->id);
        if (!pt || !pt->actionV1)
            continue;
        TransformationActionV1& ca = *ct->actionV1;
        TransformationActionV1& pa = *pt->actionV1;
        // The targets come from the collector: so does what names the item they stand on.
        if (ct->filter && pt->filter) {
            pt->filter->filterHash = ct->filter->filterHash;
            pt->filter->transformationID = ct->filter->transformationID;
        }
        pa.jsonObject = ca.jsonObject;
        pa.note = ca.note;
        QHash<QString, AreaTarget*> cloneTargets;
        for (const auto& target : pa.targets)
            if (target && !cloneTargets.contains(target->areaCompareID))
                cloneTargets.insert(target->areaCompareID, target.get());
        for (auto it = ca.targets.rbegin(); it != ca.targets.rend(); ++it) {
            const AreaTarget* source = it->get();
            if (!source)
                continue;
            AreaTarget* target = cloneTargets.value(source->areaCompareID);
            if (!target) {
                pa.targets.push_back(std::make_unique<AreaTarget>());
                target = pa.targets.back().get();
                target->areaCompareID = source->areaCompareID;
                cloneTargets.insert(target->areaCompareID, target);
                fresh.insert(target);
            }
            target->count = source->count;
            target->availableIndicator = source->availableIndicator;
            target->installationDateTime = source->installationDateTime;
            target->isOperatingScheduleChanged = source->isOperatingScheduleChanged;
            target->newOperatingSchedule = source->newOperatingSchedule;
            target->newOperatingScheduleInPeak = source->newOperatingScheduleInPeak;
            // Copied only when they differ: a proposal already in step keeps its objects, which
            // the view-item data computed for it point to.
            if (!SameControlTargets(target->controlTargets, source->controlTargets)) {
                target->controlTargets.clear();
                for (const auto& control : source->controlTargets)
                    target->controlTargets.push_back(control ? measuresengine::DeepCopy(*control) : nullptr);
            }
        }
        if (pa.targets.size() != ca.targets.size()) {
            QSet<QString> collectorAreas;
            for (const auto& source : ca.targets)
                if (source)
                    collectorAreas.insert(source->areaCompareID);
            measuresengine::KeepListed(pa.targets, &AreaTarget::areaCompareID, collectorAreas);
        }
    }

    for (const auto& ct : collector.transformations) {
        if (!ct || !ct->actionV1)
            continue;
        TransformationV1* pt = cloneTransformations.value(ct->id);
        if (!pt || !pt->actionV1)
            continue;
        const auto usedKin = [&](const auto& kin) { return kin && kin.get() != pt && used(*kin) && guid::AreKin(kin->id, pt->id); };
        const bool anyUsed = used(*pt) || (withoutTargets.contains(pt->id)
                                           && std::any_of(clone.transformations.begin(), clone.transformations.end(), usedKin));
        if (anyUsed)
            for (const auto& target : pt->actionV1->targets)
                if (target && fresh.contains(target.get()))
                    target->usedInProposal = true;
    }
    return !fresh.isEmpty();
}

void TMeasuresEngine::CopyProposalCostAndPricing(const QString& fromProposalID, const QString& toProposalID)
{
    const Proposal* from = GetProposal(fromProposalID);
    const Proposal* to = GetProposal(toProposalID);
    if (!from || !to)
        return;
    const QHash<QString, Measure*> index = IndexById(*fileMeasures);
    QHash<QString, Measure*> targetByCollector;
    for (const QString& id : to->measureIDs)
        if (Measure* n = index.value(id); n && !targetByCollector.contains(n->collectorMeasureID))
            targetByCollector.insert(n->collectorMeasureID, n);
    for (const QString& id : from->measureIDs) {
        const Measure* m = index.value(id);
        if (!m)
            continue;
        Measure* n = targetByCollector.value(m->collectorMeasureID);
        if (!n)
            continue;
        for (const auto& t : m->transformations) {
            if (!t || !t->actionV1)
                continue;
            TransformationV1* nt = FindById(n->transformations, t->id);
            if (!nt || !nt->actionV1)
                continue;
            nt->actionV1->unitInstallationCost = t->actionV1->unitInstallationCost;
            nt->actionV1->unitInstallationPrice = t->actionV1->unitInstallationPrice;
            nt->actionV1->unitItemCost = t->actionV1->unitItemCost;
            nt->actionV1->unitItemPrice = t->actionV1->unitItemPrice;
        }
    }
}

void TMeasuresEngine::UpdateLastChanged(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    proposal->lastChanged = now.time() == QTime(0, 0)
        ? now.toString(QStringLiteral("yyyy-MM-dd"))
        : now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    proposal->lastChangedUserOID = FOApplication().GetUserID();
}

// ---- incentives and additional proposal lines

ManualIncentive* TMeasuresEngine::AddMeasureIncentive(const QString& measureID)
{
    Measure* m = GetMeasure(measureID);
    return m ? AppendWithNewId(m->manualIncentives) : nullptr;
}

ManualIncentive* TMeasuresEngine::GetMeasureIncentiveManual(const QString& measureID, const QString& itemID) const
{
    const Measure* m = GetMeasure(measureID);
    return m ? FindById(m->manualIncentives, itemID) : nullptr;
}

CalculatedIncentive* TMeasuresEngine::GetMeasureIncentiveCalculated(const QString& measureID,
                                                                    const QString& itemID) const
{
    const Measure* m = GetMeasure(measureID);
    return m ? FindById(m->calculatedIncentives, itemID) : nullptr;
}

void TMeasuresEngine::DeleteMeasureIncentive(const QString& measureID, const QString& itemID)
{
    Measure* m = GetMeasure(measureID);
    if (!m)
        return;
    if (FindById(m->manualIncentives, itemID))
        RemoveFirstById(m->manualIncentives, itemID);
    else
        RemoveFirstById(m->calculatedIncentives, itemID);
}

Measure* TMeasuresEngine::FindMeasureForIncentive(const QString& incentiveID) const
{
    for (const auto& m : BoundMeasures().items)
        if (m && FindById(m->manualIncentives, incentiveID))
            return m.get();
    for (const auto& m : fileMeasures->items)
        if (m && FindById(m->calculatedIncentives, incentiveID))
            return m.get();
    return nullptr;
}

// The incentives of one kind of the measures a proposal names, in that order; no dependencies.
template <class T>
std::vector<T*> TMeasuresEngine::ProposalIncentives(const QString& proposalID, OwnedList<T> Measure::*kind) const
{
    std::vector<T*> result;
    const Proposal* proposal = GetProposal(proposalID);
    if (!proposal)
        return result;
    const QHash<QString, Measure*> index = IndexById(*fileMeasures);
    for (const QString& id : proposal->measureIDs)
        if (const Measure* m = index.value(id))
            for (const auto& incentive : m->*kind)
                result.push_back(incentive.get());
    return result;
}

std::vector<ManualIncentive*> TMeasuresEngine::GetMeasureIncentivesForProposalManual(const QString& proposalID) const
{
    return ProposalIncentives(proposalID, &Measure::manualIncentives);
}

std::vector<CalculatedIncentive*> TMeasuresEngine::GetMeasureIncentivesForProposalCalculated(
    const QString& proposalID) const
{
    return ProposalIncentives(proposalID, &Measure::calculatedIncentives);
}

AdditionalCostItem* TMeasuresEngine::AddAddtionalProposalItem(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? AppendWithNewId(proposal->additionalCosts) : nullptr;
}

AdditionalCostItem* TMeasuresEngine::GetAddtionalProposalItem(const QString& proposalID, const QString& itemID) const
{
    const Proposal* proposal = GetProposal(proposalID);
    return proposal ? FindById(proposal->additionalCosts, itemID) : nullptr;
}

void TMeasuresEngine::DeleteAddtionalProposalItem(const QString& proposalID, const QString& itemID)
{
    if (Proposal* proposal = GetProposal(proposalID))
        RemoveFirstById(proposal->additionalCosts, itemID);
}

ManualIncentive* TMeasuresEngine::AddAdditionalProposalIncentive(const QString& proposalID)
{
    Proposal* proposal = GetProposal(proposalID);
    return proposal ? AppendWithNewId(proposal->additionalProposalIncentives) : nullptr;
}

ManualIncentive* TMeasuresEngine::GetAdditionalProposalIncentive(const QString& proposalID,
                                                                 const QString& itemID) const
{
    const Proposal* proposal = GetProposal(proposalID);
    return proposal ? FindById(proposal->additionalProposalIncentives, itemID) : nullptr;
}

void TMeasuresEngine::DeleteAdditionalProposalIncentive(const QString& proposalID, const QString& itemID)
{
    if (Proposal* proposal = GetProposal(proposalID))
        RemoveFirstById(proposal->additionalProposalIncentives, itemID);
}
