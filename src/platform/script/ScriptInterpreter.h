// Interpreter of the Pascal-dialect scripts that program data carries: compiles a source to a
// resolved syntax tree and runs one of its routines. Scripts reach nothing outside the script but
// the host objects added to the interpreter; errors go to a handler, never to the caller.
#pragma once

#include "platform/script/ScriptValue.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace script {

struct ScriptError {
    QString message;
    int line = 0;
    int column = 0;
    bool compileTime = false;
};

using NativeMethod = std::function<Value(const std::vector<Value>& args)>;

namespace detail {
struct Program;
struct HostObject;
}

class Interpreter {
public:
    // Limits that no real script meets; a run beyond them is stopped as a run-time error.
    static constexpr quint64 DefaultMaxSteps = 10'000'000;
    static constexpr int DefaultMaxCallDepth = 200;

    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // A host object scripts call as Name.Method(args); names case-insensitive; fixed arity, checked
    // at compile time. A method may throw std::exception: a run-time error at the call.
    void addObject(const QString& name, const std::vector<std::pair<QString, std::pair<int, NativeMethod>>>& methods);
    void setErrorHandler(std::function<void(const ScriptError&)> handler);
    void clear();
    // Compiles; false (and the handler called) on a compile error.
    bool setSource(const QString& source);
    // Runs a routine without parameters; its result, Empty for a procedure or after a reported error.
    Value run(const QString& subroutine);
    void setLimits(quint64 maxSteps, int maxCallDepth);

private:
    void report(const ScriptError& error);

    std::vector<std::shared_ptr<detail::HostObject>> objects_;
    std::function<void(const ScriptError&)> handler_;
    std::unique_ptr<detail::Program> program_;
    quint64 maxSteps_ = DefaultMaxSteps;
    int maxCallDepth_ = DefaultMaxCallDepth;
    bool running_ = false;
};

}
