// The script object "QIRA": what scripts of expression blocks may do outside the script. They read
// and set the engine's variables, write the mapped properties of the block's item and use the
// program's lookup tables; every failure is traced, never raised into the script.
#pragma once

#include "platform/script/ScriptInterpreter.h"
#include "proposal/ExpressionEngine.h"

class TBOBaseObject;

// A script value written into an entity property, by the property's type: texts parsed strictly,
// numbers rounded to whole ones where the property needs them, an empty value as null for a
// nullable property. Throws std::invalid_argument when the value does not fit.
rtti::Value ScriptValueToPropertyValue(const script::Value& value, const rtti::MemberInfo& property);

class TDataAccessor {
public:
    explicit TDataAccessor(TExpressionEngine& owner) : owner(owner) {}

    // The methods of the object as the interpreter calls them: name, arity, method.
    std::vector<std::pair<QString, std::pair<int, script::NativeMethod>>> Methods();

    script::Value GetProperty(const QString& name);
    void SetProperty(const QString& name, const script::Value& value);
    script::Value TableLookup(const QString& table, const QString& key);
    script::Value TableLookupDual(const QString& table, const QString& primaryKey, const QString& secondaryKey);
    void LogString(const QString& value);

    // The object of the block being run and the list of properties it wrote; none outside a run.
    TBOBaseObject* currentItem = nullptr;
    TModifiedProperties* modifiedRTTIProperties = nullptr;

private:
    void TraceRegisteredProperties();
    // The table of that name (looked up lower-cased); traces and answers null when there is none.
    const TProgramLookupTable* FindTable(const QString& method, const QString& table);

    TExpressionEngine& owner;
};
