/*
 * Judges an object's properties by the validator expressions that the application's permissions
 * hold for its class and property names. TValidation walks the mapped properties and hands them to
 * TValidator, which looks up the expression, has the engine evaluate it against the object and
 * turns a false result into a headline and a body. A property counts as required as soon as it has
 * a validator, whether or not it passes at the moment.
 */
#include "components/ValidationEngine.h"

#include "app/FOApplication.h"
#include "model/BOBaseObject.h"
#include "model/ClassMappingHelpers.h"
#include "proposal/ExpressionEngine.h"

namespace {

// Passes the flag twice, negated first, so exactly one of the two is true and a lookup asks for
// one kind of validator. Callers read a null result as "no validator".
const Expression* ValidatorOf(const TBOBaseObject& bo, const TAreaItemPropertyMappingAccessor& property, bool isForRecommendedItem)
{
    return FOApplication().permissions.GetAreaItemPropertyValidator(bo.GetClassIdentifier(), property.Name(),
                                                                    !isForRecommendedItem, isForRecommendedItem);
}

// The mapped properties the current program allows for the object, in mapping order.
template <class Visit>
bool AnyAllowedProperty(const TBOBaseObject& bo, Visit visit)
{
    const TAreaItemClassMappingAccessor mapping(&bo);
    const TAreaItemPermissions& permissions = FOApplication().permissions;
    const QString classIdentifier = bo.GetClassIdentifier();
    for (int i = 0; i < mapping.PropertyCount(); ++i) {
        const PropertyMappingAccessorPtr property = mapping.GetPropertyAccessor(i);
        // The permission test comes first, so visit never sees a forbidden property. Its first
        // true ends the walk, and later properties are not visited.
        if (permissions.IsAllowedAreaItemProperty(classIdentifier, property->Name()) && visit(*property))
            return true;
    }
    return false;
}

}

// ---- TValidator ----

bool TValidator::IsRuleBrokenForProperty(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                                         QString& MessageHeadline, QString& MessageBody, TRuleResultType& level,
                                         bool isForRecommendedItem)
{
    // Cleared before the early returns, so a caller that reuses its strings sees no stale message.
    // The level is written only when the rule fails.
    MessageHeadline.clear();
    MessageBody.clear();
    if (!boInstance || !aProperty || !expressionEngine)
        return false;
    const Expression* rule = ValidatorOf(*boInstance, *aProperty, isForRecommendedItem);
    if (!rule)
        return false;
    const TResult result = expressionEngine->CalculateExpressionLocalData(rule, nullptr, boInstance);
    // Numbers, texts and errors say nothing about the property: only false fails it.
    if (result.dataType != rdtBoolean || result.valueBoolean)
        return false;
    MessageHeadline = aProperty->Name() + QStringLiteral(" is required");
    MessageBody = QStringLiteral("Failed: %1").arg(TExpressionEngine::ExpressionToString(rule));
    level = TRuleResultType::rrtError;
    return true;
}

bool TValidator::IsRequired(const TBOBaseObject* boInstance, const TAreaItemPropertyMappingAccessor* aProperty,
                            bool isForRecommendedItem) const
{
    return boInstance && aProperty && ValidatorOf(*boInstance, *aProperty, isForRecommendedItem);
}

// ---- TValidation ----

TValidation::TValidation() : validator(std::make_unique<TValidator>()), expressionEngine(std::make_unique<TExpressionEngine>())
{
    // The validator only borrows the engine. Without this line its null check would let every
    // property pass.
    validator->expressionEngine = expressionEngine.get();
}

TValidation::~TValidation()
{
    // The validator holds a raw pointer to the engine, so it goes first. Left to themselves, the
    // members would be destroyed in reverse order of declaration, engine first.
    validator.reset();
    expressionEngine.reset();
}

bool TValidation::IsValidProperties(const TBOBaseObject* bo, bool isForRecommendedItem)
{
    if (!bo)
        return true;
    // The visitor answers true for a failing property, so the walk stops at the first failure and
    // the negation turns "some property fails" into "not valid". The messages are thrown away.
    return !AnyAllowedProperty(*bo, [&](const TAreaItemPropertyMappingAccessor& property) {
        std::vector<TValidationResultObject> scratch;
        return !IsValidProperty(bo, &property, scratch, isForRecommendedItem);
    });
}

bool TValidation::IsValidProperty(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                                  std::vector<TValidationResultObject>& results, bool isForRecommendedItem)
{
    TValidationResultObject result;
    if (!validator->IsRuleBrokenForProperty(bo, aProperty, result.MessageHeadline, result.MessageBody, result.level,
                                            isForRecommendedItem))
        return true;
    result.bo = bo;
    results.push_back(result);
    // A result with a level below error would be recorded but still count as valid; the validator
    // itself sets rrtError for a broken rule.
    return result.level != TRuleResultType::rrtError;
}

bool TValidation::IsPropertyRequired(const TBOBaseObject* bo, const TAreaItemPropertyMappingAccessor* aProperty,
                                     bool isForRecommendedItem) const
{
    return validator->IsRequired(bo, aProperty, isForRecommendedItem);
}

bool TValidation::ContainsAnyValidators(const TBOBaseObject* bo, bool isForRecommendedItem) const
{
    if (!bo)
        return false;
    return AnyAllowedProperty(*bo, [&](const TAreaItemPropertyMappingAccessor& property) {
        return validator->IsRequired(bo, &property, isForRecommendedItem);
    });
}
