/*
 * Keeps the registered host objects and the compiled program, and runs a routine by name. Objects
 * must be added before setSource, which binds the script against them; run then builds fresh
 * globals and an execution state and passes them to the evaluator. Script faults and memory
 * exhaustion end up as ScriptErrors sent to the handler. While a script runs, clear, setSource and
 * a second run are refused, which keeps the tree being walked alive.
 */
#include "platform/script/ScriptInterpreter.h"

#include "platform/script/ScriptCompiler.h"

#include <new>

namespace script {

using namespace detail;

Interpreter::Interpreter() = default;
Interpreter::~Interpreter() = default;

void Interpreter::addObject(const QString& name, const std::vector<std::pair<QString, std::pair<int, NativeMethod>>>& methods)
{
    auto object = std::make_shared<HostObject>();
    object->name = name;
    for (const auto& [methodName, method] : methods)
        object->methods.push_back(HostMethod{methodName, method.first, method.second});
    // An object whose name differs only in case replaces the earlier one in its place.
    for (auto& existing : objects_) {
        if (existing->name.compare(name, Qt::CaseInsensitive) == 0) {
            existing = std::move(object);
            return;
        }
    }
    objects_.push_back(std::move(object));
}

void Interpreter::setErrorHandler(std::function<void(const ScriptError&)> handler)
{
    handler_ = std::move(handler);
}

void Interpreter::report(const ScriptError& error)
{
    // Without a handler errors are dropped, and callers see only false or an empty Value.
    if (!handler_)
        return;
    try {
        handler_(error);
    } catch (...) {
        // The handler's own failure must not reach the script's caller either.
    }
}

void Interpreter::clear()
{
    if (running_) {
        report({QStringLiteral("The script cannot be changed while it runs"), 0, 0, false});
        return;
    }
    program_.reset();
}

bool Interpreter::setSource(const QString& source)
{
    if (running_) {
        report({QStringLiteral("The script cannot be changed while it runs"), 0, 0, true});
        return false;
    }
    // The old program goes first, so after a failed compile run has nothing to execute.
    program_.reset();
    try {
        program_ = compile(source, objects_);
        return true;
    } catch (const CompileFault& f) {
        report({f.message, f.line, f.column, true});
    } catch (const Fault& f) {
        // Folding constant expressions evaluates them during compilation, so an evaluation fault
        // can surface here too.
        report({f.message, f.line, f.column, true});
    } catch (const std::bad_alloc&) {
        report({QStringLiteral("Out of memory"), 0, 0, true});
    }
    return false;
}

Value Interpreter::run(const QString& subroutine)
{
    if (running_) {
        report({QStringLiteral("The script is already running"), 0, 0, false});
        return Value();
    }
    if (!program_) {
        report({QStringLiteral("No script to run"), 0, 0, false});
        return Value();
    }
    // Lower-casing the name makes the lookup ignore the case the caller used.
    const Routine* routine = program_->byName.value(subroutine.toLower(), nullptr);
    if (!routine) {
        report({QStringLiteral("Routine \"%1\" not found").arg(subroutine), 0, 0, false});
        return Value();
    }
    if (!routine->params.empty()) {
        report({QStringLiteral("Routine \"%1\" needs arguments").arg(subroutine), routine->pos.line, routine->pos.column, false});
        return Value();
    }

    // Globals are rebuilt from their defaults, so nothing carries over between runs.
    std::vector<Value> globals;
    globals.reserve(program_->globalTypes.size());
    for (TypeTag t : program_->globalTypes)
        globals.push_back(defaultValue(t));
    Exec ex;
    ex.globals = globals.data();
    ex.maxSteps = maxSteps_;
    ex.stepsLeft = maxSteps_ == 0 ? 1 : maxSteps_ + 1;
    ex.maxDepth = maxCallDepth_;

    running_ = true;
    // Clears the flag on every way out. It is still set while the handler is told of a fault, so a
    // handler that calls run again is refused.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    try {
        return runRoutine(*program_, *routine, ex);
    } catch (const Fault& f) {
        ScriptError e{f.message, f.line, f.column, false};
        // A fault without its own position gets that of the statement last started.
        if (!f.positioned && ex.current) {
            e.line = ex.current->pos.line;
            e.column = ex.current->pos.column;
        }
        report(e);
    } catch (const std::bad_alloc&) {
        report({QStringLiteral("Out of memory"), ex.current ? ex.current->pos.line : 0, ex.current ? ex.current->pos.column : 0, false});
    }
    return Value();
}

// Takes effect at the next run, since run copies both limits into its own state.
void Interpreter::setLimits(quint64 maxSteps, int maxCallDepth)
{
    maxSteps_ = maxSteps;
    maxCallDepth_ = maxCallDepth;
}

}
