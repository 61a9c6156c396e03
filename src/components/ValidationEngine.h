// Checking business objects against the current program's property validators: a property fails
// only when its validator evaluates to the Boolean false, which reads to the user as a required
// field. Existing and recommended items have validators of their own.
#pragma once

#include "model/BOAttributes.h"

#include <QString>
#include <memory>
#include <vector>

class TAreaItemPropertyMappingAccessor;
class TBOBaseObject;
class TExpressionEngine;
namespace rtti {
class Object;
struct MemberInfo;
}

// One failed validation.
struct TValidationResultObject {
    const TBOBaseObject* bo = nullptr;
    const rtti::MemberInfo* validatedProperty = nullptr;  // not filled
    QString MessageHeadline;                              // "<mapped name> is required"
    QString MessageBody;                                  // "Failed: <validator>"
    TRuleResultType level = TRuleResultType::rrtError;
};

class TValidator {
public:
    TExpressionEngine* expressionEngine = nullptr;  // not owned

    bool IsRuleBrokenForProperty(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                                 QString& MessageHeadline, QString& MessageBody, TRuleResultType& level,
                                 bool isForRecommendedItem);
    bool IsRequired(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                    bool isForRecommendedItem) const;
    // Object-level rules do not exist.
    bool IsRuleBrokenForBO(const TBOBaseObject*, QString&, QString&, TRuleResultType&) const { return false; }
};

class TValidation {
public:
    TValidation();
    ~TValidation();
    TValidation(const TValidation&) = delete;
    TValidation& operator=(const TValidation&) = delete;

    // True when no allowed mapped property of the object fails; a null object is valid.
    bool IsValidProperties(const TBOBaseObject* bo, bool isForRecommendedItem);
    // Appends one result when the property's validator fails.
    bool IsValidProperty(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                         std::vector<TValidationResultObject>& results, bool isForRecommendedItem);
    bool IsPropertyRequired(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                            bool isForRecommendedItem) const;
    // False for a null object.
    bool ContainsAnyValidators(const TBOBaseObject* bo, bool isForRecommendedItem) const;

private:
    std::unique_ptr<TValidator> validator;
    std::unique_ptr<TExpressionEngine> expressionEngine;
};
