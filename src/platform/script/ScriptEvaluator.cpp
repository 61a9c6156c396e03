// The evaluator: walks the resolved tree. Integer and double operands take fast paths; everything
// else goes through the shared variant operations.
#include "platform/script/ScriptLibrary.h"
#include "platform/script/ScriptSyntax.h"

#include <array>
#include <memory>
#include <new>
#include <typeinfo>
#include <exception>

namespace script::detail {

namespace {

// Deepest stack a run may use; the call-depth limit normally stops recursion well before.
constexpr std::ptrdiff_t MaxStackBytes = 3 * 1024 * 1024;

// Every binary operator keeps its operands for inspection; the evaluating subclasses read a local
// variable or a literal operand in place instead of through a virtual call and a copy.
struct BinaryBase : Expr {
    // Tells splitAppend which nodes are additions; evaluation itself takes the operator from the
    // template argument.
    BinOp op = BinOp::Add;
    ExprPtr a, b;
    int slotA = 0, slotB = 0;                      // of a local operand read in place
    // Null unless that operand is a literal.
    const Value* constA = nullptr, *constB = nullptr; // of a literal operand
};

// How a node fetches an operand: Any through the virtual eval, Local straight from ex.locals,
// Const through the literal's pointer.
enum class Src { Any, Local, Const };

// Applies one operator chosen at compile time. Each pair of kinds tries its fast path, and
// whatever returns nothing there falls through to binary() at the end.
template <BinOp Op>
inline Value compute(const Value& x, const Value& y)
{
    const ValueKind kx = x.kind(), ky = y.kind();
    if (kx == ValueKind::Integer && ky == ValueKind::Integer) {
        const qint64 i = x.integer(), j = y.integer();
        // Unsigned arithmetic makes overflow wrap instead of being undefined: the largest qint64
        // plus 1 gives the smallest.
        if constexpr (Op == BinOp::Add) return Value(qint64(quint64(i) + quint64(j)));
        if constexpr (Op == BinOp::Sub) return Value(qint64(quint64(i) - quint64(j)));
        if constexpr (Op == BinOp::Mul) return Value(qint64(quint64(i) * quint64(j)));
        // Division of two integers yields a double, so 7 / 2 is 3.5; IntDiv is the operator that
        // stays whole.
        if constexpr (Op == BinOp::Div) return Value(double(i) / double(j));
        if constexpr (Op == BinOp::Eq) return Value(i == j);
        if constexpr (Op == BinOp::Ne) return Value(i != j);
        if constexpr (Op == BinOp::Lt) return Value(i < j);
        if constexpr (Op == BinOp::Le) return Value(i <= j);
        if constexpr (Op == BinOp::Gt) return Value(i > j);
        if constexpr (Op == BinOp::Ge) return Value(i >= j);
        if constexpr (Op == BinOp::IntDiv) {
            // A divisor of 0 is undefined in C++, and the smallest qint64 divided by -1 overflows,
            // so both divisors are left to binary().
            if (j != 0 && j != -1) return Value(i / j);
        }
        if constexpr (Op == BinOp::Mod) {
            if (j != 0 && j != -1) return Value(i % j);
        }
    } else if ((kx == ValueKind::Double || kx == ValueKind::Integer) && (ky == ValueKind::Double || ky == ValueKind::Integer)) {
        // At least one side is a double here, so the other is widened: 1 + 0.5 is computed as 1.0
        // + 0.5. Integers beyond 2^53 may be rounded by this.
        const double p = kx == ValueKind::Double ? x.real() : double(x.integer());
        const double q = ky == ValueKind::Double ? y.real() : double(y.integer());
        if constexpr (Op == BinOp::Add) return Value(p + q);
        if constexpr (Op == BinOp::Sub) return Value(p - q);
        if constexpr (Op == BinOp::Mul) return Value(p * q);
        if constexpr (Op == BinOp::Div) return Value(p / q);
        if constexpr (Op == BinOp::Eq) return Value(p == q);
        if constexpr (Op == BinOp::Ne) return Value(p != q);
        if constexpr (Op == BinOp::Lt) return Value(p < q);
        if constexpr (Op == BinOp::Le) return Value(p <= q);
        if constexpr (Op == BinOp::Gt) return Value(p > q);
        if constexpr (Op == BinOp::Ge) return Value(p >= q);
    }
    // Reached by non-numeric operands, by the divisors excluded above and by operators with no
    // numeric path, such as Xor, the shifts, or IntDiv on doubles.
    return binary(Op, x, y);
}

// One instantiation per operator and pair of operand sources, so the choice of how to fetch is
// settled when the tree is built. The left operand is always fetched before the right.
template <BinOp Op, Src A, Src B>
struct BinaryNode : BinaryBase {
    Value eval(Exec& ex) const override
    {
        if constexpr (A == Src::Any) {
            const Value x = a->eval(ex);
            return withRight(ex, x);
        } else if constexpr (A == Src::Local) {
            // Passes a reference to the live slot, not a copy. This holds only while the right
            // side cannot write that slot, which make() ensures by using Any when the right side
            // has calls.
            return withRight(ex, ex.locals[slotA]);
        } else {
            return withRight(ex, *constA);
        }
    }

    Value withRight(Exec& ex, const Value& x) const
    {
        if constexpr (B == Src::Any) {
            const Value y = b->eval(ex);
            return compute<Op>(x, y);
        } else if constexpr (B == Src::Local) {
            return compute<Op>(x, ex.locals[slotB]);
        } else {
            return compute<Op>(x, *constB);
        }
    }
};

// "and" / "or" on Booleans do not evaluate the right side when the left decides.
template <BinOp Op>
struct ShortCircuitNode : BinaryBase {
    Value eval(Exec& ex) const override
    {
        // The left value alone may settle the result: with And, false is returned and b never
        // runs; with Or, true does the same.
        const Value x = a->eval(ex);
        if (x.kind() == ValueKind::Boolean) {
            if constexpr (Op == BinOp::And) {
                if (!x.boolean()) return x;
            } else {
                if (x.boolean()) return x;
            }
            const Value y = b->eval(ex);
            if (y.kind() == ValueKind::Boolean)
                return y;
            return binary(Op, x, y);
        }
        // A left side that is not Boolean never short-circuits: both operands are evaluated and
        // the shared operation decides.
        return binary(Op, x, b->eval(ex));
    }
};

struct NegateNode : Expr {
    ExprPtr a;
    Value eval(Exec& ex) const override
    {
        const Value x = a->eval(ex);
        if (x.kind() == ValueKind::Double) return Value(-x.real());
        return negate(x);
    }
};

struct NotNode : Expr {
    ExprPtr a;
    Value eval(Exec& ex) const override
    {
        const Value x = a->eval(ex);
        if (x.kind() == ValueKind::Boolean) return Value(!x.boolean());
        return logicalNot(x);
    }
};

// Classifies an operand for make(). The typeid test demands exactly LocalVar, which is what makes
// the static_casts to LocalVar there valid; globals and reference parameters count as Any.
Src sourceOf(const Expr& e)
{
    if (e.literal())
        return Src::Const;
    if (typeid(e) == typeid(LocalVar))
        return Src::Local;
    return Src::Any;
}

template <BinOp Op, Src A, Src B>
std::unique_ptr<BinaryBase> makeWith()
{
    return std::make_unique<BinaryNode<Op, A, B>>();
}

// Picks the node class from the shape of the operands and hands both over to it. For `x + 1` with
// a local x this gives the Local, Const variant.
template <BinOp Op>
ExprPtr make(ExprPtr a, ExprPtr b)
{
    std::unique_ptr<BinaryBase> node;
    if constexpr (Op == BinOp::And || Op == BinOp::Or) {
        node = std::make_unique<ShortCircuitNode<Op>>();
    } else {
        // A local on the left is read in place only when the right side cannot change it.
        Src sa = sourceOf(*a), sb = sourceOf(*b);
        // In `x + f(x)` the routine may take x by reference and change it. Any copies the old
        // value of x before the call runs, whereas Local would read the new one.
        if (sa == Src::Local && b->hasCalls)
            sa = Src::Any;
        // A literal on the left has no variant of its own and lands in the Any cases, so `1 + x`
        // becomes Any, Local.
        if (sa == Src::Local && sb == Src::Const) node = makeWith<Op, Src::Local, Src::Const>();
        else if (sa == Src::Local && sb == Src::Local) node = makeWith<Op, Src::Local, Src::Local>();
        else if (sa == Src::Local) node = makeWith<Op, Src::Local, Src::Any>();
        else if (sb == Src::Const) node = makeWith<Op, Src::Any, Src::Const>();
        else if (sb == Src::Local) node = makeWith<Op, Src::Any, Src::Local>();
        else node = makeWith<Op, Src::Any, Src::Any>();
        if (sa == Src::Local)
            node->slotA = static_cast<const LocalVar&>(*a).slot;
        if (sb == Src::Local)
            node->slotB = static_cast<const LocalVar&>(*b).slot;
    }
    node->op = Op;
    // The literals must be looked up before the moves empty a and b. Moving a unique_ptr does not
    // relocate the node it owns, so pointers into the operands stay valid.
    node->constA = a->literal();
    node->constB = b->literal();
    node->a = std::move(a);
    node->b = std::move(b);
    return node;
}

// Folds a node whose operands are literals into a literal; a fault becomes the caller's to report.
ExprPtr fold(ExprPtr node)
{
    // A blank Exec is enough because literal operands read no variables. The result is a literal
    // again and can be folded further: `2 * 3 + 4` turns into 6 + 4 and then 10.
    Exec ex;
    Value v = node->eval(ex);
    auto lit = std::make_unique<Literal>(std::move(v));
    lit->pos = node->pos;
    return lit;
}

// Kind a value must have to be stored in a variable of this type without conversion. Types not
// listed give Empty, so Assign tests for Variant before asking.
ValueKind kindOf(TypeTag type)
{
    switch (type) {
    case TypeTag::Integer: return ValueKind::Integer;
    case TypeTag::Double: return ValueKind::Double;
    case TypeTag::String: return ValueKind::String;
    case TypeTag::Boolean: return ValueKind::Boolean;
    default: return ValueKind::Empty;
    }
}

bool truthy(const Value& v)
{
    if (v.kind() == ValueKind::Boolean)
        return v.boolean();
    return asBoolean(v);
}

// Frames of up to this many slots live on the C++ stack.
constexpr int SmallFrame = 8;

}

void Exec::stepLimit() const
{
    fail(QStringLiteral("Script stopped: more than %1 steps").arg(maxSteps));
}

// Builds the node for a binary operator, turning the runtime `op` into a template argument. The
// result carries depth, size and hasCalls for the whole subtree: operands of size 1 and 3 give 1 +
// 4 = 5.
ExprPtr makeBinary(BinOp op, ExprPtr a, ExprPtr b)
{
    // These facts are read first because the switch moves both operands away and leaves a and b
    // null.
    const Pos pos = a->pos;
    const int depth = 1 + std::max(a->depth, b->depth);
    const quint64 size = a->size + b->size;
    const bool calls = a->hasCalls || b->hasCalls;
    const bool constant = a->literal() && b->literal();
    ExprPtr node;
    switch (op) {
    case BinOp::Add: node = make<BinOp::Add>(std::move(a), std::move(b)); break;
    case BinOp::Sub: node = make<BinOp::Sub>(std::move(a), std::move(b)); break;
    case BinOp::Mul: node = make<BinOp::Mul>(std::move(a), std::move(b)); break;
    case BinOp::Div: node = make<BinOp::Div>(std::move(a), std::move(b)); break;
    case BinOp::IntDiv: node = make<BinOp::IntDiv>(std::move(a), std::move(b)); break;
    case BinOp::Mod: node = make<BinOp::Mod>(std::move(a), std::move(b)); break;
    case BinOp::And: node = make<BinOp::And>(std::move(a), std::move(b)); break;
    case BinOp::Or: node = make<BinOp::Or>(std::move(a), std::move(b)); break;
    case BinOp::Xor: node = make<BinOp::Xor>(std::move(a), std::move(b)); break;
    case BinOp::Shl: node = make<BinOp::Shl>(std::move(a), std::move(b)); break;
    case BinOp::Shr: node = make<BinOp::Shr>(std::move(a), std::move(b)); break;
    case BinOp::Eq: node = make<BinOp::Eq>(std::move(a), std::move(b)); break;
    case BinOp::Ne: node = make<BinOp::Ne>(std::move(a), std::move(b)); break;
    case BinOp::Lt: node = make<BinOp::Lt>(std::move(a), std::move(b)); break;
    case BinOp::Le: node = make<BinOp::Le>(std::move(a), std::move(b)); break;
    case BinOp::Gt: node = make<BinOp::Gt>(std::move(a), std::move(b)); break;
    case BinOp::Ge: node = make<BinOp::Ge>(std::move(a), std::move(b)); break;
    }
    node->pos = pos;
    node->depth = depth;
    node->size = 1 + size;
    node->hasCalls = calls;
    // Folding comes last because fold copies the position set above into the new literal. A fault
    // while folding leaves through here as an exception.
    return constant ? fold(std::move(node)) : std::move(node);
}

namespace {

// A one-operand node over `a`; a literal operand is folded at once.
template <class Node>
ExprPtr makeUnary(ExprPtr a)
{
    auto n = std::make_unique<Node>();
    n->pos = a->pos;
    n->depth = a->depth + 1;
    n->size = a->size + 1;
    n->hasCalls = a->hasCalls;
    // Asked before the move, since `a` is null afterwards.
    const bool constant = a->literal();
    n->a = std::move(a);
    return constant ? fold(std::move(n)) : std::move(n);
}

}

ExprPtr makeNegate(ExprPtr a)
{
    return makeUnary<NegateNode>(std::move(a));
}

ExprPtr makeNot(ExprPtr a)
{
    return makeUnary<NotNode>(std::move(a));
}

// Yields one character as a string, counting from 1: index 2 of "abc" gives "b". A value that is
// not a string is converted first, and an empty string fails for every index.
Value IndexExpr::eval(Exec& ex) const
{
    const Value s = string->eval(ex);
    const qint64 i = asInteger(index->eval(ex));
    const QString text = s.kind() == ValueKind::String ? s.string() : asString(s);
    if (i < 1 || i > text.size())
        fail(QStringLiteral("Index %1 out of range 1..%2").arg(i).arg(text.size()));
    return Value(QString(text[qsizetype(i - 1)]));
}

Value BuiltinCall::eval(Exec& ex) const
{
    // At most four arguments, built in place: no unused values to make and end.
    struct Args {
        // Raw storage for four values, so `args` must never be longer than that. The bytes hold no
        // Value until the loop below constructs one.
        alignas(Value) unsigned char raw[4 * sizeof(Value)];
        int count = 0;
        Value* data() { return reinterpret_cast<Value*>(raw); }
        ~Args()
        {
            for (int i = 0; i < count; ++i)
                data()[i].~Value();
        }
    } values;
    for (const auto& arg : args) {
        new (&values.data()[values.count]) Value(arg->eval(ex));
        // Counted only once built: if a later argument throws, the destructor ends exactly the
        // values that exist.
        ++values.count;
    }
    return function(values.data(), values.count);
}

Value FormatCall::eval(Exec& ex) const
{
    const Value f = format->eval(ex);
    std::vector<Value> values;
    values.reserve(args.size());
    for (const auto& a : args)
        values.push_back(a->eval(ex));
    return formatValues(asString(f), values);
}

Value HostCall::eval(Exec& ex) const
{
    // Arguments are evaluated outside the try, so an exception raised by one of them is not turned
    // into an error of this method.
    std::vector<Value> values;
    values.reserve(args.size());
    for (const auto& a : args)
        values.push_back(a->eval(ex));
    try {
        return method->function(values);
    } catch (const Fault&) {
        // A script fault passes unchanged and keeps its own position, if it has one; the handlers
        // below would replace its message.
        throw;
    } catch (const std::exception& e) {
        // Other exceptions become faults at this call's position. The final true marks that
        // position as known, so Interpreter::run does not substitute the current statement's.
        throw Fault{QString::fromUtf8(e.what()), pos.line, pos.column, true};
    } catch (...) {
        throw Fault{QStringLiteral("Error in %1").arg(method->name), pos.line, pos.column, true};
    }
}

// Calls a script routine: checks the limits, builds a frame, binds the arguments while the
// caller's frame is still active, then switches ex to the new frame, runs the body and switches
// back. A function's result is taken from slot 0.
Value UserCall::eval(Exec& ex) const
{
    const Routine& r = *routine;
    if (ex.depth >= ex.maxDepth)
        throw Fault{QStringLiteral("Script stopped: calls nested deeper than %1").arg(ex.maxDepth), pos.line, pos.column, true};
    // The distance is measured downwards from the address runRoutine recorded, which presumes a
    // stack that grows to lower addresses. A null stackBase turns the check off.
    const char* frame = static_cast<const char*>(__builtin_frame_address(0));
    if (ex.stackBase && ex.stackBase - frame > MaxStackBytes)
        throw Fault{QStringLiteral("Script stopped: stack overflow"), pos.line, pos.column, true};
    ex.step();

    // The frame's slots: only as many as the routine has, on the C++ stack when they fit.
    const int nLocals = int(r.localTypes.size());
    // Raw storage for the local slots, either inline or on the heap. `count` tells how many slots
    // hold a live Value, so the destructor is right even when building stops halfway.
    struct Frame {
        alignas(Value) unsigned char small[SmallFrame * sizeof(Value)];
        std::unique_ptr<unsigned char[]> big;
        Value* values;
        int count = 0;
        explicit Frame(int n)
        {
            if (n > SmallFrame) {
                // The extra alignof(Value) bytes leave std::align room to advance to an aligned
                // address, as a plain byte array need not be aligned for Value.
                big.reset(new unsigned char[size_t(n) * sizeof(Value) + alignof(Value)]);
                void* p = big.get();
                size_t space = size_t(n) * sizeof(Value) + alignof(Value);
                values = static_cast<Value*>(std::align(alignof(Value), size_t(n) * sizeof(Value), p, space));
            } else {
                values = reinterpret_cast<Value*>(small);
            }
        }
        ~Frame()
        {
            for (int i = 0; i < count; ++i)
                values[i].~Value();
        }
    } storage(nLocals);
    Value* locals = storage.values;
    // Every slot gets a value before any argument is bound, so locals start at their type's
    // default and Variants as an empty Value. The assignments below rely on finding a constructed
    // Value.
    for (; storage.count < nLocals; ++storage.count) {
        const TypeTag t = r.localTypes[size_t(storage.count)];
        if (t == TypeTag::Variant)
            new (&locals[storage.count]) Value();
        else
            new (&locals[storage.count]) Value(defaultValue(t));
    }
    // Holds the addresses of the variables passed by reference. It is numbered separately from the
    // locals: p.slot indexes refs for a by-reference parameter and locals for the others.
    std::array<Value*, SmallFrame> smallRefs;
    std::vector<Value*> bigRefs;
    Value** refs = smallRefs.data();
    if (r.refCount > SmallFrame) {
        bigRefs.resize(size_t(r.refCount));
        refs = bigRefs.data();
    }
    // ex still points at the caller's frame here, so arguments see the caller's variables.
    // Switching ex.locals before this loop would make them read the half-filled new frame.
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& p = r.params[i];
        if (p.byRef) {
            // The cast is unchecked: a by-reference argument must already be a VarExpr. The
            // routine then writes directly to the caller's variable.
            refs[p.slot] = static_cast<const VarExpr*>(args[i].get())->address(ex);
        } else {
            Value v = args[i]->eval(ex);
            locals[p.slot] = p.type == TypeTag::Variant ? std::move(v) : coerce(v, p.type);
        }
    }

    Value* savedLocals = ex.locals;
    Value** savedRefs = ex.refs;
    const Stmt* savedCurrent = ex.current;
    ex.locals = locals;
    ex.refs = refs;
    ++ex.depth;
    // The returned Flow is dropped, so an Exit ends this routine and not its caller. A fault skips
    // the restoring below, which leaves ex.current on the failing statement for Interpreter::run
    // to report.
    r.body.exec(ex);
    --ex.depth;
    ex.locals = savedLocals;
    ex.refs = savedRefs;
    // Without this, a later fault in the rest of the calling expression would be reported at the
    // last statement of the called routine.
    ex.current = savedCurrent;
    return r.isFunction ? std::move(locals[0]) : Value();
}

namespace {

// Runs a statement after charging its weight; every statement runs through here.
inline Flow perform(Exec& ex, const Stmt& s)
{
    ex.step(s.weight);
    // Faults that carry no position are located through this pointer.
    ex.current = &s;
    return s.exec(ex);
}

}

// Stops at the first statement that does not end normally and passes its Flow up: loops consume
// Break, and Exit travels on to UserCall.
Flow Block::exec(Exec& ex) const
{
    for (const auto& s : body) {
        const Flow f = perform(ex, *s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

Flow ExprStmt::exec(Exec& ex) const
{
    expr->eval(ex);
    return Flow::Normal;
}

Flow Assign::exec(Exec& ex) const
{
    Value v = value->eval(ex);
    // Taken only after the value is computed, so no script code runs between getting the pointer
    // and writing through it.
    Value* p = target->address(ex);
    // A value of the declared kind is moved in as it is; anything else is converted, such as an
    // Integer assigned to a Double variable.
    if (type == TypeTag::Variant || v.kind() == kindOf(type))
        *p = std::move(v);
    else
        *p = coerce(v, type);
    return Flow::Normal;
}

// Adds the parts to the target's own value, as for `s := s + a + b` with the parts a and b. When
// all are strings, the target grows in place instead of being copied for each addition.
Flow AppendAssign::exec(Exec& ex) const
{
    if (parts.size() == 1) {
        const Value v = parts[0]->eval(ex);
        Value* p = target->address(ex);
        if (p->kind() == ValueKind::String && v.kind() == ValueKind::String) {
            // Both calls come before the append, so the target is untouched if either throws.
            checkLength(p->string().size() + v.string().size());
            chargeText(v.string().size());
            p->string().append(v.string());
            return Flow::Normal;
        }
        Value sum = binary(BinOp::Add, *p, v);
        *p = type == TypeTag::Variant ? std::move(sum) : coerce(sum, type);
        return Flow::Normal;
    }
    // All parts are evaluated before the target is read or changed, so a part that mentions the
    // target sees its old value.
    std::vector<Value> values;
    values.reserve(parts.size());
    bool strings = true;
    for (const auto& part : parts) {
        values.push_back(part->eval(ex));
        strings = strings && values.back().kind() == ValueKind::String;
    }
    Value* p = target->address(ex);
    if (strings && p->kind() == ValueKind::String) {
        // For a target "ab" and the parts "c" and "def", the length checked is 2 + 1 + 3 = 6 and
        // the text charged is the 4 new characters.
        qsizetype length = p->string().size();
        for (const Value& v : values)
            length += v.string().size();
        checkLength(length);
        chargeText(length - p->string().size());
        for (const Value& v : values)
            p->string().append(v.string());
        return Flow::Normal;
    }
    // With mixed kinds the additions run from left to right on a copy, keeping the grouping ((s +
    // a) + b), and the target is written once at the end.
    Value sum = *p;
    for (const Value& v : values)
        sum = binary(BinOp::Add, sum, v);
    *p = type == TypeTag::Variant ? std::move(sum) : coerce(sum, type);
    return Flow::Normal;
}

namespace {

// True only for the same sort of variable with the same slot. A reference that happens to point at
// the target counts as different, which merely costs splitAppend its shortcut.
bool sameVariable(const Expr* e, const VarExpr& target)
{
    if (auto l = dynamic_cast<const LocalVar*>(e))
        if (auto t = dynamic_cast<const LocalVar*>(&target))
            return l->slot == t->slot;
    if (auto g = dynamic_cast<const GlobalVar*>(e))
        if (auto t = dynamic_cast<const GlobalVar*>(&target))
            return g->slot == t->slot;
    if (auto r = dynamic_cast<const RefVar*>(e))
        if (auto t = dynamic_cast<const RefVar*>(&target))
            return r->slot == t->slot;
    return false;
}

}

// Splits `s + a + b` into the parts a and b when the leftmost operand is the target s. On success
// `value` is consumed; on failure nothing has been moved and it can still be used whole.
bool splitAppend(ExprPtr& value, const VarExpr& target, std::vector<ExprPtr>& parts)
{
    // Walk down the left spine of additions to the leftmost operand.
    std::vector<BinaryBase*> spine;
    Expr* e = value.get();
    for (auto add = dynamic_cast<BinaryBase*>(e); add && add->op == BinOp::Add; add = dynamic_cast<BinaryBase*>(e)) {
        // AppendAssign reads the target after evaluating the parts, while the plain sum reads it
        // first. A call in a part could change the target in between, so such sums are refused.
        if (add->b->hasCalls)
            return false;
        spine.push_back(add);
        e = add->a.get();
    }
    if (spine.empty() || !sameVariable(e, target))
        return false;
    // The tree is ((s + a) + b), so the walk meets b before a; going backwards restores the source
    // order.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        parts.push_back(std::move((*it)->b));
    // The additions have lost their right operands and must not be evaluated any more.
    value.reset();
    return true;
}

// Replaces one character, counting from 1, and keeps the length: putting "x" at index 2 of "abc"
// gives "axc". Index and value are evaluated before the target's address is taken.
Flow IndexAssign::exec(Exec& ex) const
{
    const qint64 i = asInteger(index->eval(ex));
    const QString c = asString(value->eval(ex));
    Value* p = target->address(ex);
    // The text form is stored in the variable itself, because the character is then changed in
    // place.
    if (p->kind() != ValueKind::String)
        *p = Value(asString(*p));
    QString& s = p->string();
    if (i < 1 || i > s.size())
        fail(QStringLiteral("Index %1 out of range 1..%2").arg(i).arg(s.size()));
    if (c.size() != 1)
        fail(QStringLiteral("A single character expected"));
    s[qsizetype(i - 1)] = c[0];
    return Flow::Normal;
}

Flow IncDec::exec(Exec& ex) const
{
    // Without an amount the step is 1.
    const Value n = amount ? amount->eval(ex) : Value(qint64(1));
    Value* p = target->address(ex);
    Value r = binary(decrement ? BinOp::Sub : BinOp::Add, *p, n);
    *p = type == TypeTag::Variant ? std::move(r) : coerce(r, type);
    return Flow::Normal;
}

// The chosen branch's Flow is returned as it is, so a Break inside an If reaches the enclosing
// loop. A missing branch counts as ending normally.
Flow If::exec(Exec& ex) const
{
    if (truthy(condition->eval(ex)))
        return then ? perform(ex, *then) : Flow::Normal;
    return otherwise ? perform(ex, *otherwise) : Flow::Normal;
}

Flow While::exec(Exec& ex) const
{
    for (;;) {
        // The body has moved ex.current to its own statements, so it is set back each round for
        // faults in the condition.
        ex.current = this;
        // Charged every round by the size of the condition, so even a loop without a body uses up
        // steps.
        ex.step(condition->size);
        if (!truthy(condition->eval(ex)))
            return Flow::Normal;
        if (body) {
            const Flow f = perform(ex, *body);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
        }
    }
}

Flow Repeat::exec(Exec& ex) const
{
    for (;;) {
        // The block is run directly and not through perform, so each round is charged here.
        ex.step();
        const Flow f = body.exec(ex);
        if (f == Flow::Break)
            return Flow::Normal;
        if (f == Flow::Exit)
            return f;
        ex.current = this;
        ex.step(condition->size);
        // A true condition ends the loop, the opposite of While, and it is tested only after the
        // body has run once.
        if (truthy(condition->eval(ex)))
            return Flow::Normal;
    }
}

Flow For::exec(Exec& ex) const
{
    // Both bounds are evaluated once, before the first round; changing their variables in the body
    // has no effect on the number of rounds.
    const qint64 first = asInteger(from->eval(ex));
    const qint64 last = asInteger(to->eval(ex));
    if (down ? first < last : first > last)
        return Flow::Normal;
    // The count lives in `i`, so a body that assigns to the loop variable does not alter the
    // rounds; the variable is written afresh each time.
    for (qint64 i = first;; down ? --i : ++i) {
        ex.step();
        *variable->address(ex) = type == TypeTag::Double ? Value(double(i)) : Value(i);
        if (body) {
            const Flow f = perform(ex, *body);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
        }
        // Tested before stepping, so a bound at the very end of the qint64 range finishes without
        // overflowing `i`.
        if (i == last)
            return Flow::Normal;
    }
}

// The selector is evaluated once and the first matching range wins, with no fall-through to later
// branches.
Flow Case::exec(Exec& ex) const
{
    const Value v = selector->eval(ex);
    for (const auto& branch : branches) {
        for (const auto& [low, high] : branch.ranges) {
            // A single label is stored as a range with equal ends and needs one equality test. For
            // 3..7 and a value of 5, both 5 >= 3 and 5 <= 7 must hold.
            const bool hit = low.kind() == high.kind() && equals(low, high)
                ? equals(v, low)
                : binary(BinOp::Ge, v, low).boolean() && binary(BinOp::Le, v, high).boolean();
            if (hit)
                return branch.body ? perform(ex, *branch.body) : Flow::Normal;
        }
    }
    return otherwise ? perform(ex, *otherwise) : Flow::Normal;
}

Flow ExitWith::exec(Exec& ex) const
{
    Value v = value->eval(ex);
    // Slot 0 is where UserCall picks up a function's result; the Exit returned next unwinds the
    // blocks and loops up to it.
    ex.locals[0] = type == TypeTag::Variant ? std::move(v) : coerce(v, type);
    return Flow::Exit;
}

// Entry point of a run. It calls the routine through a UserCall without arguments, so the routine
// must take no parameters, or their slots would never be bound.
Value runRoutine(const Program&, const Routine& routine, Exec& ex)
{
    const TextBudget budget(&ex.stepsLeft, ex.maxSteps);
    // Stack use is counted from this frame, whatever the host had already used above it.
    ex.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    UserCall call;
    call.routine = &routine;
    call.pos = routine.pos;
    return call.eval(ex);
}

}
