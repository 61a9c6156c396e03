// The measures and proposals of one case file: bound to the file, parsed from its text fields,
// changed through the operations below and written back by UpdateFile. Collector measures record
// the inventory's choices; proposal measures are their clones, one set per proposal.
#pragma once

#include "app/ItemHashMoves.h"
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UMeasureResultDTOs.h"
#include "proposal/ItemOptions.h"
#include "proposal/ViewItemData.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class TAreaItemNoteHelper;
class TExpressionEngine;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
struct TUniqueAreas;
namespace measuresengine {
class TStandingTargets;
}

// A fault in measure data that the engine cannot work on (a duplicate transformation id, measures
// that depend on each other in a circle); screens show its text.
class EMeasuresEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One recommendation note, as the notes summary lists it.
struct TRecommendedNoteInfo {
    QString measureID;
    QString transformationID;
    QString note;
    QString recommendedItemName;
};

enum class TScopeKind { File = 0, Area = 1, Class = 2, None = 3 };

// How much of a file's measures SetFile reads: all of them, brought in step (Whole; a done file, which
// is never changed, is read as stored) or as stored
// (AsStored: the proposals keep the copies the file holds, in memory and when written back), or what
// their counts need (the measures, the proposals and the recommendation notes), of the areas each
// transformation reaches only which they are. An engine bound for counting answers only those
// counts, reads neither the file's configuration nor its stage, and never writes the file.
enum class TMeasuresReading { Whole, AsStored, ForCounting };

// A transformation that takes items out: of its money it holds only the cost of taking them out.
bool IsRemoval(const TransformationV1& t);

class TMeasuresEngine {
public:
    TMeasuresEngine();
    ~TMeasuresEngine();
    TMeasuresEngine(const TMeasuresEngine&) = delete;
    TMeasuresEngine& operator=(const TMeasuresEngine&) = delete;

    // Binding and storage. Bound for the whole file, the engine holds every proposal in step with
    // the collector measures (a file stored out of step is brought in step as it is read), and
    // UpdateFile writes them in step with whatever changed the measures since; bound as stored, it
    // holds and writes them as the file has them.
    void SetFile(const std::shared_ptr<TIBF_File>& theFile, TMeasuresReading reading = TMeasuresReading::Whole);
    void UpdateFile();
    TMeasures& GetMeasures() { return BoundMeasures(); }
    Proposals& GetProposals() { return BoundProposals(); }
    const std::shared_ptr<TIBF_File>& File() const { return fileRef; }
    const TUniqueAreas& UniqueAreas() const { return *uniqueAreas; }
    JSONModel_FileConfigItem* ConfigItem() const { return configItem; }
    int LastFileStageID() const { return lastFileStageID; }
    std::shared_ptr<TIBF_Area> GetAreaForID(const QString& areaID) const;
    QString GetAreaNameForGUID(const QString& theGUID) const;
    static TScopeKind GetScopeKind(const QString& scope);
    // An area's compare id as braced upper-case GUID text; the all-zero GUID when it has none.
    static QString AreaIdOf(const TIBF_Area& area);

    // Measures.
    QString AddMeasure(const Measure& theMeasure, bool useForProposal);
    void DeleteMeasure(const QString& measureID);
    Measure* GetMeasure(const QString& measureID) const;
    std::vector<Measure*> GetCollectorMeasures() const;
    std::vector<Measure*> GetMeasuresForProposal(const QString& proposalID) const;
    // The measure after the measures it depends on (scopeMeasureIDs), each once; throws
    // EMeasuresEngineError when measures depend on each other in a circle.
    std::vector<Measure*> GetMeasureDependencyList(const QString& measureID) const;
    bool CheckProposalOnlyContainsProposalMeasures(const QString& proposalID) const;

    // Proposals.
    QString AddProposal(const QString& title, const QString& assumptions);
    void DeleteProposal(const QString& id);
    Proposal* GetProposal(const QString& id) const;
    void AddMeasureToProposal(const QString& proposalID, const QString& measureID);
    void AddCollectorMeasureClonesToProposal(const QString& proposalID);
    void EqualizeProposalMeasures(const QString& proposalID);
    void CopyProposalCostAndPricing(const QString& fromProposalID, const QString& toProposalID);
    void UpdateLastChanged(const QString& proposalID);

    // Incentives and additional proposal lines.
    ManualIncentive* AddMeasureIncentive(const QString& measureID);
    ManualIncentive* GetMeasureIncentiveManual(const QString& measureID, const QString& itemID) const;
    CalculatedIncentive* GetMeasureIncentiveCalculated(const QString& measureID, const QString& itemID) const;
    void DeleteMeasureIncentive(const QString& measureID, const QString& itemID);
    Measure* FindMeasureForIncentive(const QString& incentiveID) const;
    std::vector<ManualIncentive*> GetMeasureIncentivesForProposalManual(const QString& proposalID) const;
    std::vector<CalculatedIncentive*> GetMeasureIncentivesForProposalCalculated(const QString& proposalID) const;
    AdditionalCostItem* AddAddtionalProposalItem(const QString& proposalID);
    AdditionalCostItem* GetAddtionalProposalItem(const QString& proposalID, const QString& itemID) const;
    void DeleteAddtionalProposalItem(const QString& proposalID, const QString& itemID);
    ManualIncentive* AddAdditionalProposalIncentive(const QString& proposalID);
    ManualIncentive* GetAdditionalProposalIncentive(const QString& proposalID, const QString& itemID) const;
    void DeleteAdditionalProposalIncentive(const QString& proposalID, const QString& itemID);

    // Transformations and area targets.
    QString AppendAddItem(const QString& itemJSON, const QString& measureID);
    QString AppendExchangeItem(const QString& itemHash, const QString& itemJSON, const QString& measureID);
    QString AppendAssociateItem(const QString& associatedItemTransformationID, const QString& itemJSON,
                                const QString& measureID);
    QString AppendChangeCountItem(const QString& itemHash, const QString& measureID);
    QString ExchangeJSONItemInTransformation(const QString& itemJSON, const QString& measureID,
                                             const QString& transformationID);
    TransformationV1* GetTransformation(const QString& measureID, const QString& transformationID) const;
    // Removes the transformation; a measure that then proposes nothing (its last recommendation
    // gone, templates at most left) is deleted with it.
    void DeleteTransformation(const QString& itemID, const QString& measureID);
    QString FindChangeCountTransformation(const QString& itemHash, const QString& measureID) const;
    std::vector<TransformationV1*> FindAssociatedItems(const QString& searchMeasureID,
                                                       const QString& associatedTransformationID,
                                                       const QString& areaID) const;
    bool TryGetTransformationForAreaItem(const QString& measureID, const QString& areaItemHash,
                                         QString& transformationID) const;
    bool TryGetMeasureForAreaItem(const QString& areaItemHash, QString& measureID, int& measureCount) const;
    // The count of the area's target as an editor holds it (an unchanged count is no set), or a new
    // target of that count.
    void AppendAreaTargetCount(const QString& transformationID, const QString& measureID, const QString& areaID,
                               int newCOunt);
    void UpdateSpecificItemAreaTargetCount(const QString& itemID, const QString& measureID, const QString& areaID,
                                           int newCOunt);
    void UpdateItemAreaTargets(const QString& itemID, const QString& measureID, OwnedList<AreaTarget> targets);
    // Stores a row's costs, prices and taxes as its editor holds them: a value that came unreadable
    // and is stored unchanged goes back as it came.
    void UpdateItemCosts(const QString& itemID, double unitCost, double installationCost, double maintananceItemCost,
                         double maintananceItemInstallationCost, double maintananceItemOtherCost, double unitPrice,
                         double installationPrice, double taxMaterial, double taxInstallation,
                         const QString& measureID, const QString& fundingSourceName);
    // As its editor holds it, among the recommendation's other values: an unchanged value is no set.
    void UpdateItemLifetime(const QString& itemID, double newLifetime, const QString& measureID);
    void UpdateItemMultiplier(const QString& itemID, double newMultiplier, const QString& measureID);
    // The recommendation notes of the collector measures whose recommendation stands somewhere in
    // the file, items as counted for the stage (what stands nowhere counts nowhere); a note that a
    // parted recommendation carries in several of its parts is one note, listed once. The count
    // takes the stage from its caller, as the counting reading knows none; the list is of the
    // engine's own stage.
    int GetRecommendedNoteCount(int stageID) const;
    std::vector<TRecommendedNoteInfo> GetRecommendedNotes() const;
    // Writes the note of a recommendation, and of every part of it that carried the same note;
    // whether the recommendation is there.
    bool SetRecommendationNote(const QString& measureID, const QString& transformationID, const QString& note);

    // Occurrences and identity changes.
    AreaTarget* GetOccurence(const QString& transformationID, const QString& measureID, const QString& areaID) const;
    // Stores the hours of a target as its editor holds them; an unchanged value is no set.
    void UpdateOperatingScheduleInOccurence(const QString& transformationID, const QString& measureID,
                                            const QString& areaID, bool useOperatingSchedule,
                                            double newOperatingSchedule, double newOperatingScheduleInPeak);
    bool RemoveOccurence(const QString& transformationID, const QString& measureID, const QString& areaID,
                         std::vector<QString>& removableAssociatedTransformationIDs);
    void RemoveOccurenceInAllTransformations(const QString& areaID);
    void RemoveOccurencesForHashInAllTransformations(const QString& areaItemHash, const std::vector<QString>& areas);
    // Every "hash" filter of a moved hash follows the targets, all in one step (a filter moves once,
    // from the hash it has now, however the moves chain or swap): each area's target goes to the
    // hash the move gives that area, and a transformation whose targets go to more than one hash
    // parts, one transformation per hash with the targets (and the associated items) of its areas.
    // A collector's targets decide how it parts, and its proposal copies part the same way into
    // the same ids whatever targets they hold. Control targets follow in their area: by hash to the
    // area's new hash, by transformation to the part standing there.
    void MoveItemHashes(const TItemHashMoves& moves);

    // The first measure, in file order, with a transformation of that id.
    Measure* FindMeasureForTransformation(const QString& transformationID) const;

    // View-item data: the file's area and item groups before measures, then changed measure by
    // measure. The controls' savings are taken once every measure asked for is applied, on what the
    // controlled records are then, whichever measure holds each control; removed records consume
    // nothing, so a control on them saves nothing. A transformation that names no items changes
    // nothing and is logged.
    void InitializeViewItemData();
    void CalculateViewItemDataForMeasure(const QString& measureID);
    void CalculateViewItemDataForMeasureRecursively(const QString& measureID);
    void CalculateViewItemDataForProposal(const QString& proposalID);
    const std::vector<std::unique_ptr<TProposalViewItemData>>* GetAreaViewItemData(const QString& areaID) const;
    const std::vector<std::unique_ptr<TAreaViewItemDataCollection>>& AreaViewItemDataCollections() const
    {
        return areaViewItemDataCollections;
    }
    const std::vector<Measure*>& AnalyzedMeasures() const { return analyzedMeasures; }

    // Qualification: which measures fit the inventory (pre-condition) or the recommended items
    // (post-condition) of the whole file, an area or an item. Conditions that give an error or no
    // truth value do not hold; nothing here changes the file. IsMeasureQualified evaluates with the
    // dictionaries the caller prepared in exengine.
    bool IsMeasureQualified(const Measure& theMeasure, TExpressionEngine& exengine, bool& level1Qualification,
                            bool& level2Qualification, const TIBF_Area* testArea, const TIBF_AreaItem* testAreaItem,
                            bool usePostQualification) const;
    void GetListOfPrequalifiedMeasures(const std::vector<Measure*>& testMeasures,
                                       std::vector<Measure*>& qualifiedMeasures,
                                       std::vector<std::unique_ptr<TMeasureQualificationResult>>& qualificationResults) const;
    void GetListOfPrequalifiedMeasuresForSpecificAreaItem(
        const std::vector<Measure*>& testMeasures, const TIBF_AreaItem* testItem, const TIBF_Area* testArea,
        std::vector<Measure*>& qualifiedMeasures,
        std::vector<std::unique_ptr<TMeasureQualificationResult>>& qualificationResults) const;
    // The lighter test of file- and area-scoped pre-conditions ("scopeFile", "scopeArea" as written).
    void GetListOfPrequalifiedMeasuresForSpecificArea(const std::vector<Measure*>& testMeasures,
                                                      const TIBF_Area* testArea,
                                                      std::vector<Measure*>& qualifiedMeasures) const;
    // Against the added and exchanged items of the current view-item data.
    bool IsMeasurePostQualified(const Measure& theMeasure, bool& level1Qualification, bool& level2Qualification,
                                const TIBF_Area* testArea, const TIBF_AreaItem* testAreaItem) const;
    // Whether the measure changes an item in an area that a measure of the proposal already changes;
    // one line per conflicting transformation of the measure.
    bool IsMeasureConcurrentWithProposal(const QString& proposalID, const QString& measureID,
                                         QStringList& concurrencies) const;
    // Not available: they throw EMeasuresEngineError.
    bool IsMeasureApplicableForPreCondition(const Measure& theMeasure,
                                            const std::vector<TIBF_AreaItem*>& qualifiedItems) const;
    bool IsMeasureApplicableForPreConditionAndSpecificAreaItem(const Measure& theMeasure,
                                                               const TIBF_AreaItem* testItem) const;

    // Items and replacement options of the measures in scope: the collector measures, or with
    // useProposalMeasures the proposal's measures and their dependencies.
    std::unique_ptr<TAreaItemsAndOptions> CollectItemsAndReplacementOptionsForArea(const QString& areaID,
                                                                                   bool useProposalMeasures,
                                                                                   const QString& proposalID) const;
    std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> FlattenItemsAndReplacementOptionsForArea(
        const TAreaItemsAndOptions& aio) const;
    std::unique_ptr<TFileItemsAndOptionsForProposal> CollectItemsAndReplacementOptionsForFile(
        bool useProposalMeasures, const QString& proposalID, bool deleteExistingOnly) const;
    std::unique_ptr<TFileTransformationItems> CollectTransformationItemsForFile(bool useProposalMeasures,
                                                                               const QString& proposalID) const;
    // Marks every target of each unique item's first option as used in the proposal.
    void UseAllFirstOptionsInProposal(const QString& proposalID);
    // The measure's automatic replacements whose choice condition holds for the item or area (those
    // without a condition always); sets each replacement's arrayIndex. Not owned by the list.
    std::vector<AutomaticAreaItemReplacement*> GetAutomaticReplacementItems(Measure* theMeasure,
                                                                           const TIBF_AreaItem* testItem,
                                                                           const TIBF_Area* testArea) const;
    bool TryGetAutomaticReplacementItem(const Measure* theMeasure, const TIBF_AreaItem* testItem,
                                        AutomaticAreaItemReplacement*& replacementItem) const;
    bool CheckProgramHasAutomaticReplacementItemsForAreaItem(const TIBF_AreaItem* testItem) const;

    // Unique view items of the file: changed items by transformation, then untouched ones by hash.
    std::unique_ptr<TFileVIDProjection> GetUniqueViewItemData(bool onlyModifiedItems) const;
    TUniqueVIDItem* GetUniqueVIDItemsForTransformationAndHash(TFileVIDProjection& items,
                                                              const QString& transformationID) const;
    void PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection& items) const;
    // Adds unique view items for the measure's transformations that no unique item refers to yet,
    // so that a measure not applied so far can be shown with the items it would change or add.
    void CalculateUnresolvedMeasureItems(TFileVIDProjection& items, const QString& measureID) const;
    static void PostProcessUniqueViewItemDataForAreaMeasure(TFileVIDProjection& items, const QString& selectedAreaID);
    void CollectInstallationProgressForFile(bool useProposalMeasures, const QString& proposalID, int& installedCount,
                                            int& totalCount) const;

    // The savings and cost projection of a proposal from the current view-item data.
    void CalculateSavingsAndCost(const QString& proposalID);
    const ProposalResultProjections& ResultProjection() const { return *resultProjections; }
    double GetUnitCostForFuel(const QString& fuel) const;
    double GetPeakUnitCostForFuel(const QString& fuel) const;

    // The item a recommendation carries, decoded once per text while the engine is bound to the
    // file and shared by every reader; null for an empty text or one that does not decode.
    std::shared_ptr<const TIBF_AreaItem> RecommendedItem(const QString& jsonObject) const;

private:
    static void AddTransformation(Measure* measure, std::unique_ptr<TransformationV1> transformation);
    template <class T>
    std::vector<T*> ProposalIncentives(const QString& proposalID, OwnedList<T> Measure::*kind) const;
    QString AppendItemTransformation(const QString& operation, const QString& itemJSON, const QString& measureID,
                                     const QString& filterMode, const QString& filterHash,
                                     const QString& filterTransformationID);
    // Whether it brought a target into the clone.
    bool EqualizeMeasureContents(const Measure& collector, Measure& clone);
    // Every proposal made of proposal measures brought in step with the collector measures; a
    // proposal naming another kind of measure is left for the proposals screen to remove.
    void BringProposalsInStep();
    // The bound lists; throw EMeasuresEngineError before a successful SetFile.
    TMeasures& BoundMeasures() const;
    Proposals& BoundProposals() const;

    class ViewItemBuilder;
    void ApplyTransformationsOfMeasure(const QString& measureID);
    // Takes the savings of the applied measures' controls anew, on what the records are now.
    void TakeControlSavings();
    void FillFileProjection(ProposalResultProjectionToFile& totals, const Proposal* proposal) const;
    std::unique_ptr<ProposalResultProjectionToUniqueItem> ItemResult(const TUniqueVIDItem& unique,
                                                                     const TAreaItemNoteHelper& notes,
                                                                     const QHash<QString, QString>& areaNames) const;
    void CollectMissingUtilities(std::vector<QString>& missing) const;

    std::unique_ptr<TMeasures> fileMeasures;
    std::unique_ptr<Proposals> fileProposals;
    std::shared_ptr<TIBF_File> fileRef;
    std::unique_ptr<TUniqueAreas> uniqueAreas;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem* configItem = nullptr;
    int lastFileStageID = 0;
    TMeasuresReading boundReading = TMeasuresReading::Whole;
    std::vector<std::unique_ptr<TAreaViewItemDataCollection>> areaViewItemDataCollections;
    // What of the file stood when the view-item data were initialised: only that gets records.
    std::unique_ptr<measuresengine::TStandingTargets> standingTargets;
    std::vector<Measure*> analyzedMeasures;
    TAppliedControls appliedControls;
    // The transformations naming no items that were logged already.
    QSet<QString> loggedTemplates;
    std::unique_ptr<ProposalResultProjections> resultProjections;
    // The texts are whole documents: equal texts decode to equal items.
    mutable QHash<QString, std::shared_ptr<const TIBF_AreaItem>> recommendedItems;
};

namespace measuresengine {
// Whether the transformation changes existing items (a removal, an exchange or a re-count) without
// naming them by hash: a library measure's template, which changes nothing in a file.
bool NamesNoItems(const TransformationV1& transformation);
// Whether the measure proposes nothing: none of its transformations names items (it holds only
// templates, or nothing at all). Such a measure changes, costs and earns nothing in a proposal.
bool ProposesNothing(const Measure& measure);
// A control's savings percentage as it counts, whatever a stored or downloaded file holds: held to
// 0-100, and 0 for a value that is not a number.
double HeldControlPercentage(double stored);
// The document texts of the file's two fields: the empty text or "null" give an empty list;
// anything else must be a JSON object (jsonmodel::JsonModelError otherwise).
// Members named in leftOut may be left unread (see jsonmodel::FromJson).
std::unique_ptr<TMeasures> MeasuresFromJSON(const QString& text, jsonparse::LeftOutMembers leftOut = {});
std::unique_ptr<Proposals> ProposalsFromJSON(const QString& text, jsonparse::LeftOutMembers leftOut = {});
QString MeasuresToJSON(const TMeasures* measures);
QString ProposalsToJSON(const Proposals* proposals);
// An independent copy through the model's JSON form.
template <class M>
std::unique_ptr<M> DeepCopy(const M& model)
{
    return jsonmodel::FromJson<M>(jsonmodel::ToJson(model));
}
}
