// Transfer models of measures, proposals, transformation groups, expression trees and blocks,
// funding sources and report templates, as kept in the file's and the program's text fields.
// Those of a file keep the values they could not read (jsonmodel::KeepsUnreadValues); a
// program's funding sources and report templates, read as the service sends them, do not.
#pragma once

#include "model/json/JsonModel.h"
#include "model/json/OverrideEnergyReductionDTOs.h"

#include <atomic>

struct Expression;

struct Operand : jsonmodel::KeepsUnreadValues {
    QString _type;
    QString _variable;
    QString _literal;
    Owned<Expression> _expression;
    // Where the variable was last found among the engine's variables: only a hint, checked at every
    // use, so it never changes a result. Relaxed, since one tree may be evaluated on several threads
    // and any value read is checked.
    mutable std::atomic<int> variableSlot{-1};

    static constexpr auto JsonFields()
    {
        using M = Operand;
        using jsonmodel::Field;
        return std::tuple(Field("_type", &M::_type), Field("_variable", &M::_variable), Field("_literal", &M::_literal),
                          Field("_expression", &M::_expression));
    }
};

struct Expression : jsonmodel::KeepsUnreadValues {
    QString _operator;
    Owned<Operand> _operand1;
    Owned<Operand> _operand2;
    Owned<Operand> _operand3;
    QString resultStoragePropertyName;

    static constexpr auto JsonFields()
    {
        using M = Expression;
        using jsonmodel::Field;
        return std::tuple(Field("_operator", &M::_operator), Field("_operand1", &M::_operand1),
                          Field("_operand2", &M::_operand2), Field("_operand3", &M::_operand3),
                          Field("resultStoragePropertyName", &M::resultStoragePropertyName));
    }
};

struct ScriptExpression : jsonmodel::KeepsUnreadValues {
    QString script;
    QString compiledScript;
    QString resultStoragePropertyName;

    static constexpr auto JsonFields()
    {
        using M = ScriptExpression;
        using jsonmodel::Field;
        return std::tuple(Field("script", &M::script), Field("compiledScript", &M::compiledScript),
                          Field("resultStoragePropertyName", &M::resultStoragePropertyName));
    }
};

struct Expressions : jsonmodel::KeepsUnreadValues {
    bool importBasicFileData = false;
    bool importCompleteFileData = false;
    bool isJSONResult = false;
    bool isStoreResultInItem = false;
    QString jsonResultPropertyName;
    bool evaluateOnAddToArea = false;
    bool evaluateOnItemInfoButton = false;
    QString evaluateOnItemInfoButtonText;
    bool evaluateOnItemInfoClose = false;
    bool evaluateOnProposalCalculation = false;
    bool evaluateOnItemInfoPropertyChange = false;
    OwnedList<Expression> _expressions;
    OwnedList<ScriptExpression> _scriptExpressions;

    static constexpr auto JsonFields()
    {
        using M = Expressions;
        using jsonmodel::Field;
        return std::tuple(Field("importBasicFileData", &M::importBasicFileData),
                          Field("importCompleteFileData", &M::importCompleteFileData),
                          Field("isJSONResult", &M::isJSONResult), Field("isStoreResultInItem", &M::isStoreResultInItem),
                          Field("jsonResultPropertyName", &M::jsonResultPropertyName),
                          Field("evaluateOnAddToArea", &M::evaluateOnAddToArea),
                          Field("evaluateOnItemInfoButton", &M::evaluateOnItemInfoButton),
                          Field("evaluateOnItemInfoButtonText", &M::evaluateOnItemInfoButtonText),
                          Field("evaluateOnItemInfoClose", &M::evaluateOnItemInfoClose),
                          Field("evaluateOnProposalCalculation", &M::evaluateOnProposalCalculation),
                          Field("evaluateOnItemInfoPropertyChange", &M::evaluateOnItemInfoPropertyChange),
                          Field("_expressions", &M::_expressions), Field("_scriptExpressions", &M::_scriptExpressions));
    }
};

struct FilterPropertyItemRange : jsonmodel::KeepsUnreadValues {
    QString from;
    QString _to;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("from", &FilterPropertyItemRange::from),
                          jsonmodel::Field("to", &FilterPropertyItemRange::_to));
    }
};

struct FilterPropertyItem : jsonmodel::KeepsUnreadValues {
    QString matchOperator;
    bool invert = false;
    QString name;
    QString _type;
    std::vector<QString> regexes;
    OwnedList<FilterPropertyItemRange> ranges;

    static constexpr auto JsonFields()
    {
        using M = FilterPropertyItem;
        using jsonmodel::Field;
        return std::tuple(Field("matchOperator", &M::matchOperator), Field("invert", &M::invert),
                          Field("name", &M::name), Field("type", &M::_type), Field("regexes", &M::regexes),
                          Field("ranges", &M::ranges));
    }
};

struct FilterPropertiesV1 : jsonmodel::KeepsUnreadValues {
    QString combineOperator;
    OwnedList<FilterPropertyItem> items;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("combineOperator", &FilterPropertiesV1::combineOperator),
                          jsonmodel::Field("items", &FilterPropertiesV1::items));
    }
};

struct Filter : jsonmodel::KeepsUnreadValues {
    QString classIdentifier;
    QString filterMode;
    QString filterHash;
    QString transformationID;
    Owned<FilterPropertiesV1> propertiesV1;

    static constexpr auto JsonFields()
    {
        using M = Filter;
        using jsonmodel::Field;
        return std::tuple(Field("areaItemType", &M::classIdentifier), Field("filterMode", &M::filterMode),
                          Field("filterHash", &M::filterHash), Field("transformationID", &M::transformationID),
                          Field("propertiesV1", &M::propertiesV1));
    }
};

struct ControlTarget : jsonmodel::KeepsUnreadValues {
    double controlSavingsPercentage = 0;
    QString areaCompareID;
    Owned<Filter> filter;

    static constexpr auto JsonFields()
    {
        using M = ControlTarget;
        using jsonmodel::Field;
        return std::tuple(Field("controlSavingsPercentage", &M::controlSavingsPercentage),
                          Field("areaCompareID", &M::areaCompareID), Field("filter", &M::filter));
    }
};

struct AreaTarget : jsonmodel::KeepsUnreadValues {
    QString areaCompareID;
    qint32 count = 0;
    bool usedInProposal = false;
    OwnedList<ControlTarget> controlTargets;
    qint32 availableIndicator = 0;
    QString installationDateTime;
    bool isOperatingScheduleChanged = false;
    double newOperatingSchedule = 0;
    double newOperatingScheduleInPeak = 0;
    // The key of the area it stands in.
    static constexpr std::string_view kAreaKey = "areaCompareID";

    static constexpr auto JsonFields()
    {
        using M = AreaTarget;
        using jsonmodel::Field;
        return std::tuple(Field(kAreaKey, &M::areaCompareID), Field("count", &M::count),
                          Field("usedInProposal", &M::usedInProposal), Field("controlTargets", &M::controlTargets),
                          Field("availableIndicator", &M::availableIndicator),
                          Field("installationDateTime", &M::installationDateTime),
                          Field("isOperatingScheduleChanged", &M::isOperatingScheduleChanged),
                          Field("newOperatingSchedule", &M::newOperatingSchedule),
                          Field("newOperatingScheduleInPeak", &M::newOperatingScheduleInPeak));
    }
};

struct TransformationActionV1 : jsonmodel::KeepsUnreadValues {
    QString jsonObject;
    bool isControl = false;
    bool isNetworkControl = false;
    QString networkControlLocation;
    qint32 networkControlCount = 0;
    double unitInstallationCost = 0;
    double unitItemCost = 0;
    double unitInstallationPrice = 0;
    double unitItemPrice = 0;
    double unitMaintenanceItemCost = 0;
    double unitMaintenanceLaborCost = 0;
    double unitMaintenanceOtherCost = 0;
    double unitMaterialTax = 0;
    double unitInstallationTax = 0;
    Owned<Expression> incentive;
    QString selectedFundingSourceName;
    double estimatedUnitLifetimeYears = 0;
    QString note;
    OwnedList<AreaTarget> targets;

    static constexpr auto JsonFields()
    {
        using M = TransformationActionV1;
        using jsonmodel::Field;
        return std::tuple(Field("jsonObject", &M::jsonObject), Field("isControl", &M::isControl),
                          Field("isNetworkControl", &M::isNetworkControl),
                          Field("networkControlLocation", &M::networkControlLocation),
                          Field("networkControlCount", &M::networkControlCount),
                          Field("unitInstallationCost", &M::unitInstallationCost),
                          Field("unitItemCost", &M::unitItemCost),
                          Field("unitInstallationPrice", &M::unitInstallationPrice),
                          Field("unitItemPrice", &M::unitItemPrice),
                          Field("unitMaintenanceItemCost", &M::unitMaintenanceItemCost),
                          Field("unitMaintenanceLaborCost", &M::unitMaintenanceLaborCost),
                          Field("unitMaintenanceOtherCost", &M::unitMaintenanceOtherCost),
                          Field("unitMaterialTax", &M::unitMaterialTax),
                          Field("unitInstallationTax", &M::unitInstallationTax), Field("incentive", &M::incentive),
                          Field("selectedFundingSourceName", &M::selectedFundingSourceName),
                          Field("estimatedUnitLifetimeYears", &M::estimatedUnitLifetimeYears),
                          Field("note", &M::note), Field("targets", &M::targets));
    }
};

struct TransformationV1 : jsonmodel::KeepsUnreadValues {
    QString id;
    QString operation;
    Owned<Filter> filter;
    Owned<TransformationActionV1> actionV1;
    double optionalDeinstallationCost = 0;

    static constexpr auto JsonFields()
    {
        using M = TransformationV1;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("operation", &M::operation), Field("filter", &M::filter),
                          Field("actionV1", &M::actionV1),
                          Field("optionalDeinstallationCost", &M::optionalDeinstallationCost));
    }
};

struct ManualIncentive : jsonmodel::KeepsUnreadValues {
    QString id;
    QString title;
    QString comment;
    double amount = 0;
    bool lockKeyAspects = false;

    static constexpr auto JsonFields()
    {
        using M = ManualIncentive;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("comment", &M::comment),
                          Field("amount", &M::amount), Field("lockKeyAspects", &M::lockKeyAspects));
    }
};

struct CalculatedIncentive : jsonmodel::KeepsUnreadValues {
    QString id;
    QString title;
    QString comment;
    Owned<Expression> amountExpression;
    bool lockKeyAspects = false;

    static constexpr auto JsonFields()
    {
        using M = CalculatedIncentive;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("comment", &M::comment),
                          Field("amountExpression", &M::amountExpression), Field("lockKeyAspects", &M::lockKeyAspects));
    }
};

struct AutomaticAreaItemAccessory : jsonmodel::KeepsUnreadValues {
    QString id;
    qint32 count = 0;
    QString jsonObject;

    static constexpr auto JsonFields()
    {
        using M = AutomaticAreaItemAccessory;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("count", &M::count), Field("jsonObject", &M::jsonObject));
    }
};

struct AutomaticAreaItemReplacement : jsonmodel::KeepsUnreadValues {
    QString id;
    Owned<Expression> choiceConditionParseTree;
    QString jsonObject;
    OwnedList<AutomaticAreaItemAccessory> accessories;
    double unitInstallationCost = 0;
    double unitItemCost = 0;
    Owned<Expression> incentive;
    double estimatedUnitLifetimeYears = 0;
    // Position in the measure's list, set whenever the replacements are evaluated.
    qint32 arrayIndex = 0;

    static constexpr auto JsonFields()
    {
        using M = AutomaticAreaItemReplacement;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("choiceConditionParseTree", &M::choiceConditionParseTree),
                          Field("jsonObject", &M::jsonObject), Field("accessories", &M::accessories),
                          Field("unitInstallationCost", &M::unitInstallationCost),
                          Field("unitItemCost", &M::unitItemCost), Field("incentive", &M::incentive),
                          Field("estimatedUnitLifetimeYears", &M::estimatedUnitLifetimeYears),
                          Field("arrayIndex", &M::arrayIndex));
    }
};

struct MeasureAreaItemClassHandling : jsonmodel::KeepsUnreadValues {
    bool allowAreaItems = false;
    bool allowControls = false;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("allowAreaItems", &MeasureAreaItemClassHandling::allowAreaItems),
                          jsonmodel::Field("allowControls", &MeasureAreaItemClassHandling::allowControls));
    }
};

struct MeasureScopeHandling : jsonmodel::KeepsUnreadValues {
    bool allowExistingItems = false;
    bool allowItemsFromMultipleMeasures = false;

    static constexpr auto JsonFields()
    {
        return std::tuple(
            jsonmodel::Field("allowExistingItems", &MeasureScopeHandling::allowExistingItems),
            jsonmodel::Field("allowItemsFromMultipleMeasures", &MeasureScopeHandling::allowItemsFromMultipleMeasures));
    }
};

struct Measure : jsonmodel::KeepsUnreadValues {
    QString id;
    QString templateMeasureID;
    QString collectorMeasureID;
    QString programID;
    QString title;
    QString description;
    QString preCondition;
    QString postCondition;
    QString uniqueMeasureCode;
    QString userRemark;
    QString measureType;
    Owned<Expression> preConditionParseTree;
    Owned<Expression> postConditionParseTree;
    QString preConditionScope;
    QString postConditionScope;
    Owned<MeasureAreaItemClassHandling> areaItemClassHandling;
    Owned<MeasureScopeHandling> scopeHandling;
    QString controlPlacement;
    bool isSingleAreaMeasure = false;
    QString singleAreaID;
    bool lockMeasureKeyAspects = false;
    std::vector<QString> scopeMeasureIDs;
    OwnedList<TransformationV1> transformations;
    OwnedList<ManualIncentive> manualIncentives;
    OwnedList<CalculatedIncentive> calculatedIncentives;
    double lifeTimeInYears = 0;
    OwnedList<AutomaticAreaItemReplacement> automaticAreaItems;
    QString usage;
    OwnedList<Expression> preConditionDataRequirements;

    static constexpr auto JsonFields()
    {
        using M = Measure;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("templateMeasureID", &M::templateMeasureID),
                          Field("collectorMeasureID", &M::collectorMeasureID), Field("programID", &M::programID),
                          Field("title", &M::title), Field("description", &M::description),
                          Field("preCondition", &M::preCondition), Field("postCondition", &M::postCondition),
                          Field("uniqueMeasureCode", &M::uniqueMeasureCode), Field("userRemark", &M::userRemark),
                          Field("measureType", &M::measureType),
                          Field("preConditionParseTree", &M::preConditionParseTree),
                          Field("postConditionParseTree", &M::postConditionParseTree),
                          Field("preConditionScope", &M::preConditionScope),
                          Field("postConditionScope", &M::postConditionScope),
                          Field("areaItemClassHandling", &M::areaItemClassHandling),
                          Field("scopeHandling", &M::scopeHandling), Field("controlPlacement", &M::controlPlacement),
                          Field("isSingleAreaMeasure", &M::isSingleAreaMeasure),
                          Field("singleAreaID", &M::singleAreaID),
                          Field("lockMeasureKeyAspects", &M::lockMeasureKeyAspects),
                          Field("scopeMeasureID", &M::scopeMeasureIDs), Field("transformations", &M::transformations),
                          Field("manualIncentives", &M::manualIncentives),
                          Field("calculatedIncentives", &M::calculatedIncentives),
                          Field("lifeTimeInYears", &M::lifeTimeInYears),
                          Field("automaticAreaItems", &M::automaticAreaItems), Field("usage", &M::usage),
                          Field("preConditionDataRequirements", &M::preConditionDataRequirements));
    }
};

struct TMeasures : jsonmodel::KeepsUnreadValues {
    OwnedList<Measure> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TMeasures::items)); }
};

struct AdditionalCostItem : jsonmodel::KeepsUnreadValues {
    QString id;
    QString title;
    double cost = 0;
    double marginPercent = 0;

    static constexpr auto JsonFields()
    {
        using M = AdditionalCostItem;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("cost", &M::cost),
                          Field("marginPercent", &M::marginPercent));
    }
};

struct Proposal : jsonmodel::KeepsUnreadValues {
    QString id;
    QString title;
    QString assumptions;
    OwnedList<AdditionalCostItem> additionalCosts;
    OwnedList<ManualIncentive> additionalProposalIncentives;
    QString selectedFundingSourceName;
    double fundingSourceIncentivePercentage = 0;
    std::vector<QString> measureIDs;
    QString classIdentifierFilter;
    QString lastChanged;
    QString lastChangedUserOID;

    static constexpr auto JsonFields()
    {
        using M = Proposal;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("assumptions", &M::assumptions),
                          Field("additionalCosts", &M::additionalCosts),
                          Field("additionalProposalIncentives", &M::additionalProposalIncentives),
                          Field("selectedFundingSourceName", &M::selectedFundingSourceName),
                          Field("fundingSourceIncentivePercentage", &M::fundingSourceIncentivePercentage),
                          Field("measureIDs", &M::measureIDs), Field("classIdentifierFilter", &M::classIdentifierFilter),
                          Field("lastChanged", &M::lastChanged), Field("lastChangedUserOID", &M::lastChangedUserOID));
    }
};

struct Proposals : jsonmodel::KeepsUnreadValues {
    OwnedList<Proposal> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &Proposals::items)); }
};

struct TransformationGroup : jsonmodel::KeepsUnreadValues {
    QString id;
    QString name;
    QString description;
    bool chosen = false;
    OwnedList<TransformationV1> transformationsV1;
    Owned<OverrideEnergyReductions> controlEnergyReductionOverride;

    static constexpr auto JsonFields()
    {
        using M = TransformationGroup;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("name", &M::name), Field("description", &M::description),
                          Field("chosen", &M::chosen), Field("transformationsV1", &M::transformationsV1),
                          Field("controlEnergyReductionOverride", &M::controlEnergyReductionOverride));
    }
};

struct TransformationGroups : jsonmodel::KeepsUnreadValues {
    OwnedList<TransformationGroup> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TransformationGroups::items)); }
};

// The outcome of testing one measure; kept in memory only.
struct TMeasureQualificationResult {
    bool level1Qualified = false;
    bool level2Qualified = false;
    QString measureID;
};

// One cost item of a funding source. `TaxPercentage` is how the material tax is held: the
// application reads it as a number (the service may send it as a text); the cloud exchange keeps
// the service's value as text and stores it unchanged.
template <class TaxPercentage>
struct BasicFundingSourceCost {
    QString id;
    QString catalogItemID;
    QString productCode;
    double materialPrice = 0;
    TaxPercentage materialTaxPercentage{};
    double installationPrice = 0;
    double installationTaxPercentage = 0;
    QString measureCode;
    QString measureTypeCode;
    QString subProgramCode;
    QString measureReportGroup;
    double measureMaxPrice = 0;
    double measureMaxCost = 0;
    QString measureMaxCostUnit;
    double measureMaxCostUnitQty = 0;
    QString measureClassification;
    QString measureReimbursementCode;
    bool measurePriority = false;
    QString BudgetTypeID;
    QString measureUtilityRebate;
    QString measurePreCondition;
    QString measurePostCondition;
    QString measureDeemedSavingsValue;
    QString measureDeemedSavingsUnits;
    Owned<Expression> incentive;
    Owned<Expression> applicability;

    static constexpr auto JsonFields()
    {
        using M = BasicFundingSourceCost;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("catalogItemID", &M::catalogItemID),
                          Field("productCode", &M::productCode), Field("materialPrice", &M::materialPrice),
                          MaterialTaxField(), Field("installationPrice", &M::installationPrice),
                          Field("installationTaxPercentage", &M::installationTaxPercentage),
                          Field("measureCode", &M::measureCode), Field("measureTypeCode", &M::measureTypeCode),
                          Field("subProgramCode", &M::subProgramCode),
                          Field("measureReportGroup", &M::measureReportGroup),
                          Field("measureMaxPrice", &M::measureMaxPrice), Field("measureMaxCost", &M::measureMaxCost),
                          Field("measureMaxCostUnit", &M::measureMaxCostUnit),
                          Field("measureMaxCostUnitQty", &M::measureMaxCostUnitQty),
                          Field("measureClassification", &M::measureClassification),
                          Field("measureReimbursementCode", &M::measureReimbursementCode),
                          Field("measurePriority", &M::measurePriority), Field("BudgetTypeID", &M::BudgetTypeID),
                          Field("measureUtilityRebate", &M::measureUtilityRebate),
                          Field("measurePreCondition", &M::measurePreCondition),
                          Field("measurePostCondition", &M::measurePostCondition),
                          Field("measureDeemedSavingsValue", &M::measureDeemedSavingsValue),
                          Field("measureDeemedSavingsUnits", &M::measureDeemedSavingsUnits),
                          Field("incentive", &M::incentive), Field("applicability", &M::applicability));
    }

private:
    static constexpr auto MaterialTaxField()
    {
        if constexpr (std::is_same_v<TaxPercentage, double>)
            return jsonmodel::LenientNumberField("materialTaxPercentage", &BasicFundingSourceCost::materialTaxPercentage);
        else
            return jsonmodel::Field("materialTaxPercentage", &BasicFundingSourceCost::materialTaxPercentage);
    }
};

using FundingSourceCost = BasicFundingSourceCost<double>;

struct FundingSource {
    QString name;
    OwnedList<FundingSourceCost> costItems;
    double defaultIncentivePercentage = 0;

    static constexpr auto JsonFields()
    {
        using M = FundingSource;
        using jsonmodel::Field;
        return std::tuple(Field("name", &M::name), Field("costItems", &M::costItems),
                          Field("defaultIncentivePercentage", &M::defaultIncentivePercentage));
    }
};

struct TFundingSources {
    OwnedList<FundingSource> fundingSources;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("fundingSources", &TFundingSources::fundingSources));
    }
};

struct ProgramReport {
    QString id;
    QString title;
    QString content;

    static constexpr auto JsonFields()
    {
        using M = ProgramReport;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("content", &M::content));
    }
};

struct ProgramReports {
    OwnedList<ProgramReport> reports;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("reports", &ProgramReports::reports)); }
};
