// Transfer models of measures, proposals, transformation groups, expression trees and blocks,
// funding sources and report templates, as kept in the file's and the program's text fields.
// Those of a file read their numbers and truth values leniently (jsonmodel::Lenient); a
// program's funding sources and report templates, read as the service sends them, do not.
#pragma once

#include "model/json/JsonModel.h"
#include "model/json/OverrideEnergyReductionDTOs.h"

#include <atomic>

// Operand and Expression contain each other, so one has to be declared before the other. Holding
// the member through Owned rather than by value is what allows the type to be still incomplete at
// that point.
struct Expression;

// One argument of an Expression. It has room for a variable, a literal and a nested expression at
// the same time, and _type is plain text, so nothing here enforces that just one of them is
// filled; the code that walks the tree has to decide which one counts. The atomic member makes the
// struct neither copyable nor movable, so a tree is passed on by handing over its owner, and a
// duplicate has to be built node by node.
struct Operand {
    QString _type;
    QString _variable;
    QString _literal;
    Owned<Expression> _expression;
    // Where the variable was last found among the engine's variables: only a hint, checked at every
    // use, so it never changes a result. Relaxed, since one tree may be evaluated on several threads
    // and any value read is checked.
    mutable std::atomic<int> variableSlot{-1};

    // Pairs each JSON key with the member that holds its value; a member left out of the tuple
    // takes no part in reading or writing. variableSlot is left out on purpose of its role as a
    // hint: it depends on the running engine, so a newly built operand starts again at -1.
    static constexpr auto JsonFields()
    {
        using M = Operand;
        using jsonmodel::Field;
        // The leading underscores belong to the stored keys here, unlike in FilterPropertyItem,
        // whose _type is stored as "type". Dropping them would make trees already stored
        // unreadable under these keys.
        return std::tuple(Field("_type", &M::_type), Field("_variable", &M::_variable), Field("_literal", &M::_literal),
                          Field("_expression", &M::_expression));
    }
};

// One node of an expression tree: an operator with up to three operands, each of which may hold a
// further Expression. A formula such as (a + b) * c takes two nodes: the outer one has c as an
// operand, and its other operand carries the node for a + b in _expression. Depth is not limited
// by the type, so code that recurses through a tree goes as deep as the data does.
struct Expression {
    QString _operator;
    // An Owned member starts empty: if it created its object by itself, Expression and Operand
    // would go on creating each other without end. An operator with fewer than three operands can
    // leave the rest empty, so test an operand before following it.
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

// Counterpart of Expression for logic held as script text. The script and its compiled form are
// two separate texts, and setting one does not touch the other, so a change to script has to
// replace compiledScript as well to keep the pair in step.
struct ScriptExpression {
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

// Bundles expression trees and scripts with the settings for evaluating them. The flags stand on
// the container and not on the entries, so both lists share one set of them; an expression that
// needs a different trigger needs an Expressions object of its own.
struct Expressions {
    jsonmodel::Lenient<bool> importBasicFileData;
    jsonmodel::Lenient<bool> importCompleteFileData;
    jsonmodel::Lenient<bool> isJSONResult;
    jsonmodel::Lenient<bool> isStoreResultInItem;
    QString jsonResultPropertyName;
    jsonmodel::Lenient<bool> evaluateOnAddToArea;
    jsonmodel::Lenient<bool> evaluateOnItemInfoButton;
    QString evaluateOnItemInfoButtonText;
    jsonmodel::Lenient<bool> evaluateOnItemInfoClose;
    jsonmodel::Lenient<bool> evaluateOnProposalCalculation;
    jsonmodel::Lenient<bool> evaluateOnItemInfoPropertyChange;
    // Trees and scripts lie in two lists, so the stored data holds an order within each list but
    // none between a tree and a script.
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

// Both bounds are texts, so the range itself has no numeric order. Compared as text, "10" comes
// before "9"; code that tests a number against the range has to convert first. Whether the bounds
// themselves belong to the range is not settled here either.
struct FilterPropertyItemRange {
    QString from;
    QString _to;

    static constexpr auto JsonFields()
    {
        // The member is _to but the key is "to". The member can be renamed freely, while a changed
        // key would no longer match the data already stored.
        return std::tuple(jsonmodel::Field("from", &FilterPropertyItemRange::from),
                          jsonmodel::Field("to", &FilterPropertyItemRange::_to));
    }
};

// One condition on one named property. Regexes and ranges stand side by side and both may hold
// several entries; the type does not exclude that both are filled, so the evaluating code has to
// settle what counts, with matchOperator and _type as plain texts to go by.
struct FilterPropertyItem {
    QString matchOperator;
    jsonmodel::Lenient<bool> invert;
    QString name;
    QString _type;
    std::vector<QString> regexes;
    OwnedList<FilterPropertyItemRange> ranges;

    static constexpr auto JsonFields()
    {
        using M = FilterPropertyItem;
        using jsonmodel::Field;
        // _type is stored as "type" here, without the underscore that the same member name keeps
        // in Operand.
        return std::tuple(Field("matchOperator", &M::matchOperator), Field("invert", &M::invert),
                          Field("name", &M::name), Field("type", &M::_type), Field("regexes", &M::regexes),
                          Field("ranges", &M::ranges));
    }
};

// A flat list of conditions joined by a single operator. Items cannot hold further groups, so a
// mix such as (a and b) or c has no direct form in it.
struct FilterPropertiesV1 {
    QString combineOperator;
    OwnedList<FilterPropertyItem> items;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("combineOperator", &FilterPropertiesV1::combineOperator),
                          jsonmodel::Field("items", &FilterPropertiesV1::items));
    }
};

// Used by ControlTarget as well as by TransformationV1, so a change to its keys affects the stored
// form of both.
struct Filter {
    QString classIdentifier;
    QString filterMode;
    // Stored beside the criteria and not derived from them here: editing propertiesV1 or
    // filterMode leaves the previous text in place until other code sets it anew.
    QString filterHash;
    QString transformationID;
    // Empty until it is set, which is different from a present object with an empty items list;
    // test it before reading the conditions.
    Owned<FilterPropertiesV1> propertiesV1;

    static constexpr auto JsonFields()
    {
        using M = Filter;
        using jsonmodel::Field;
        // classIdentifier is stored under "areaItemType". Anyone searching stored text for this
        // value has to look for that key, not for the member's name.
        return std::tuple(Field("areaItemType", &M::classIdentifier), Field("filterMode", &M::filterMode),
                          Field("filterHash", &M::filterHash), Field("transformationID", &M::transformationID),
                          Field("propertiesV1", &M::propertiesV1));
    }
};

// Ties a savings percentage to an area and a filter. It is nested in AreaTarget but carries an
// areaCompareID of its own, so the two IDs are stored separately and nothing in the types makes
// them agree.
struct ControlTarget {
    jsonmodel::Lenient<double> controlSavingsPercentage;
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

struct AreaTarget {
    QString areaCompareID;
    jsonmodel::Lenient<qint32> count;
    jsonmodel::Lenient<bool> usedInProposal;
    OwnedList<ControlTarget> controlTargets;
    jsonmodel::Lenient<qint32> availableIndicator;
    // Held as text, so the value keeps the form it came in, even one that does not parse as a
    // date; conversion is up to the code that uses it.
    QString installationDateTime;
    // The flag and the two schedule values are independent members. A value of 0 does not by
    // itself say that the schedule is unchanged, and setting a value does not raise the flag, so
    // code that changes the schedule sets both.
    jsonmodel::Lenient<bool> isOperatingScheduleChanged;
    jsonmodel::Lenient<double> newOperatingSchedule;
    jsonmodel::Lenient<double> newOperatingScheduleInPeak;
    // The key of the area it stands in.
    static constexpr std::string_view kAreaKey = "areaCompareID";

    static constexpr auto JsonFields()
    {
        using M = AreaTarget;
        using jsonmodel::Field;
        // The key is taken from kAreaKey instead of being spelled out again, so code that looks
        // for the area through the constant cannot drift from the key under which it is stored.
        return std::tuple(Field(kAreaKey, &M::areaCompareID), Field("count", &M::count),
                          Field("usedInProposal", &M::usedInProposal), Field("controlTargets", &M::controlTargets),
                          Field("availableIndicator", &M::availableIndicator),
                          Field("installationDateTime", &M::installationDateTime),
                          Field("isOperatingScheduleChanged", &M::isOperatingScheduleChanged),
                          Field("newOperatingSchedule", &M::newOperatingSchedule),
                          Field("newOperatingScheduleInPeak", &M::newOperatingScheduleInPeak));
    }
};

// What a transformation puts in place, with its amounts per unit and the areas it goes to. The
// amounts stand once on the action and the counts on the entries of targets, so the areas of one
// action share the same costs and prices; different amounts for one area need a separate action.
struct TransformationActionV1 {
    // Carried as a single text, so its inner structure is not part of this model: a change to the
    // keys inside it is noticed only by the code that parses the text.
    QString jsonObject;
    jsonmodel::Lenient<bool> isControl;
    jsonmodel::Lenient<bool> isNetworkControl;
    QString networkControlLocation;
    jsonmodel::Lenient<qint32> networkControlCount;
    jsonmodel::Lenient<double> unitInstallationCost;
    jsonmodel::Lenient<double> unitItemCost;
    jsonmodel::Lenient<double> unitInstallationPrice;
    jsonmodel::Lenient<double> unitItemPrice;
    jsonmodel::Lenient<double> unitMaintenanceItemCost;
    jsonmodel::Lenient<double> unitMaintenanceLaborCost;
    jsonmodel::Lenient<double> unitMaintenanceOtherCost;
    jsonmodel::Lenient<double> unitMaterialTax;
    jsonmodel::Lenient<double> unitInstallationTax;
    // A formula, not an amount: the figure exists only once the tree has been evaluated, and the
    // member can be empty.
    Owned<Expression> incentive;
    // Refers to a source by name, because FundingSource has no ID. Renaming the source breaks the
    // link, and two sources of the same name cannot be told apart through it.
    QString selectedFundingSourceName;
    jsonmodel::Lenient<double> estimatedUnitLifetimeYears;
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

// Joins a filter with an action. Measure and TransformationGroup both hold lists of this type, so
// a changed key alters the stored form of both. Filter and action may each be empty and have to be
// tested before use.
struct TransformationV1 {
    QString id;
    QString operation;
    Owned<Filter> filter;
    Owned<TransformationActionV1> actionV1;
    jsonmodel::Lenient<double> optionalDeinstallationCost;

    static constexpr auto JsonFields()
    {
        using M = TransformationV1;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("operation", &M::operation), Field("filter", &M::filter),
                          Field("actionV1", &M::actionV1),
                          Field("optionalDeinstallationCost", &M::optionalDeinstallationCost));
    }
};

// An incentive whose amount is entered as a number. It serves a Measure as well as a Proposal,
// which lists its own in additionalProposalIncentives.
struct ManualIncentive {
    QString id;
    QString title;
    QString comment;
    jsonmodel::Lenient<double> amount;
    jsonmodel::Lenient<bool> lockKeyAspects;

    static constexpr auto JsonFields()
    {
        using M = ManualIncentive;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("comment", &M::comment),
                          Field("amount", &M::amount), Field("lockKeyAspects", &M::lockKeyAspects));
    }
};

// Same shape as ManualIncentive, except that the amount is a tree under the key
// "amountExpression". The two kinds lie in separate lists of a Measure, and a Proposal has a list
// for the manual kind only, so code that adds up a measure's incentives has to go through both
// lists.
struct CalculatedIncentive {
    QString id;
    QString title;
    QString comment;
    Owned<Expression> amountExpression;
    jsonmodel::Lenient<bool> lockKeyAspects;

    static constexpr auto JsonFields()
    {
        using M = CalculatedIncentive;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("comment", &M::comment),
                          Field("amountExpression", &M::amountExpression), Field("lockKeyAspects", &M::lockKeyAspects));
    }
};

// An extra item that comes with a replacement. It has its own count, held apart from the
// replacement, which has none.
struct AutomaticAreaItemAccessory {
    QString id;
    jsonmodel::Lenient<qint32> count;
    QString jsonObject;

    static constexpr auto JsonFields()
    {
        using M = AutomaticAreaItemAccessory;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("count", &M::count), Field("jsonObject", &M::jsonObject));
    }
};

// One candidate among a measure's automatic items, with the condition for choosing it, its
// accessories and its own costs. The condition is a tree that may be empty, so code that evaluates
// it has to settle what an absent condition means.
struct AutomaticAreaItemReplacement {
    QString id;
    Owned<Expression> choiceConditionParseTree;
    QString jsonObject;
    OwnedList<AutomaticAreaItemAccessory> accessories;
    jsonmodel::Lenient<double> unitInstallationCost;
    jsonmodel::Lenient<double> unitItemCost;
    Owned<Expression> incentive;
    jsonmodel::Lenient<double> estimatedUnitLifetimeYears;
    // Position in the measure's list, set whenever the replacements are evaluated.
    jsonmodel::Lenient<qint32> arrayIndex;

    static constexpr auto JsonFields()
    {
        using M = AutomaticAreaItemReplacement;
        using jsonmodel::Field;
        // arrayIndex is stored with the rest, so it can be out of date in data read back: when the
        // first of three entries is removed, the other two keep their former positions until the
        // index is set again. Do not use it to address the list before that.
        return std::tuple(Field("id", &M::id), Field("choiceConditionParseTree", &M::choiceConditionParseTree),
                          Field("jsonObject", &M::jsonObject), Field("accessories", &M::accessories),
                          Field("unitInstallationCost", &M::unitInstallationCost),
                          Field("unitItemCost", &M::unitItemCost), Field("incentive", &M::incentive),
                          Field("estimatedUnitLifetimeYears", &M::estimatedUnitLifetimeYears),
                          Field("arrayIndex", &M::arrayIndex));
    }
};

// Being an object of its own that a Measure may lack, it allows three situations to be told apart:
// no handling given, a flag that is false and a flag that is true. Code that reads the flags has
// to test the object first.
struct MeasureAreaItemClassHandling {
    jsonmodel::Lenient<bool> allowAreaItems;
    jsonmodel::Lenient<bool> allowControls;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("allowAreaItems", &MeasureAreaItemClassHandling::allowAreaItems),
                          jsonmodel::Field("allowControls", &MeasureAreaItemClassHandling::allowControls));
    }
};

// As with MeasureAreaItemClassHandling, a Measure may have no such object, which is not the same
// as having one with both flags off.
struct MeasureScopeHandling {
    jsonmodel::Lenient<bool> allowExistingItems;
    jsonmodel::Lenient<bool> allowItemsFromMultipleMeasures;

    static constexpr auto JsonFields()
    {
        return std::tuple(
            jsonmodel::Field("allowExistingItems", &MeasureScopeHandling::allowExistingItems),
            jsonmodel::Field("allowItemsFromMultipleMeasures", &MeasureScopeHandling::allowItemsFromMultipleMeasures));
    }
};

// The central model: conditions, the transformations to apply, incentives and automatic items
// under one ID. Proposals refer to that ID instead of holding the measure, so changing it cuts the
// measure off from the proposals that list it.
struct Measure {
    QString id;
    QString templateMeasureID;
    QString collectorMeasureID;
    QString programID;
    QString title;
    QString description;
    // The conditions are kept both as text and, further down, as parse trees. Neither is derived
    // from the other here, so whoever edits the text has to replace the tree too, or the two will
    // describe different conditions.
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
    // The flag and singleAreaID are stored separately; an ID may remain after the flag is cleared,
    // so consult the flag before the ID.
    jsonmodel::Lenient<bool> isSingleAreaMeasure;
    QString singleAreaID;
    // Stored as "lockMeasureKeyAspects", while the incentives use "lockKeyAspects"; the two locks
    // are separate values, and setting this one leaves those of the incentives as they are.
    jsonmodel::Lenient<bool> lockMeasureKeyAspects;
    // The key is the singular "scopeMeasureID" although the value is a list. Adapting the key to
    // the member's name would lose the lists already stored.
    std::vector<QString> scopeMeasureIDs;
    OwnedList<TransformationV1> transformations;
    OwnedList<ManualIncentive> manualIncentives;
    OwnedList<CalculatedIncentive> calculatedIncentives;
    jsonmodel::Lenient<double> lifeTimeInYears;
    // Order matters in this list, since arrayIndex of an entry records its position. Inserting,
    // removing or sorting entries makes the recorded positions wrong until they are set again.
    OwnedList<AutomaticAreaItemReplacement> automaticAreaItems;
    QString usage;
    // Each requirement is a full expression tree of its own, separate from preConditionParseTree,
    // so changing the condition does not update them.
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

// The wrapper makes the stored text an object of the form {"items": [...]} and not a bare array.
// Proposals and TransformationGroups have the same shape, but TFundingSources and ProgramReports
// name their lists differently, so shared code cannot count on "items".
struct TMeasures {
    OwnedList<Measure> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TMeasures::items)); }
};

// The margin is kept beside the cost and is not included in it. No resulting price is stored, so
// each reader has to apply the margin in the same way to arrive at the same figure.
struct AdditionalCostItem {
    QString id;
    QString title;
    jsonmodel::Lenient<double> cost;
    jsonmodel::Lenient<double> marginPercent;

    static constexpr auto JsonFields()
    {
        using M = AdditionalCostItem;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("cost", &M::cost),
                          Field("marginPercent", &M::marginPercent));
    }
};

// A selection of measures with the extra costs, incentives and funding choice that apply to the
// proposal as a whole rather than to a single measure.
struct Proposal {
    QString id;
    QString title;
    QString assumptions;
    OwnedList<AdditionalCostItem> additionalCosts;
    OwnedList<ManualIncentive> additionalProposalIncentives;
    // Matched by name, as in TransformationActionV1, which can name a source of its own for a
    // single action.
    QString selectedFundingSourceName;
    // The proposal's own percentage, separate from defaultIncentivePercentage of the
    // FundingSource; a later change of that default does not reach a proposal already stored.
    jsonmodel::Lenient<double> fundingSourceIncentivePercentage;
    // IDs and not Measure objects, so several proposals can list the same measure. Deleting a
    // measure does not remove its ID from here, and a lookup has to cope with an ID that finds
    // nothing.
    std::vector<QString> measureIDs;
    QString classIdentifierFilter;
    // A text, unlike lastChanged in the stage history entries, which is set from a TDateTime;
    // comparing two of these by age needs a conversion or a form that sorts by date.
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

struct Proposals {
    OwnedList<Proposal> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &Proposals::items)); }
};

struct TransformationGroup {
    QString id;
    QString name;
    QString description;
    // Each group has its own flag, and nothing in TransformationGroups limits it to one group, so
    // code that allows a single choice has to clear the others itself.
    jsonmodel::Lenient<bool> chosen;
    // The same element type as in Measure, but under the key "transformationsV1" where Measure
    // uses "transformations"; the two stored forms are not interchangeable as they stand.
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

struct TransformationGroups {
    OwnedList<TransformationGroup> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TransformationGroups::items)); }
};

// The outcome of testing one measure; kept in memory only.
struct TMeasureQualificationResult {
    // Both flags start as false, so a result that was never filled in reads as not qualified at
    // either level. They are independent: the type does not make level 2 imply level 1.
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
    // The plain numbers need an explicit 0, since a double member without an initialiser would
    // hold an undefined value. A price of 0 can therefore not be told from one that was never set.
    double materialPrice = 0;
    // Braces are used because the initialiser has to suit both forms: they give 0.0 for a double
    // and an empty text for a QString.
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
    // The capital B is part of the key, unlike the lower-case start of the other keys here, so it
    // has to be kept when the names are tidied.
    QString BudgetTypeID;
    QString measureUtilityRebate;
    QString measurePreCondition;
    QString measurePostCondition;
    // A text in spite of being a value, unlike the prices above; it needs a conversion, with a
    // check for failure, before any arithmetic.
    QString measureDeemedSavingsValue;
    QString measureDeemedSavingsUnits;
    // The same tree type as in the models of a file can be used here because Expression and
    // Operand have no Lenient members: their stored values are texts and nested nodes.
    Owned<Expression> incentive;
    Owned<Expression> applicability;

    static constexpr auto JsonFields()
    {
        using M = BasicFundingSourceCost;
        using jsonmodel::Field;
        // The list is the same for both forms of the struct except for the entry that
        // MaterialTaxField supplies, whose type depends on TaxPercentage.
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
    // JsonFields can call this ahead of its definition because the struct is a template, whose
    // bodies are instantiated on use. In an ordinary class the deduced return type would not be
    // known yet at that point.
    static constexpr auto MaterialTaxField()
    {
        // The choice has to be made at compile time, because the two branches return different
        // types and a plain if could not deduce one return type from them. A tax sent as the text
        // "8.5" becomes the number 8.5 in FundingSourceCost, while a QString form keeps "8.5".
        // Only exactly double takes the first branch; a float would take the second.
        if constexpr (std::is_same_v<TaxPercentage, double>)
            return jsonmodel::LenientNumberField("materialTaxPercentage", &BasicFundingSourceCost::materialTaxPercentage);
        else
            return jsonmodel::Field("materialTaxPercentage", &BasicFundingSourceCost::materialTaxPercentage);
    }
};

using FundingSourceCost = BasicFundingSourceCost<double>;

// The name is the only thing that identifies a source, and both Proposal and
// TransformationActionV1 refer to it by that text. The cost items are of the numeric form, so the
// text form needs a list type of its own.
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
        // The list stands under "fundingSources", not under "items" as in the wrappers for
        // measures and proposals.
        return std::tuple(jsonmodel::Field("fundingSources", &TFundingSources::fundingSources));
    }
};

// The content is carried as one text and is not interpreted here, whatever format the template
// has.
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
