// Conversions and operators of script variants, shared by the evaluator, constant folding and the
// library. Strict conversions raise a Fault that ends the run as a run-time error.
#pragma once

#include "platform/script/ScriptValue.h"

namespace script::detail {

// A run-time error on its way out of the evaluator; the position is filled in by the innermost
// statement or call that sees it.
struct Fault {
    QString message;
    int line = 0;
    int column = 0;
    bool positioned = false;
};
[[noreturn]] void fail(const QString& message);

// Work on text counts against the run's step budget, one step per this many characters made,
// copied, searched or compared, so long strings cannot stretch a run that the budget allows.
constexpr qsizetype CharactersPerStep = 16;
void chargeText(qsizetype characters);
// The budget that chargeText draws on while a run is under way on this thread.
class TextBudget {
public:
    TextBudget(quint64* stepsLeft, quint64 maxSteps);
    ~TextBudget();

private:
    quint64* previous_;
    quint64 previousMax_;
};

// Longest string a script may build: enough for any real script, a stop for runaway growth.
constexpr qsizetype MaxStringLength = 16 * 1024 * 1024;
void checkLength(qsizetype length);

enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge };
Value binary(BinOp op, const Value& a, const Value& b);
Value negate(const Value& a);
Value logicalNot(const Value& a);
// Equality as the "=" operator sees it (used by case labels).
bool equals(const Value& a, const Value& b);

// The declared type of a variable, parameter or function result; Variant keeps any kind.
enum class TypeTag { Variant, Integer, Double, String, Boolean };
Value coerce(const Value& v, TypeTag type);
Value defaultValue(TypeTag type);

qint64 asInteger(const Value& v);
double asDouble(const Value& v);
bool asBoolean(const Value& v);
QString asString(const Value& v);
// Halves to the even neighbour; a value outside the 64-bit range is a fault.
qint64 roundToInteger(double d);
qint64 truncToInteger(double d);
// Text to number as the language reads it: an integer when the text is one, else a double.
bool parseNumber(const QString& text, Value& out);
bool parseInteger(const QString& text, qint64& out);

}
