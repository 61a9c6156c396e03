// Compiles a script source into a resolved program: parses and binds every name to a slot, a
// routine, a library function, a constant or a host method. Errors are CompileFaults.
#pragma once

#include "platform/script/ScriptLexer.h"
#include "platform/script/ScriptSyntax.h"

#include <memory>
#include <vector>

namespace script::detail {

std::unique_ptr<Program> compile(const QString& source, const std::vector<std::shared_ptr<HostObject>>& objects);

}
