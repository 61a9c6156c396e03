// The script language's library of routines: strings, conversions, Format, variants and math.
// Nothing here reaches files, the console, processes or the network.
#pragma once

#include "platform/script/ScriptSyntax.h"

#include <vector>

namespace script::detail {

struct Builtin {
    const char* name; // lower case
    int minArgs;
    int maxArgs;
    BuiltinFunction function;
};

// The routine of that name (lower case), or nullptr.
const Builtin* findBuiltin(const QString& lowerName);

// Constants the library defines (True, False, Null, Unassigned, the StringReplace flags).
bool findLibraryConstant(const QString& lowerName, Value& value);

Value formatValues(const QString& format, const std::vector<Value>& args);

}
