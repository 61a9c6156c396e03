#include "proposal/ExpressionEngine.h"

#include "model/json/ProposalDTOs.h"
#include "platform/core/NumberFormat.h"
#include "platform/rtti/ClassInfo.h"
#include "proposal/DataAccessor.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <limits>

TResult TResult::Double(double value)
{
    TResult r;
    r.dataType = rdtDouble;
    r.valueDouble = value;
    return r;
}

TResult TResult::Boolean(bool value)
{
    TResult r;
    r.dataType = rdtBoolean;
    r.valueBoolean = value;
    return r;
}

TResult TResult::String(QString value)
{
    TResult r;
    r.dataType = rdtString;
    r.valueString = std::move(value);
    return r;
}

TResult TResult::Error(QString text)
{
    TResult r;
    r.dataType = rdtError;
    r.valueError = std::move(text);
    return r;
}

namespace {

TResult ErrorText(const char* text)
{
    return TResult::Error(QString::fromLatin1(text));
}

QString Lower(const QString& text)
{
    return QLocale().toLower(text);
}

// x to an integral power by squaring and multiplying; a negative power as 1 / x^n.
double IntPower(double base, std::int64_t exponent)
{
    std::uint64_t n = exponent < 0 ? std::uint64_t(-exponent) : std::uint64_t(exponent);
    double result = 1;
    while (n) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

// The power function the formulas were written against: exponent 0 gives 1, base 0 with a positive
// exponent 0, an integral exponent up to 2147483647 in magnitude an integral power, else
// e^(exponent * ln base) (NaN for a negative base).
double Power(double base, double exponent)
{
    if (exponent == 0)
        return 1;
    if (base == 0 && exponent > 0)
        return 0;
    if (exponent - std::trunc(exponent) == 0 && std::fabs(exponent) <= std::numeric_limits<std::int32_t>::max())
        return IntPower(base, std::int64_t(exponent));
    return std::exp(exponent * std::log(base));
}

}

// ---- Operators ----

struct TExpressionEngine::Operators {
    using Function = TResult (*)(TExpressionEngine&, const Expression&);

    static const QHash<QString, Function>& Table()
    {
        static const QHash<QString, Function> table{
            {QStringLiteral("and"), &And},
            {QStringLiteral("or"), &Or},
            {QStringLiteral("not"), &Not},
            {QStringLiteral("=="), &Equals},
            {QStringLiteral("<>"), &NotEqual},
            {QStringLiteral(">"), &Greater},
            {QStringLiteral("<"), &Less},
            {QStringLiteral(">="), &GreaterOrEqual},
            {QStringLiteral("<="), &LessOrEqual},
            {QStringLiteral("+"), &Add},
            {QStringLiteral("-"), &Subtract},
            {QStringLiteral("*"), &Multiply},
            {QStringLiteral("/"), &Divide},
            {QStringLiteral("sqrt"), &Sqrt},
            {QStringLiteral("^"), &Raise},
            {QStringLiteral("="), &Assign},
            {QStringLiteral("?"), &Choose},
            {QStringLiteral("tl1"), &TableLookup},
            {QStringLiteral("tl2"), &TableLookupDual},
        };
        return table;
    }

    template <class Op>
    static TResult Logical(TExpressionEngine& e, const Expression& ex, const char* error, Op op)
    {
        const TResult a = e.GetOperandValue(ex._operand1.get(), rdtBoolean);
        const TResult b = e.GetOperandValue(ex._operand2.get(), rdtBoolean);
        if (a.dataType != rdtBoolean || b.dataType != rdtBoolean)
            return ErrorText(error);
        return TResult::Boolean(op(a.valueBoolean, b.valueBoolean));
    }

    // Both operands as numbers; op gives the result.
    template <class Op>
    static TResult Numeric(TExpressionEngine& e, const Expression& ex, const char* error, Op op)
    {
        const TResult a = e.GetOperandValue(ex._operand1.get(), rdtDouble);
        const TResult b = e.GetOperandValue(ex._operand2.get(), rdtDouble);
        if (a.dataType != rdtDouble || b.dataType != rdtDouble)
            return ErrorText(error);
        return op(a.valueDouble, b.valueDouble);
    }

    // "==" and "<>": as numbers, else as truth values, else as texts. Each pass resolves the
    // operands again (a variable keeps its stored type); a nested tree is evaluated only once.
    static TResult Compare(TExpressionEngine& e, const Expression& ex, bool equal, const char* error)
    {
        std::optional<TResult> nested1, nested2;
        const Operand* op1 = ex._operand1.get();
        const Operand* op2 = ex._operand2.get();
        TResult a = e.GetOperandValue(op1, rdtDouble, &nested1);
        TResult b = e.GetOperandValue(op2, rdtDouble, &nested2);
        if (a.dataType == rdtDouble && b.dataType == rdtDouble)
            return TResult::Boolean(equal ? a.valueDouble == b.valueDouble : a.valueDouble != b.valueDouble);
        a = e.GetOperandValue(op1, rdtBoolean, &nested1);
        b = e.GetOperandValue(op2, rdtBoolean, &nested2);
        if (a.dataType == rdtBoolean && b.dataType == rdtBoolean)
            return TResult::Boolean((a.valueBoolean == b.valueBoolean) == equal);
        a = e.GetOperandValue(op1, rdtString, &nested1);
        b = e.GetOperandValue(op2, rdtString, &nested2);
        if (a.dataType == rdtString && b.dataType == rdtString)
            // Equality ignores letter case, inequality does not.
            return TResult::Boolean(equal ? Lower(a.valueString) == Lower(b.valueString)
                                          : a.valueString != b.valueString);
        return ErrorText(error);
    }

    static TResult And(TExpressionEngine& e, const Expression& ex)
    {
        return Logical(e, ex, "Invalid datatype in operator and", [](bool a, bool b) { return a && b; });
    }
    static TResult Or(TExpressionEngine& e, const Expression& ex)
    {
        return Logical(e, ex, "Invalid datatype in operator or", [](bool a, bool b) { return a || b; });
    }
    static TResult Not(TExpressionEngine& e, const Expression& ex)
    {
        const TResult a = e.GetOperandValue(ex._operand1.get(), rdtBoolean);
        if (a.dataType != rdtBoolean)
            return ErrorText("Invalid datatype in operator not");
        return TResult::Boolean(!a.valueBoolean);
    }
    static TResult Equals(TExpressionEngine& e, const Expression& ex)
    {
        return Compare(e, ex, true, "Invalid datatype in operator equals");
    }
    static TResult NotEqual(TExpressionEngine& e, const Expression& ex)
    {
        return Compare(e, ex, false, "Invalid datatype in operator not equal");
    }
    static TResult Greater(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator greater than",
                       [](double a, double b) { return TResult::Boolean(a > b); });
    }
    static TResult Less(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator less than",
                       [](double a, double b) { return TResult::Boolean(a < b); });
    }
    static TResult GreaterOrEqual(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator greater or equal",
                       [](double a, double b) { return TResult::Boolean(a >= b); });
    }
    static TResult LessOrEqual(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator less or equal",
                       [](double a, double b) { return TResult::Boolean(a <= b); });
    }
    static TResult Add(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator add", [](double a, double b) { return TResult::Double(a + b); });
    }
    static TResult Subtract(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator subtract",
                       [](double a, double b) { return TResult::Double(a - b); });
    }
    static TResult Multiply(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator multiply",
                       [](double a, double b) { return TResult::Double(a * b); });
    }
    static TResult Divide(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator divide",
                       [](double a, double b) { return TResult::Double(a / b); });
    }
    static TResult Sqrt(TExpressionEngine& e, const Expression& ex)
    {
        const TResult a = e.GetOperandValue(ex._operand1.get(), rdtDouble);
        if (a.dataType != rdtDouble)
            return ErrorText("Invalid datatype in operator sqrt");
        return TResult::Double(std::sqrt(a.valueDouble));
    }
    static TResult Raise(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator Raise to the Power of ^",
                       [](double a, double b) { return TResult::Double(Power(a, b)); });
    }
    // Operand 1 as a value: a truth value, else a number, else a text.
    static TResult Assign(TExpressionEngine& e, const Expression& ex)
    {
        std::optional<TResult> nested;
        const Operand* op1 = ex._operand1.get();
        for (TResultDatatype type : {rdtBoolean, rdtDouble, rdtString}) {
            TResult a = e.GetOperandValue(op1, type, &nested);
            if (a.dataType == type)
                return a;
        }
        return ErrorText("Invalid datatype in operator assign");
    }
    // Operand 2 when operand 1 is true, else operand 3, with the chosen operand's own type.
    static TResult Choose(TExpressionEngine& e, const Expression& ex)
    {
        const TResult condition = e.GetOperandValue(ex._operand1.get(), rdtBoolean);
        if (condition.dataType != rdtBoolean)
            return ErrorText("Invalid datatype in operator ?");
        return e.GetOperandValue(condition.valueBoolean ? ex._operand2.get() : ex._operand3.get(), rdtString);
    }

    struct LookupTexts {
        const char* notLoaded;
        const char* notString;
        const char* noTable;
        const char* noValue;
    };

    static TResult Lookup(TExpressionEngine& e, const TResult& table, const QString& key, const LookupTexts& texts)
    {
        if (!e.programLookupTables)
            return ErrorText(texts.notLoaded);
        if (table.dataType != rdtString)
            return ErrorText(texts.notString);
        const auto found = e.programLookupTables->constFind(ProgramDataKey(table.valueString));
        if (found == e.programLookupTables->cend())
            return TResult::Error(QString::fromLatin1(texts.noTable) + table.valueString);
        const auto value = found->constFind(key);
        if (value == found->cend())
            return TResult::Error(QString::fromLatin1(texts.noValue) + key);
        return TResult::String(*value);
    }

    static TResult TableLookup(TExpressionEngine& e, const Expression& ex)
    {
        const TResult table = e.GetOperandValue(ex._operand1.get(), rdtString);
        const TResult key = e.GetOperandValue(ex._operand2.get(), rdtString);
        return Lookup(e, table, ProgramDataKey(ResultToString(key)),
                      {"TL1: Lookup tables not loaded. SetupFileData needs to be included.",
                       "TL1: operand1 must be a string", "TL1: Lookup tables not found: ",
                       "TL1: Lookup value not found: "});
    }

    static TResult TableLookupDual(TExpressionEngine& e, const Expression& ex)
    {
        const TResult table = e.GetOperandValue(ex._operand1.get(), rdtString);
        const TResult primary = e.GetOperandValue(ex._operand2.get(), rdtString);
        const TResult secondary = e.GetOperandValue(ex._operand3.get(), rdtString);
        return Lookup(e, table, DualLookupKey(ResultToString(primary), ResultToString(secondary)),
                      {"TLDual: Lookup tables not loaded. SetupFileData needs to be included.",
                       "TLDual: operand1 must be a string", "TLDual: Lookup tables not found: ",
                       "TLDual: Lookup value not found: "});
    }
};

// ---- Engine ----

TExpressionEngine::TExpressionEngine() = default;
TExpressionEngine::~TExpressionEngine() = default;

TResult TExpressionEngine::EvaluateExpression(const Expression* ex)
{
    if (!ex)
        return ErrorText("Unassigned expression");
    const auto& table = Operators::Table();
    const auto found = table.constFind(ex->_operator);
    if (found == table.cend())
        return TResult::Error(QStringLiteral("Invalid operator %1").arg(ex->_operator));
    if (nestingDepth >= MaxNestingDepth)
        return ErrorText("Expression nested too deeply");
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(nestingDepth);
    return (*found)(*this, *ex);
}

TResult TExpressionEngine::GetOperandValue(const Operand* operand, TResultDatatype required,
                                           std::optional<TResult>* nestedResult)
{
    if (!operand)
        return ErrorText("Operator not assigned");
    const QString& type = operand->_type;
    if (type == u"variable") {
        if (const TResult* value = FindVariable(operand->_variable))
            return *value;
        return TResult::Error(QStringLiteral("Property not found ") + operand->_variable);
    }
    if (type == u"literal") {
        const QString& literal = operand->_literal;
        switch (required) {
        case rdtDouble: {
            double value = 0;
            if (numfmt::ParseDouble(literal, value))
                return TResult::Double(value);
            return TResult::String(literal);
        }
        case rdtBoolean: {
            const QString lower = Lower(literal);
            if (lower == u"false")
                return TResult::Boolean(false);
            if (lower == u"true")
                return TResult::Boolean(true);
            return TResult::Error(QStringLiteral("Could not convert %1 to required data type boolean.").arg(literal));
        }
        case rdtString:
            return TResult::String(literal);
        case rdtError:
            break;
        }
        return ErrorText("Required data type Error is not supported.");
    }
    if (type == u"expression") {
        if (nestedResult && nestedResult->has_value())
            return **nestedResult;
        TResult result = EvaluateExpression(operand->_expression.get());
        if (nestedResult)
            *nestedResult = result;
        return result;
    }
    return ErrorText("Invalid operand type");
}

const TResult* TExpressionEngine::FindVariable(const QString& name) const
{
    return const_cast<TExpressionEngine*>(this)->FindVariable(name);
}

TResult* TExpressionEngine::FindVariable(const QString& name)
{
    for (TVariableDictionary* dictionary : {&fileData, areaData, areaItemData}) {
        if (!dictionary)
            continue;
        const auto found = dictionary->find(name);
        if (found != dictionary->end())
            return &*found;
    }
    return nullptr;
}

QStringList TExpressionEngine::VariableNames() const
{
    QStringList names;
    for (const TVariableDictionary* dictionary : {&fileData, static_cast<const TVariableDictionary*>(areaData),
                                                  static_cast<const TVariableDictionary*>(areaItemData)})
        if (dictionary)
            names += dictionary->keys();
    return names;
}

TResult TExpressionEngine::CalculateExpression(const Expression* ex, const rtti::Object* theArea,
                                               const rtti::Object* theAreaItem)
{
    const auto prepared = [](PreparedDictionaries& dictionaries, const rtti::Object* object) -> TVariableDictionary* {
        if (!object)
            return nullptr;
        const auto found = dictionaries.find(rtti::ObjectId(*object));
        return found == dictionaries.end() ? nullptr : &found->second;
    };
    areaData = prepared(areasData, theArea);
    areaItemData = prepared(areaItemsData, theAreaItem);
    return EvaluateExpression(ex);
}

TResult TExpressionEngine::CalculateExpressionLocalData(const Expression* ex, const TIBF_Area* theArea,
                                                        const TBOBaseObject* theAreaItem)
{
    areasData.clear();
    areaItemsData.clear();
    areaData = nullptr;
    areaItemData = nullptr;
    struct Release {
        TExpressionEngine& e;
        ~Release()
        {
            e.areaData = nullptr;
            e.areaItemData = nullptr;
            e.localAreaData.clear();
            e.localItemData.clear();
        }
    } release{*this};
    if (theAreaItem) {
        SetupAreaItemData(localItemData, *theAreaItem, QString());
        areaItemData = &localItemData;
    }
    if (theArea) {
        SetupAreaData(localAreaData, *theArea);
        areaData = &localAreaData;
    }
    return EvaluateExpression(ex);
}

// ---- Texts ----

namespace {

QString ExpressionText(const Expression* ex, int depth);

QString OperandText(const Operand* operand, int depth)
{
    if (!operand)
        return QStringLiteral("[Invalid operand : null]");
    if (operand->_type == u"variable")
        return operand->_variable;
    if (operand->_type == u"literal")
        return u'"' + operand->_literal + u'"';
    if (operand->_type == u"expression") {
        if (!operand->_expression)
            return QStringLiteral("Invalid expression: null]");
        return ExpressionText(operand->_expression.get(), depth + 1);
    }
    return QStringLiteral("[Invalid operand type: %1]").arg(operand->_type);
}

QString ExpressionText(const Expression* ex, int depth)
{
    if (!ex)
        return QStringLiteral("true");
    if (depth >= TExpressionEngine::MaxNestingDepth)
        return QStringLiteral("[Expression nested too deeply]");
    return OperandText(ex->_operand1.get(), depth) + u' ' + ex->_operator + u' ' + OperandText(ex->_operand2.get(), depth);
}

}

QString TExpressionEngine::ExpressionToString(const Expression* ex)
{
    return ExpressionText(ex, 0);
}

QString TExpressionEngine::ResultToString(const TResult& res)
{
    switch (res.dataType) {
    case rdtDouble:
        return numfmt::FormatGeneral(res.valueDouble);
    case rdtBoolean:
        return res.valueBoolean ? QStringLiteral("true") : QStringLiteral("false");
    case rdtString:
        return res.valueString;
    case rdtError:
        break;
    }
    return res.valueError;
}
