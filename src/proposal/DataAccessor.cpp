/*
 * Gives scripts named methods for reading and writing the owner's variables, looking up texts in
 * program tables and logging. The method table binds each name to a member function, and script
 * arguments are converted on the way in. A write goes to the variable first and then, through the
 * class mapping, to the matching property of the current item. An unknown variable, table or key
 * does not stop the script: it is traced together with the names that do exist, and a read then
 * gives Empty.
 */
#include "proposal/DataAccessor.h"

#include "model/ClassMappingHelpers.h"
#include "model/BOBaseObject.h"
#include "platform/core/Trace.h"
#include "proposal/ExpressionConversions.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The list is taken by value, so sorting it leaves the caller's list as it was.
void TraceSorted(QStringList names, bool quoted)
{
    names.sort();
    for (const QString& name : names)
        trace::Write(quoted ? Quoted(name) : name);
}

// A script value as a number, strictly: a text must be a number; true is -1 as in the language.
double ScriptNumber(const script::Value& value)
{
    switch (value.kind()) {
    case script::ValueKind::String:
        return expressionconv::ParseNumber(value.string());
    case script::ValueKind::Boolean:
        return value.boolean() ? -1 : 0;
    default:
        return value.toDouble();
    }
}

// Text needs the parser because toBoolean never fails and would quietly turn unreadable text into
// false.
bool ScriptBoolean(const script::Value& value)
{
    if (value.kind() == script::ValueKind::String)
        return expressionconv::ParseBoolean(value.string());
    return value.toBoolean();
}

qint64 ScriptInteger(const script::Value& value)
{
    switch (value.kind()) {
    case script::ValueKind::String:
        return expressionconv::ParseInteger(value.string());
    // Doubles are rounded here with the full 64-bit range as explicit limits, instead of going
    // through the lenient toInteger.
    case script::ValueKind::Double:
        return expressionconv::RoundToInteger(value.real(), std::numeric_limits<qint64>::min(),
                                              std::numeric_limits<qint64>::max());
    default:
        return value.toInteger();
    }
}

}

// Empty and Null give a default-constructed value for a nullable property, whatever its kind, and
// otherwise the zero of the kind: "", 0 or false. Throws std::invalid_argument for a number that
// does not fit or a kind that scripts cannot write; SetProperty catches it.
rtti::Value ScriptValueToPropertyValue(const script::Value& value, const rtti::MemberInfo& property)
{
    const bool empty = value.isEmpty() || value.isNull();
    if (empty && property.nullable)
        return rtti::Value();
    switch (property.kind) {
    case rtti::Kind::Text:
        return rtti::Value(value.toString());
    // The number stays 64 bits wide until it has passed the range check, so 3000000000 is reported
    // as out of range and not wrapped by the cast to 32 bits.
    case rtti::Kind::Integer: {
        const qint64 number = empty ? 0 : ScriptInteger(value);
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw std::invalid_argument(QStringLiteral("%1 is out of the range of an integer").arg(number).toStdString());
        return rtti::Value(qint32(number));
    }
    case rtti::Kind::Int64:
        return rtti::Value(empty ? qint64(0) : ScriptInteger(value));
    case rtti::Kind::Double:
        return rtti::Value(empty ? 0.0 : ScriptNumber(value));
    // Currency is held as a whole number of ten-thousandths, so 12.5 becomes 125000. Scaling comes
    // before rounding, which keeps four decimals.
    case rtti::Kind::Currency:
        return rtti::Value(rtti::Currency{
            empty ? 0 : expressionconv::RoundToInteger(ScriptNumber(value) * 10000, std::numeric_limits<qint64>::min(),
                                                       std::numeric_limits<qint64>::max())});
    case rtti::Kind::Boolean:
        return rtti::Value(!empty && ScriptBoolean(value));
    case rtti::Kind::DateTime:
        return rtti::Value(TDateTime{empty ? 0.0 : ScriptNumber(value)});
    default:
        throw std::invalid_argument(
            QStringLiteral("Property %1 cannot be written from a script").arg(property.propertyName).toStdString());
    }
}

// Each entry holds a name, the number of arguments and the function. The lambdas index their
// arguments without checking, so the stated count must match the highest index used and be
// enforced before the call. They capture this, so the accessor must outlive every use of the
// table. Methods without a result return Empty.
std::vector<std::pair<QString, std::pair<int, script::NativeMethod>>> TDataAccessor::Methods()
{
    using Args = std::vector<script::Value>;
    return {
        {QStringLiteral("GetProperty"), {1, [this](const Args& a) { return GetProperty(a[0].toString()); }}},
        {QStringLiteral("SetProperty"),
         {2, [this](const Args& a) { SetProperty(a[0].toString(), a[1]); return script::Value(); }}},
        {QStringLiteral("TableLookup"), {2, [this](const Args& a) { return TableLookup(a[0].toString(), a[1].toString()); }}},
        {QStringLiteral("TableLookupDual"),
         {3, [this](const Args& a) { return TableLookupDual(a[0].toString(), a[1].toString(), a[2].toString()); }}},
        {QStringLiteral("LogString"), {1, [this](const Args& a) { LogString(a[0].toString()); return script::Value(); }}},
    };
}

void TDataAccessor::TraceRegisteredProperties()
{
    trace::Write(QStringLiteral("List of registered properties:"));
    TraceSorted(owner.VariableNames(), true);
}

script::Value TDataAccessor::GetProperty(const QString& name)
{
    const TResult* variable = owner.FindVariable(name);
    if (!variable) {
        trace::Write(QStringLiteral("Scripter error => Data.GetProperty(), property not found ") + Quoted(name));
        TraceRegisteredProperties();
        return script::Value();
    }
    switch (variable->dataType) {
    case rdtDouble: return script::Value(variable->valueDouble);
    case rdtBoolean: return script::Value(variable->valueBoolean);
    case rdtString: return script::Value(variable->valueString);
    // A variable in the error state leaves the switch, and the script receives its error text as
    // an ordinary string.
    case rdtError: break;
    }
    return script::Value(variable->valueError);
}

// An exception while converting for the variable skips the item as well, whereas one raised later,
// while writing the property, leaves the variable already changed. Either way it ends in the catch
// below and the script carries on.
void TDataAccessor::SetProperty(const QString& name, const script::Value& value)
{
    TResult* variable = owner.FindVariable(name);
    if (!variable) {
        trace::Write(QStringLiteral("Scripter error => Data.SetProperty(), property not found ") + Quoted(name));
        TraceRegisteredProperties();
        return;
    }
    try {
        // The variable's present type picks the conversion and is not changed by the write, so
        // True stored in a double variable becomes -1.
        switch (variable->dataType) {
        case rdtDouble: variable->valueDouble = ScriptNumber(value); break;
        case rdtBoolean: variable->valueBoolean = ScriptBoolean(value); break;
        case rdtString: variable->valueString = value.toString(); break;
        case rdtError: variable->valueError = value.toString(); break;
        }
        const TAreaItemClassMappingAccessor mapping(currentItem);
        // Used only in the trace messages; it stays empty when there is no current item.
        const QString classIdentifier = currentItem ? currentItem->GetClassIdentifier() : QString();
        const PropertyMappingAccessorPtr accessor = mapping.GetPropertyAccessorByString(name);
        if (!mapping.IsValidMapping()) {
            trace::Write(QStringLiteral("Classmapping for %1 is invalid").arg(classIdentifier));
        } else if (!accessor) {
            trace::Write(QStringLiteral("No accessor for property %1 in Classmapping %2").arg(name, classIdentifier));
        } else {
            // Converts the original script value again, this time by the property's kind, and not
            // the result stored in the variable. True can therefore be -1 in the variable and
            // still true in a Boolean property.
            accessor->SetValue(*currentItem, ScriptValueToPropertyValue(value, accessor->RTTIProperty()));
            // Recorded only after SetValue has returned, so a write that throws is not listed as a
            // modification.
            if (modifiedRTTIProperties)
                modifiedRTTIProperties->push_back(&accessor->RTTIProperty());
        }
        trace::Write(QStringLiteral("QIRA.SetProperty('%1', %2) => success.").arg(name, value.toString()));
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("Scripter error => QIRA.SetProperty('%1', %2): %3")
                         .arg(name, value.toString(), QString::fromUtf8(e.what())));
    }
}

// A null result means the reason has already been traced under the given method name, so callers
// just return Empty. The pointer refers to an element inside the owner's tables and must not be
// kept beyond a change to them.
const TProgramLookupTable* TDataAccessor::FindTable(const QString& method, const QString& table)
{
    const TProgramLookupTables* tables = owner.ProgramLookupTables();
    if (!tables) {
        trace::Write(QStringLiteral("Scripter error => %1: Lookup tables not loaded. Maybe the program does not contain lookuptables.")
                         .arg(method));
        return nullptr;
    }
    const auto found = tables->constFind(ProgramDataKey(table));
    if (found == tables->cend()) {
        trace::Write(QStringLiteral("Scripter error => %1: table %2 not found.").arg(method, Quoted(table)));
        trace::Write(QStringLiteral("List of program tables:"));
        TraceSorted(tables->keys(), false);
        return nullptr;
    }
    return &*found;
}

script::Value TDataAccessor::TableLookup(const QString& table, const QString& key)
{
    const QString method = QStringLiteral("TableLookup(table, key)");
    const TProgramLookupTable* found = FindTable(method, table);
    if (!found)
        return script::Value();
    // The key passes through the same ProgramDataKey as table names do.
    const auto value = found->constFind(ProgramDataKey(key));
    if (value != found->cend())
        return script::Value(*value);
    trace::Write(QStringLiteral("Scripter error => %1: Lookup key %2 not found in table %3.").arg(method, Quoted(key), Quoted(table)));
    trace::Write(QStringLiteral("List of keys in this table (All keys are converted to lower case):"));
    TraceSorted(found->keys(), false);
    return script::Value();
}

script::Value TDataAccessor::TableLookupDual(const QString& table, const QString& primaryKey, const QString& secondaryKey)
{
    const QString method = QStringLiteral("TableLookupDual(table, primaryKey, secondaryKey)");
    const TProgramLookupTable* found = FindTable(method, table);
    if (!found)
        return script::Value();
    // This readable form is only for the trace, where "A" and "B" show as A##B; the search itself
    // uses DualLookupKey.
    const QString key = primaryKey + QStringLiteral("##") + secondaryKey;
    const auto value = found->constFind(DualLookupKey(primaryKey, secondaryKey));
    if (value != found->cend())
        return script::Value(*value);
    trace::Write(QStringLiteral("Scripter error => %1: Lookup key %2 not found in table %3.").arg(method, Quoted(key), Quoted(table)));
    trace::Write(QStringLiteral("Key building rule: primaryKey##secondaryKey. All keys are converted to lower case."));
    trace::Write(QStringLiteral("List of keys in this table:"));
    TraceSorted(found->keys(), false);
    return script::Value();
}

// Values arrive here already converted to text by the method table, so a script can also log
// numbers and Booleans; Empty leaves just the prefix.
void TDataAccessor::LogString(const QString& value)
{
    trace::Write(QStringLiteral("Scripter Log => ") + value);
}
