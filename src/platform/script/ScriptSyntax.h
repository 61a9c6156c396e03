// The resolved syntax tree that the compiler builds and the evaluator walks: every name is already
// a slot, a routine, a library function or a host method, so a run does no lookups by name.
#pragma once

#include "platform/script/ScriptInterpreter.h"
#include "platform/script/ScriptOperations.h"

#include <QHash>
#include <memory>
#include <vector>

namespace script::detail {

struct Routine;
struct Stmt;

// State of one run: the current frame, the globals and what is left of the limits.
struct Exec {
    Value* locals = nullptr;
    Value** refs = nullptr;
    Value* globals = nullptr;
    const Stmt* current = nullptr;
    quint64 stepsLeft = 0;
    quint64 maxSteps = 0;
    int depth = 0;
    int maxDepth = 0;
    const char* stackBase = nullptr;

    void step(quint64 cost = 1)
    {
        if (stepsLeft <= cost)
            stepLimit();
        stepsLeft -= cost;
    }
    [[noreturn]] void stepLimit() const;
};

struct Pos {
    int line = 0;
    int column = 0;
};

struct Expr {
    Pos pos;
    int depth = 1;         // height of the tree below, bounded at compile time
    quint64 size = 1;      // nodes in the tree: what one evaluation costs in steps
    bool hasCalls = false; // calls a routine or host method (may change variables)
    virtual ~Expr() = default;
    virtual Value eval(Exec& ex) const = 0;
    virtual const Value* literal() const { return nullptr; }
};
using ExprPtr = std::unique_ptr<Expr>;

// A variable: something with an address.
struct VarExpr : Expr {
    virtual Value* address(Exec& ex) const = 0;
    Value eval(Exec& ex) const override { return *address(ex); }
};

struct Literal : Expr {
    Value value;
    explicit Literal(Value v) : value(std::move(v)) {}
    Value eval(Exec&) const override { return value; }
    const Value* literal() const override { return &value; }
};

struct LocalVar : VarExpr {
    int slot;
    explicit LocalVar(int s) : slot(s) {}
    Value* address(Exec& ex) const override { return &ex.locals[slot]; }
    Value eval(Exec& ex) const override { return ex.locals[slot]; }
};

struct GlobalVar : VarExpr {
    int slot;
    explicit GlobalVar(int s) : slot(s) {}
    Value* address(Exec& ex) const override { return &ex.globals[slot]; }
    Value eval(Exec& ex) const override { return ex.globals[slot]; }
};

// A var parameter: the caller's variable.
struct RefVar : VarExpr {
    int slot;
    explicit RefVar(int s) : slot(s) {}
    Value* address(Exec& ex) const override { return ex.refs[slot]; }
    Value eval(Exec& ex) const override { return *ex.refs[slot]; }
};

ExprPtr makeBinary(BinOp op, ExprPtr a, ExprPtr b);
ExprPtr makeNegate(ExprPtr a);
ExprPtr makeNot(ExprPtr a);

// s[i]: the i-th character (1-based) of a string.
struct IndexExpr : Expr {
    ExprPtr string, index;
    Value eval(Exec& ex) const override;
};

using BuiltinFunction = Value (*)(const Value* args, int count);

struct BuiltinCall : Expr {
    BuiltinFunction function;
    std::vector<ExprPtr> args;
    Value eval(Exec& ex) const override;
};

struct FormatCall : Expr {
    ExprPtr format;
    std::vector<ExprPtr> args;
    Value eval(Exec& ex) const override;
};

struct HostMethod {
    QString name;
    int arity;
    NativeMethod function;
};

struct HostObject {
    QString name;
    std::vector<HostMethod> methods;
};

struct HostCall : Expr {
    std::shared_ptr<const HostObject> owner; // keeps the methods alive as long as the tree
    const HostMethod* method = nullptr;
    std::vector<ExprPtr> args;
    Value eval(Exec& ex) const override;
};

struct UserCall : Expr {
    const Routine* routine = nullptr;
    std::vector<ExprPtr> args; // a VarExpr for each var parameter
    Value eval(Exec& ex) const override;
};

enum class Flow { Normal, Break, Continue, Exit };

struct Stmt {
    Pos pos;
    quint64 weight = 1; // steps one execution costs: its own expression nodes, not nested statements
    virtual ~Stmt() = default;
    virtual Flow exec(Exec& ex) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct Block : Stmt {
    std::vector<StmtPtr> body;
    Flow exec(Exec& ex) const override;
};

struct ExprStmt : Stmt {
    ExprPtr expr;
    Flow exec(Exec& ex) const override;
};

struct Assign : Stmt {
    std::unique_ptr<VarExpr> target;
    TypeTag type = TypeTag::Variant;
    ExprPtr value;
    Flow exec(Exec& ex) const override;
};

// target := target + a + b ..., appending in place while everything is a string.
struct AppendAssign : Stmt {
    std::unique_ptr<VarExpr> target;
    TypeTag type = TypeTag::Variant;
    std::vector<ExprPtr> parts;
    Flow exec(Exec& ex) const override;
};

// s[i] := c
struct IndexAssign : Stmt {
    std::unique_ptr<VarExpr> target;
    ExprPtr index, value;
    Flow exec(Exec& ex) const override;
};

// Inc(v[, n]) / Dec(v[, n])
struct IncDec : Stmt {
    std::unique_ptr<VarExpr> target;
    TypeTag type = TypeTag::Variant;
    ExprPtr amount; // may be empty: 1
    bool decrement = false;
    Flow exec(Exec& ex) const override;
};

struct If : Stmt {
    ExprPtr condition;
    StmtPtr then, otherwise;
    Flow exec(Exec& ex) const override;
};

struct While : Stmt {
    ExprPtr condition; // costs its size on every test
    StmtPtr body;
    Flow exec(Exec& ex) const override;
};

struct Repeat : Stmt {
    Block body;
    ExprPtr condition;
    Flow exec(Exec& ex) const override;
};

struct For : Stmt {
    std::unique_ptr<VarExpr> variable;
    TypeTag type = TypeTag::Variant;
    ExprPtr from, to;
    bool down = false;
    StmtPtr body;
    Flow exec(Exec& ex) const override;
};

struct CaseBranch {
    std::vector<std::pair<Value, Value>> ranges; // a single label is a range of one value
    StmtPtr body;
};

struct Case : Stmt {
    ExprPtr selector;
    std::vector<CaseBranch> branches;
    StmtPtr otherwise;
    Flow exec(Exec& ex) const override;
};

struct Jump : Stmt {
    Flow flow;
    explicit Jump(Flow f) : flow(f) {}
    Flow exec(Exec&) const override { return flow; }
};

// Exit(value): sets the result, then leaves the routine.
struct ExitWith : Stmt {
    TypeTag type = TypeTag::Variant;
    ExprPtr value;
    Flow exec(Exec& ex) const override;
};

struct Param {
    TypeTag type = TypeTag::Variant;
    bool byRef = false;
    int slot = 0; // local slot, or ref slot for var parameters
};

struct Routine {
    QString name;
    bool isFunction = false;
    bool defined = false;
    Pos pos;
    TypeTag resultType = TypeTag::Variant;
    std::vector<Param> params;
    std::vector<TypeTag> localTypes; // slot 0 is the result of a function
    int refCount = 0;
    Block body;
};

struct Program {
    std::vector<std::unique_ptr<Routine>> routines;
    QHash<QString, const Routine*> byName; // lower case
    std::vector<TypeTag> globalTypes;
};

// When value is target + a + b ... (target a plain variable read first, the rest without calls),
// moves a, b ... into parts and returns true.
bool splitAppend(ExprPtr& value, const VarExpr& target, std::vector<ExprPtr>& parts);

// Runs a routine without parameters on a fresh set of globals.
Value runRoutine(const Program& program, const Routine& routine, Exec& ex);

}
