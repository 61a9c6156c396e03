#include "proposal/ExpressionEngine.h"

#include "model/json/ProposalDTOs.h"
#include "platform/core/NumberFormat.h"
#include "platform/rtti/ClassInfo.h"
#include "proposal/DataAccessor.h"

#include <QLocale>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

TResult ErrorText(const char* text)
{
    return TResult::Error(QString::fromLatin1(text));
}

QString Lower(const QString& text)
{
    return QLocale().toLower(text);
}

bool IsAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Exact equality with a constant text and a prefix test, compiled inline into a comparison of a
// few machine words: operand types and variable prefixes are checked at every node of every
// evaluation, where a library call per check cost more than the arithmetic of the tree.
template <size_t N>
bool StartsWithExactly(QStringView text, const char16_t (&prefix)[N])
{
    return text.size() >= qsizetype(N - 1) && std::memcmp(text.utf16(), prefix, (N - 1) * sizeof(char16_t)) == 0;
}

template <size_t N>
bool IsExactly(QStringView text, const char16_t (&constant)[N])
{
    return text.size() == qsizetype(N - 1) && StartsWithExactly(text, constant);
}

// ASCII texts of the same length equal once ASCII letters are lower-cased.
bool AsciiEqualIgnoringCase(QStringView a, QStringView b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a[i].unicode()) != lower(b[i].unicode()))
            return false;
    return true;
}

// Whether lower-casing by the user's locale treats ASCII letters as plain ASCII does: every
// locale but the Turkic ones, whose capital I lower-cases to a dotless i.
bool LanguageLowersAsciiPlainly()
{
    const QLocale::Language language = QLocale().language();
    return language != QLocale::Turkish && language != QLocale::Azerbaijani;
}

// The two texts are equal once lower-cased by the user's locale. ASCII texts compare without
// lower-cased copies where the locale lower-cases ASCII plainly.
bool EqualLowerCased(const QString& a, const QString& b, bool asciiPlain)
{
    if (asciiPlain && IsAscii(a) && IsAscii(b))
        return a.size() == b.size() && AsciiEqualIgnoringCase(a, b);
    return Lower(a) == Lower(b);
}

constexpr char16_t VariableType[] = u"variable";
constexpr char16_t FilePrefix[] = u"File.";
constexpr char16_t AreaPrefix[] = u"Area.";
constexpr char16_t LiteralType[] = u"literal";
constexpr char16_t ExpressionType[] = u"expression";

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

// File variables all start with "File." and area variables with "Area.", so a name without the
// prefix skips that dictionary: the same first hit, fewer lookups. Engine is the engine itself or
// its const view, for a reader or a writer of the variable; slot as in TVariableDictionary::Find.
template <class Engine>
auto TExpressionEngine::FindVariableIn(Engine& engine, const QString& name, int& slot)
{
    using Dictionary = std::conditional_t<std::is_const_v<Engine>, const TVariableDictionary, TVariableDictionary>;
    const auto find = [&](Dictionary* dictionary) -> decltype(dictionary->Find(name, slot)) {
        return dictionary ? dictionary->Find(name, slot) : nullptr;
    };
    if (StartsWithExactly(name, FilePrefix))
        if (const auto found = find(&engine.fileData))
            return found;
    if (StartsWithExactly(name, AreaPrefix))
        if (const auto found = find(engine.areaData))
            return found;
    return find(engine.areaItemData);
}

// ---- Operators ----

struct TExpressionEngine::Operators {
    using Function = TResult (*)(TExpressionEngine&, const Expression&);

    // An operator text of up to four characters packed into one number, so that the table is a
    // switch over numbers per text length instead of a string lookup for every node.
    static constexpr quint64 Key(std::u16string_view text)
    {
        quint64 key = 0;
        for (char16_t c : text)
            key = key << 16 | c;
        return key;
    }

    // The operator table: the function of an operator text (compared exactly), null for none.
    static Function Find(const QString& op)
    {
        if (op.isEmpty() || op.size() > 4)
            return nullptr;
        const quint64 key = Key(std::u16string_view(QStringView(op).utf16(), size_t(op.size())));
        switch (op.size()) {
        case 1:
            switch (key) {
            case Key(u">"): return &Greater;
            case Key(u"<"): return &Less;
            case Key(u"+"): return &Add;
            case Key(u"-"): return &Subtract;
            case Key(u"*"): return &Multiply;
            case Key(u"/"): return &Divide;
            case Key(u"^"): return &Raise;
            case Key(u"="): return &Assign;
            case Key(u"?"): return &Choose;
            }
            break;
        case 2:
            switch (key) {
            case Key(u"or"): return &Or;
            case Key(u"=="): return &Equals;
            case Key(u"<>"): return &NotEqual;
            case Key(u">="): return &GreaterOrEqual;
            case Key(u"<="): return &LessOrEqual;
            }
            break;
        case 3:
            switch (key) {
            case Key(u"and"): return &And;
            case Key(u"not"): return &Not;
            case Key(u"tl1"): return &TableLookup;
            case Key(u"tl2"): return &TableLookupDual;
            }
            break;
        case 4:
            if (key == Key(u"sqrt"))
                return &Sqrt;
            break;
        }
        return nullptr;
    }

    // An operand of an operator that resolves it in up to three passes: a variable or a nested tree
    // does not depend on the required type, so it is resolved once (a nested tree is evaluated
    // once) and reused; a literal is read per pass. These operators never show an operand's error,
    // so a literal's failed reading carries no text.
    class PassOperand {
    public:
        PassOperand(TExpressionEngine& e, const Operand* operand)
            : e(e), operand(operand), isLiteral(operand && IsExactly(operand->_type, LiteralType))
        {
        }
        const TResult& As(TResultDatatype type)
        {
            if (isLiteral) {
                literal = e.LiteralValue(operand->_literal, type, false);
                return literal;
            }
            if (!resolved)
                resolved = e.GetOperandValue(operand, type);
            return *resolved;
        }
        // Whether the pass of that type can give an operand of that type: a literal may be read as
        // any, a variable or a nested tree only as the type it has.
        bool MayBe(TResultDatatype type) { return isLiteral || As(type).dataType == type; }

    private:
        TExpressionEngine& e;
        const Operand* operand;
        bool isLiteral;
        TResult literal;
        std::optional<TResult> resolved;
    };

    // The variable the operand names, looked for first where it was found last; null when none.
    static const TResult* Variable(const TExpressionEngine& e, const Operand& operand)
    {
        int slot = operand.variableSlot.load(std::memory_order_relaxed);
        const int hint = slot;
        const TResult* value = FindVariableIn(e, operand._variable, slot);
        if (slot != hint)
            operand.variableSlot.store(slot, std::memory_order_relaxed);
        return value;
    }

    // An operand as a number, or as a truth value: what GetOperandValue of that type gives when it is
    // of that type, else nothing. Variables and literal numbers are read in place, without a typed
    // result made and copied for each: most operands of arithmetic and logic are one or the other.
    static std::optional<double> NumberOf(TExpressionEngine& e, const Operand* operand)
    {
        if (operand && IsExactly(operand->_type, VariableType)) {
            const TResult* value = Variable(e, *operand);
            return value && value->dataType == rdtDouble ? std::optional(value->valueDouble) : std::nullopt;
        }
        if (operand && IsExactly(operand->_type, LiteralType))
            return e.LiteralNumberOf(operand->_literal).value;
        const TResult value = e.GetOperandValue(operand, rdtDouble);
        return value.dataType == rdtDouble ? std::optional(value.valueDouble) : std::nullopt;
    }
    static std::optional<bool> TruthOf(TExpressionEngine& e, const Operand* operand)
    {
        if (operand && IsExactly(operand->_type, VariableType)) {
            const TResult* value = Variable(e, *operand);
            return value && value->dataType == rdtBoolean ? std::optional(value->valueBoolean) : std::nullopt;
        }
        const TResult value = operand && IsExactly(operand->_type, LiteralType)
                                  ? e.LiteralValue(operand->_literal, rdtBoolean, false)
                                  : e.GetOperandValue(operand, rdtBoolean);
        return value.dataType == rdtBoolean ? std::optional(value.valueBoolean) : std::nullopt;
    }

    template <class Op>
    static TResult Logical(TExpressionEngine& e, const Expression& ex, const char* error, Op op)
    {
        const std::optional<bool> a = TruthOf(e, ex._operand1.get());
        const std::optional<bool> b = TruthOf(e, ex._operand2.get());
        if (!a || !b)
            return ErrorText(error);
        return TResult::Boolean(op(*a, *b));
    }

    // Both operands as numbers; op gives the result.
    template <class Op>
    static TResult Numeric(TExpressionEngine& e, const Expression& ex, const char* error, Op op)
    {
        const std::optional<double> a = NumberOf(e, ex._operand1.get());
        const std::optional<double> b = NumberOf(e, ex._operand2.get());
        if (!a || !b)
            return ErrorText(error);
        return op(*a, *b);
    }

    // "==" and "<>": as numbers, else as truth values, else as texts. A variable keeps its stored
    // type in every pass; a literal is read anew as each type. A pass that cannot match for a
    // variable's type is skipped without reading the literal: most comparisons are of a text
    // variable with a text, where reading the text as a number and a truth value was most of the work.
    static TResult Compare(TExpressionEngine& e, const Expression& ex, bool equal, const char* error)
    {
        PassOperand op1(e, ex._operand1.get());
        PassOperand op2(e, ex._operand2.get());
        const auto mayMatch = [&](TResultDatatype type) { return op1.MayBe(type) && op2.MayBe(type); };
        if (mayMatch(rdtDouble)) {
            const TResult& a = op1.As(rdtDouble);
            const TResult& b = op2.As(rdtDouble);
            if (a.dataType == rdtDouble && b.dataType == rdtDouble)
                return TResult::Boolean(equal ? a.valueDouble == b.valueDouble : a.valueDouble != b.valueDouble);
        }
        if (mayMatch(rdtBoolean)) {
            const TResult& a = op1.As(rdtBoolean);
            const TResult& b = op2.As(rdtBoolean);
            if (a.dataType == rdtBoolean && b.dataType == rdtBoolean)
                return TResult::Boolean((a.valueBoolean == b.valueBoolean) == equal);
        }
        if (mayMatch(rdtString)) {
            const TResult& a = op1.As(rdtString);
            const TResult& b = op2.As(rdtString);
            if (a.dataType == rdtString && b.dataType == rdtString)
                // Equality ignores letter case, inequality does not.
                return TResult::Boolean(equal ? EqualLowerCased(a.valueString, b.valueString, e.asciiLowerCasing)
                                              : a.valueString != b.valueString);
        }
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
        const std::optional<bool> a = TruthOf(e, ex._operand1.get());
        if (!a)
            return ErrorText("Invalid datatype in operator not");
        return TResult::Boolean(!*a);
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
        const std::optional<double> a = NumberOf(e, ex._operand1.get());
        if (!a)
            return ErrorText("Invalid datatype in operator sqrt");
        return TResult::Double(std::sqrt(*a));
    }
    static TResult Raise(TExpressionEngine& e, const Expression& ex)
    {
        return Numeric(e, ex, "Invalid datatype in operator Raise to the Power of ^",
                       [](double a, double b) { return TResult::Double(Power(a, b)); });
    }
    // Operand 1 as a value: a truth value, else a number, else a text.
    static TResult Assign(TExpressionEngine& e, const Expression& ex)
    {
        PassOperand op1(e, ex._operand1.get());
        for (TResultDatatype type : {rdtBoolean, rdtDouble, rdtString}) {
            const TResult& a = op1.As(type);
            if (a.dataType == type)
                return a;
        }
        return ErrorText("Invalid datatype in operator assign");
    }
    // Operand 2 when operand 1 is true, else operand 3, with the chosen operand's own type.
    static TResult Choose(TExpressionEngine& e, const Expression& ex)
    {
        const std::optional<bool> condition = TruthOf(e, ex._operand1.get());
        if (!condition)
            return ErrorText("Invalid datatype in operator ?");
        return e.GetOperandValue(*condition ? ex._operand2.get() : ex._operand3.get(), rdtString);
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

TExpressionEngine::TExpressionEngine() : asciiLowerCasing(LanguageLowersAsciiPlainly()) {}
TExpressionEngine::~TExpressionEngine() = default;

const TExpressionEngine::LiteralNumber& TExpressionEngine::LiteralNumberOf(const QString& literal)
{
    LiteralNumber& number = literalNumbers[literal.constData()];
    if (number.text.constData() != literal.constData() || number.text.size() != literal.size()) {
        double value = 0;
        number = {literal, numfmt::ParseDouble(literal, value) ? std::optional(value) : std::nullopt};
    }
    return number;
}

TResult TExpressionEngine::EvaluateExpression(const Expression* ex)
{
    if (!ex)
        return ErrorText("Unassigned expression");
    const Operators::Function function = Operators::Find(ex->_operator);
    if (!function)
        return TResult::Error(QStringLiteral("Invalid operator %1").arg(ex->_operator));
    if (nestingDepth >= MaxNestingDepth)
        return ErrorText("Expression nested too deeply");
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(nestingDepth);
    return function(*this, *ex);
}

TResult TExpressionEngine::GetOperandValue(const Operand* operand, TResultDatatype required)
{
    if (!operand)
        return ErrorText("Operator not assigned");
    const QString& type = operand->_type;
    if (IsExactly(type, VariableType)) {
        if (const TResult* value = Operators::Variable(*this, *operand))
            return *value;
        return TResult::Error(QStringLiteral("Property not found ") + operand->_variable);
    }
    if (IsExactly(type, LiteralType))
        return LiteralValue(operand->_literal, required);
    if (IsExactly(type, ExpressionType))
        return EvaluateExpression(operand->_expression.get());
    return ErrorText("Invalid operand type");
}

TResult TExpressionEngine::LiteralValue(const QString& literal, TResultDatatype required, bool describeError)
{
    switch (required) {
    case rdtDouble: {
        const LiteralNumber& number = LiteralNumberOf(literal);
        if (number.value)
            return TResult::Double(*number.value);
        return TResult::String(literal);
    }
    case rdtBoolean:
        // No text of other lengths lower-cases to either word.
        if (literal.size() == 4 || literal.size() == 5) {
            if (EqualLowerCased(literal, QStringLiteral("false"), asciiLowerCasing))
                return TResult::Boolean(false);
            if (EqualLowerCased(literal, QStringLiteral("true"), asciiLowerCasing))
                return TResult::Boolean(true);
        }
        return TResult::Error(describeError ? QStringLiteral("Could not convert ") + literal
                                                  + QStringLiteral(" to required data type boolean.")
                                            : QString());
    case rdtString:
        return TResult::String(literal);
    case rdtError:
        break;
    }
    return ErrorText("Required data type Error is not supported.");
}

const TResult* TExpressionEngine::FindVariable(const QString& name) const
{
    int slot = -1;
    return FindVariableIn(*this, name, slot);
}

TResult* TExpressionEngine::FindVariable(const QString& name)
{
    int slot = -1;
    return FindVariableIn(*this, name, slot);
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

TVariableDictionary* TExpressionEngine::PreparedDictionaries::Find(const QUuid& id)
{
    if (last && id == lastId)
        return last;
    const auto found = byId.find(id);
    if (found == byId.end())
        return nullptr;
    lastId = id;
    last = &found->second;
    return last;
}

void TExpressionEngine::PreparedDictionaries::clear()
{
    byId.clear();
    last = nullptr;
}

TResult TExpressionEngine::CalculateExpression(const Expression* ex, const rtti::Object* theArea,
                                               const rtti::Object* theAreaItem)
{
    const auto prepared = [](PreparedDictionaries& dictionaries, const rtti::Object* object) {
        return object ? dictionaries.Find(rtti::ObjectId(*object)) : nullptr;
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
    if (IsExactly(operand->_type, VariableType))
        return operand->_variable;
    if (IsExactly(operand->_type, LiteralType))
        return u'"' + operand->_literal + u'"';
    if (IsExactly(operand->_type, ExpressionType)) {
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
