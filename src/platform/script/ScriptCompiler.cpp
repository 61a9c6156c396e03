/*
 * Turns Pascal-like script source into a Program in one pass of recursive descent, with a single
 * token of lookahead in tok_. compile makes a Compiler, whose run reads the declarations;
 * parseRoutine then points current_ and locals_ at the routine whose statements are being read.
 * Expressions go down through parseExpression, parseSimple, parseTerm and parseFactor, which build
 * the tree on the way back. Names are resolved as they are read, so a script's own names must be
 * declared before use. An error found here ends the compilation with a CompileFault that carries
 * its position.
 */
#include "platform/script/ScriptCompiler.h"

#include "platform/script/ScriptLibrary.h"

#include <QHash>

namespace script::detail {

namespace {

// Bounds that keep compiling and running within the stack however the source is nested.
constexpr int MaxNesting = 200;
// Checked on the tree and not on the parser: a long chain such as a + b + c is read in a loop and
// adds no parser nesting, while its tree can still grow with each operator.
constexpr int MaxExprDepth = 1000;

// Local and Ref slots are numbered per routine and apart from each other; Global slots index
// Program::globalTypes.
enum class SymKind { Local, Global, Ref, Const, Routine };

// What a lower-case name stands for in one scope. slot counts for Local, Global and Ref, constant
// for Const, and routine for Routine. The routine pointer does not own its target;
// Program::routines does.
struct Symbol {
    SymKind kind = SymKind::Const;
    int slot = 0;
    TypeTag type = TypeTag::Variant;
    Value constant;
    Routine* routine = nullptr;
};

// The widths of the Pascal types are dropped: byte and int64 both become Integer, currency and
// tdatetime both become Double. The keys are lower-case, so a name must be lowered before the
// search.
const QHash<QString, TypeTag>& typeNames()
{
    static const QHash<QString, TypeTag> table = [] {
        QHash<QString, TypeTag> t;
        for (const char* n : {"integer", "int64", "longint", "cardinal", "longword", "word", "byte", "smallint",
                              "shortint", "nativeint", "uint64", "int32", "uint32"})
            t.insert(QString::fromLatin1(n), TypeTag::Integer);
        for (const char* n : {"double", "real", "extended", "single", "currency", "tdatetime", "tdate", "ttime"})
            t.insert(QString::fromLatin1(n), TypeTag::Double);
        for (const char* n : {"string", "ansistring", "widestring", "unicodestring", "shortstring", "char",
                              "widechar", "ansichar"})
            t.insert(QString::fromLatin1(n), TypeTag::String);
        for (const char* n : {"boolean", "bytebool", "wordbool", "longbool"})
            t.insert(QString::fromLatin1(n), TypeTag::Boolean);
        for (const char* n : {"variant", "olevariant"})
            t.insert(QString::fromLatin1(n), TypeTag::Variant);
        return t;
    }();
    return table;
}

// Steps one execution of a statement costs: 1 and the nodes of the expressions it evaluates
// itself (case labels included), so a wide statement cannot outlast the step budget.
quint64 weightOf(const Stmt& s)
{
    // An optional part that was left out, such as the amount in Inc(x), counts 0.
    auto size = [](const ExprPtr& e) { return e ? e->size : 0; };
    if (auto a = dynamic_cast<const Assign*>(&s)) return 1 + size(a->value);
    if (auto a = dynamic_cast<const AppendAssign*>(&s)) {
        quint64 w = 1;
        for (const auto& p : a->parts)
            w += p->size;
        return w;
    }
    if (auto a = dynamic_cast<const IndexAssign*>(&s)) return 1 + size(a->index) + size(a->value);
    if (auto a = dynamic_cast<const IncDec*>(&s)) return 1 + size(a->amount);
    // The expression is the entire statement, so its node count is the full cost.
    if (auto a = dynamic_cast<const ExprStmt*>(&s)) return size(a->expr);
    if (auto a = dynamic_cast<const If*>(&s)) return 1 + size(a->condition);
    if (auto a = dynamic_cast<const For*>(&s)) return 1 + size(a->from) + size(a->to);
    if (auto a = dynamic_cast<const ExitWith*>(&s)) return 1 + size(a->value);
    if (auto a = dynamic_cast<const Case*>(&s)) {
        quint64 w = 1 + size(a->selector);
        // Each label range counts one step, whether or not it is reached: a selector of 1 node
        // with the branches "1, 3..5:" and "7:" costs 1 + 1 + 2 + 1 = 5.
        for (const auto& b : a->branches)
            w += b.ranges.size();
        return w;
    }
    return 1; // blocks and loops: their parts pay as they run
}

// Serves one source only, because run moves program_ out. The parse methods share one rule: on
// entry and on return tok_ is the first token not yet consumed.
class Compiler {
public:
    Compiler(const QString& source, const std::vector<std::shared_ptr<HostObject>>& objects)
        : lexer_(source)
    {
        // Host names are matched without regard to case; of two objects whose names differ only in
        // case, the later one replaces the earlier.
        for (const auto& o : objects)
            hosts_.insert(o->name.toLower(), o);
        // Loads the first token, which run expects to find in tok_.
        next();
    }

    std::unique_ptr<Program> run();

private:
    // --- tokens
    void next() { tok_ = lexer_.next(); }
    bool is(Tok k) const { return tok_.kind == k; }
    // Consumes the token only on a match, so it serves as the test for optional syntax.
    bool accept(Tok k)
    {
        if (!is(k))
            return false;
        next();
        return true;
    }
    void expect(Tok k)
    {
        if (!is(k))
            error(QStringLiteral("\"%1\" expected but %2 found").arg(QLatin1String(tokenText(k)), found()));
        next();
    }
    QString found() const
    {
        if (tok_.kind == Tok::Identifier)
            return QStringLiteral("\"%1\"").arg(tok_.text);
        if (tok_.kind == Tok::End)
            return QStringLiteral("end of source");
        return QStringLiteral("\"%1\"").arg(tok_.kind == Tok::String ? QStringLiteral("'") + tok_.text + QStringLiteral("'") : describe());
    }
    // Text for a token that is not an identifier; one without text of its own falls back to the
    // fixed spelling of its kind.
    QString describe() const
    {
        switch (tok_.kind) {
        case Tok::Integer: return QString::number(tok_.integer);
        case Tok::Real: return QStringLiteral("number");
        default: return tok_.text.isEmpty() ? QLatin1String(tokenText(tok_.kind)) : tok_.text;
        }
    }
    QString identifier()
    {
        if (!is(Tok::Identifier))
            error(QStringLiteral("Identifier expected but %1 found").arg(found()));
        QString name = tok_.text;
        next();
        return name;
    }
    Pos here() const { return {tok_.line, tok_.column}; }
    // Reports at the current token, which suits errors noticed before anything more is read. Once
    // the parser has moved on, errorAt is needed with a position saved earlier by here().
    [[noreturn]] void error(const QString& message) const { throw CompileFault{message, tok_.line, tok_.column}; }
    [[noreturn]] void errorAt(Pos p, const QString& message) const { throw CompileFault{message, p.line, p.column}; }

    // Counts one level of recursion for as long as it lives. parseStatement, parseExpression and
    // parseFactor each hold one, so a pair of parentheses costs two levels. In an assignment x :=
    // (1) the statement, expression and factor take 3 and each pair 2 more: 98 nested pairs reach
    // 199 and pass, 99 reach 201 and fail.
    struct Nest {
        Compiler& c;
        explicit Nest(Compiler& compiler) : c(compiler)
        {
            if (++c.nesting_ > MaxNesting)
                c.error(QStringLiteral("Source nested too deeply"));
        }
        ~Nest() { --c.nesting_; }
    };

    // --- declarations
    TypeTag parseType();
    void declare(QHash<QString, Symbol>& scope, const QString& name, Symbol symbol, Pos pos);
    void parseVarSection(bool global);
    void parseConstSection(bool global);
    void parseRoutine();
    const Symbol* lookup(const QString& lower) const;

    // --- statements
    StmtPtr parseStatement();
    std::unique_ptr<Block> parseBlockBody(); // after BEGIN, through END
    void parseStatementList(Block& block, Tok end1, Tok end2 = Tok::End);
    StmtPtr parseIdentifierStatement();
    StmtPtr parseFor();
    StmtPtr parseCase();
    std::unique_ptr<VarExpr> variableOf(const QString& lower, Pos pos, TypeTag* type);

    // --- expressions
    ExprPtr parseExpression();
    ExprPtr parseSimple();
    ExprPtr parseTerm();
    ExprPtr parseFactor();
    ExprPtr parseDesignator(const QString& name, Pos pos);
    ExprPtr parseIndexes(ExprPtr e);
    std::vector<ExprPtr> parseArguments(); // ( ... ) or nothing
    ExprPtr callRoutine(Routine* r, Pos pos);
    ExprPtr callHost(const std::shared_ptr<HostObject>& host, Pos pos);
    ExprPtr callBuiltin(const Builtin& b, Pos pos);
    ExprPtr parseSetLiteral();
    // The depth of the node must be final before this call, or the limit is tested against an
    // incomplete value.
    ExprPtr checked(ExprPtr e)
    {
        if (e->depth > MaxExprDepth)
            errorAt(e->pos, QStringLiteral("Expression too complex"));
        return e;
    }
    // Builds the node for an operator; a Fault raised while doing so becomes a compile error at
    // pos, the place of the operator.
    ExprPtr binaryAt(Pos pos, BinOp op, ExprPtr a, ExprPtr b)
    {
        try {
            return checked(makeBinary(op, std::move(a), std::move(b)));
        } catch (const Fault& f) {
            errorAt(pos, f.message);
        }
    }
    // Accepts only an expression that is already a literal when it arrives. Named constants
    // qualify, since parseDesignator puts a Literal in their place. The value is copied out before
    // e is destroyed.
    Value constantOf(ExprPtr e, Pos pos)
    {
        if (!e->literal())
            errorAt(pos, QStringLiteral("Constant expression expected"));
        return *e->literal();
    }

    Lexer lexer_;
    Token tok_;
    int nesting_ = 0;
    // The loops open around the current statement; at 0, Break and Continue are errors. Routines
    // cannot nest, so it is back at 0 whenever a routine body starts.
    int loopDepth_ = 0;
    std::unique_ptr<Program> program_ = std::make_unique<Program>();
    QHash<QString, Symbol> globals_;
    // Points at a scope on the stack of parseRoutine or run and is null between routines. It has
    // to be cleared before that scope goes away.
    QHash<QString, Symbol>* locals_ = nullptr;
    // The routine whose body is being read; it decides whether Result and Exit with a value are
    // allowed.
    Routine* current_ = nullptr;
    QHash<QString, std::shared_ptr<HostObject>> hosts_;
    QHash<QString, QHash<QString, Symbol>> forwardScopes_; // parameters of forward declarations
};

// A type is one identifier, so composite types are not understood. The position is saved before
// the name is consumed, so an unknown type is reported at the name itself.
TypeTag Compiler::parseType()
{
    const Pos pos = here();
    const QString name = identifier();
    const auto t = typeNames().constFind(name.toLower());
    if (t == typeNames().cend())
        errorAt(pos, QStringLiteral("Unknown type \"%1\"").arg(name));
    return *t;
}

// Looks at the given scope only, so a local may hide a global of the same name. Total and TOTAL
// clash, because the key is lower-case, while the message shows the name as it was written.
void Compiler::declare(QHash<QString, Symbol>& scope, const QString& name, Symbol symbol, Pos pos)
{
    const QString key = name.toLower();
    if (scope.contains(key))
        errorAt(pos, QStringLiteral("Duplicate identifier \"%1\"").arg(name));
    scope.insert(key, std::move(symbol));
}

void Compiler::parseVarSection(bool global)
{
    // var a, b: Integer; c: string; ...
    do {
        // The names are gathered first because their type follows them: in "a, b: Integer" both
        // wait for the colon.
        std::vector<std::pair<QString, Pos>> names;
        do {
            const Pos pos = here();
            names.emplace_back(identifier(), pos);
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        const TypeTag type = parseType();
        expect(Tok::Semicolon);
        for (const auto& [name, pos] : names) {
            Symbol s;
            s.type = type;
            if (global) {
                s.kind = SymKind::Global;
                // The slot is the size before the push, so a slot is also the index of its type:
                // the first two globals get 0 and 1.
                s.slot = int(program_->globalTypes.size());
                program_->globalTypes.push_back(type);
                declare(globals_, name, s, pos);
            } else {
                s.kind = SymKind::Local;
                // Continues after the function result and the value parameters, which parseRoutine
                // has already put into localTypes.
                s.slot = int(current_->localTypes.size());
                current_->localTypes.push_back(type);
                declare(*locals_, name, s, pos);
            }
        }
    } while (is(Tok::Identifier));
}

void Compiler::parseConstSection(bool global)
{
    // const X = 5; Y: Double = 2;
    do {
        const Pos pos = here();
        const QString name = identifier();
        TypeTag type = TypeTag::Variant;
        if (accept(Tok::Colon))
            type = parseType();
        expect(Tok::Equal);
        const Pos at = here();
        // The value is parsed before the name is declared, so a constant cannot refer to itself.
        Value v = constantOf(parseExpression(), at);
        expect(Tok::Semicolon);
        Symbol s;
        s.kind = SymKind::Const;
        try {
            // Converted once, here: Y: Double = 2 passes through coerce with type Double, and
            // without a declared type the tag is Variant. A value that cannot be converted is
            // reported where the value starts.
            s.constant = coerce(v, type);
        } catch (const Fault& f) {
            errorAt(at, f.message);
        }
        declare(global ? globals_ : *locals_, name, s, pos);
    } while (is(Tok::Identifier));
}

// Reads a header and then either FORWARD or the local sections and the body. The header goes into
// a fresh Routine, which becomes a new entry of the program or is merged into an earlier forward
// declaration.
void Compiler::parseRoutine()
{
    const bool isFunction = is(Tok::Function);
    next();
    const Pos pos = here();
    const QString name = identifier();
    const QString key = name.toLower();

    auto routine = std::make_unique<Routine>();
    routine->name = name;
    routine->isFunction = isFunction;
    routine->pos = pos;
    // Slot 0 is taken before any parameter is added, so value parameters start at slot 1 in a
    // function and at slot 0 in a procedure. Result is compiled as LocalVar(0) and relies on this.
    if (isFunction)
        routine->localTypes.push_back(TypeTag::Variant); // the result

    QHash<QString, Symbol> scope;
    bool hasHeader = false;
    if (accept(Tok::LParen)) {
        hasHeader = true;
        if (!is(Tok::RParen)) {
            do {
                bool byRef = false;
                // Var and Out are treated alike, and Const like a plain value parameter.
                if (accept(Tok::Var) || accept(Tok::Out))
                    byRef = true;
                else if (accept(Tok::Const))
                    byRef = false;
                std::vector<std::pair<QString, Pos>> names;
                do {
                    const Pos p = here();
                    names.emplace_back(identifier(), p);
                } while (accept(Tok::Comma));
                TypeTag type = TypeTag::Variant;
                // Only a var or out parameter may leave out its type; it is then a Variant.
                if (accept(Tok::Colon))
                    type = parseType();
                else if (!byRef)
                    error(QStringLiteral("\":\" expected but %1 found").arg(found()));
                for (const auto& [pname, ppos] : names) {
                    Param param;
                    param.type = type;
                    param.byRef = byRef;
                    Symbol s;
                    s.type = type;
                    // In F(a: Integer; var b: string; c: Double): Integer, a and c get the local
                    // slots 1 and 2, while b is numbered by refCount and takes no local slot.
                    if (byRef) {
                        param.slot = routine->refCount++;
                        s.kind = SymKind::Ref;
                    } else {
                        param.slot = int(routine->localTypes.size());
                        routine->localTypes.push_back(type);
                        s.kind = SymKind::Local;
                    }
                    s.slot = param.slot;
                    routine->params.push_back(param);
                    declare(scope, pname, s, ppos);
                }
            } while (accept(Tok::Semicolon));
        }
        expect(Tok::RParen);
    }
    if (isFunction && accept(Tok::Colon)) {
        hasHeader = true;
        routine->resultType = parseType();
        // Replaces the Variant that held slot 0 until the result type was known.
        routine->localTypes[0] = routine->resultType;
    }
    expect(Tok::Semicolon);

    // A forward declaration now gets its body, or this is a new routine.
    Routine* target = nullptr;
    // A name already in use is accepted only if it is a routine of the same sort, function or
    // procedure, that still waits for its body.
    if (auto existing = globals_.find(key); existing != globals_.end()) {
        Routine* earlier = existing->kind == SymKind::Routine ? existing->routine : nullptr;
        if (!earlier || earlier->defined || earlier->isFunction != isFunction)
            errorAt(pos, QStringLiteral("Duplicate identifier \"%1\"").arg(name));
        if (hasHeader && (routine->params.size() != earlier->params.size() || routine->resultType != earlier->resultType))
            errorAt(pos, QStringLiteral("Declaration of \"%1\" differs from its forward declaration").arg(name));
        // The Routine object of the forward declaration stays in place and is at most overwritten,
        // because the symbol table and the calls already compiled hold its address. A bare header
        // keeps the parameters declared earlier and changes only the position.
        if (!hasHeader)
            earlier->pos = pos;
        else
            *earlier = std::move(*routine);
        target = earlier;
        // Rebuild the parameter scope from the forward declaration when the header was left out.
        if (!hasHeader) {
            // The names of the parameters are those of the forward declaration.
            scope = forwardScopes_.value(key);
        }
    } else {
        if (isFunction && !hasHeader)
            errorAt(pos, QStringLiteral("\":\" expected"));
        // The routine is entered before its body is read, so it can call itself. Only
        // program_->routines owns it; the plain pointers here and in byName survive growth of that
        // vector, since the Routine itself does not move.
        target = routine.get();
        Symbol s;
        s.kind = SymKind::Routine;
        s.routine = target;
        globals_.insert(key, s);
        program_->byName.insert(key, target);
        program_->routines.push_back(std::move(routine));
    }

    if (is(Tok::Forward)) {
        next();
        expect(Tok::Semicolon);
        // The scope is kept for a later bare header, which does not name the parameters again.
        // current_ and locals_ are not set yet, so there is nothing to reset before returning.
        forwardScopes_.insert(key, scope);
        return;
    }

    current_ = target;
    locals_ = &scope;
    for (;;) {
        if (is(Tok::Var)) {
            next();
            parseVarSection(false);
        } else if (is(Tok::Const)) {
            next();
            parseConstSection(false);
        } else if (is(Tok::Function) || is(Tok::Procedure)) {
            error(QStringLiteral("Nested routines are not supported"));
        } else {
            break;
        }
    }
    expect(Tok::Begin);
    auto body = parseBlockBody();
    target->body.body = std::move(body->body);
    // Set only after a complete body. From then on the name cannot be defined again, and the final
    // check in run passes.
    target->defined = true;
    expect(Tok::Semicolon);
    current_ = nullptr;
    locals_ = nullptr;
}

// Locals come before globals, and lower must already be lower-case. The pointer leads into a hash
// and holds only until the next declaration; the statement methods can keep it because nothing is
// declared inside a body.
const Symbol* Compiler::lookup(const QString& lower) const
{
    if (locals_) {
        if (auto it = locals_->constFind(lower); it != locals_->cend())
            return &*it;
    }
    if (auto it = globals_.constFind(lower); it != globals_.cend())
        return &*it;
    return nullptr;
}

// Takes an optional program line, an optional uses clause, the declarations and an optional main
// block, in this order. The program name and the unit names are read and dropped.
std::unique_ptr<Program> Compiler::run()
{
    if (accept(Tok::Program)) {
        identifier();
        expect(Tok::Semicolon);
    }
    if (accept(Tok::Uses)) {
        do
            identifier();
        while (accept(Tok::Comma));
        expect(Tok::Semicolon);
    }
    // The sections may come in any order and repeat; each sees only what was declared above it.
    for (;;) {
        if (accept(Tok::Var)) {
            parseVarSection(true);
        } else if (accept(Tok::Const)) {
            parseConstSection(true);
        } else if (is(Tok::Function) || is(Tok::Procedure)) {
            parseRoutine();
        } else {
            break;
        }
    }
    if (is(Tok::Begin)) {
        // The main block is checked like any routine but never run: scripts are entered through
        // a named routine.
        next();
        // A temporary routine with an empty scope fills current_ and locals_ while the block is
        // checked; it is discarded together with the parsed statements.
        Routine main;
        current_ = &main;
        QHash<QString, Symbol> scope;
        locals_ = &scope;
        parseBlockBody();
        current_ = nullptr;
        locals_ = nullptr;
        expect(Tok::Dot);
    } else if (!is(Tok::End)) {
        error(QStringLiteral("Declaration expected but %1 found").arg(found()));
    }
    // This has to wait for the end of the declarations, since the body of a forward routine may
    // come after any of them.
    for (const auto& r : program_->routines)
        if (!r->defined)
            errorAt(r->pos, QStringLiteral("Forward declaration of \"%1\" has no body").arg(r->name));
    return std::move(program_);
}

// ---------------------------------------------------------------- statements

std::unique_ptr<Block> Compiler::parseBlockBody()
{
    auto block = std::make_unique<Block>();
    parseStatementList(*block, Tok::EndKw);
    expect(Tok::EndKw);
    return block;
}

// Semicolons separate statements, so the last one may have one or not: "a end" and "a; end" both
// stop here. The terminator is left for the caller to consume. An end2 of Tok::End means that
// there is no second terminator.
void Compiler::parseStatementList(Block& block, Tok end1, Tok end2)
{
    for (;;) {
        if (is(end1) || (end2 != Tok::End && is(end2)))
            return;
        // An empty statement comes back as null and is not stored, so "a; ; b" gives two entries.
        if (auto s = parseStatement())
            block.body.push_back(std::move(s));
        if (is(end1) || (end2 != Tok::End && is(end2)))
            return;
        // A stray ELSE is reported here: parseStatement returns null for it without consuming it,
        // and then the semicolon is missing.
        if (!accept(Tok::Semicolon))
            error(QStringLiteral("\";\" expected but %1 found").arg(found()));
    }
}

// Returns null for the empty statement and leaves its token unread. That null is stored as it is
// in the branches of an If, in the body of a While or For and in a case branch, so code that walks
// the tree must expect it there.
StmtPtr Compiler::parseStatement()
{
    Nest nest(*this);
    const Pos pos = here();
    StmtPtr result;
    switch (tok_.kind) {
    case Tok::Begin: {
        next();
        result = parseBlockBody();
        break;
    }
    case Tok::If: {
        next();
        auto s = std::make_unique<If>();
        s->condition = parseExpression();
        expect(Tok::Then);
        s->then = parseStatement();
        // ELSE goes to the nearest IF, because the inner call sees it first: in "if a then if b
        // then x else y", y belongs to b.
        if (accept(Tok::Else))
            s->otherwise = parseStatement();
        result = std::move(s);
        break;
    }
    case Tok::While: {
        next();
        auto s = std::make_unique<While>();
        s->condition = parseExpression();
        expect(Tok::Do);
        ++loopDepth_;
        s->body = parseStatement();
        --loopDepth_;
        result = std::move(s);
        break;
    }
    case Tok::Repeat: {
        next();
        auto s = std::make_unique<Repeat>();
        ++loopDepth_;
        // REPEAT and UNTIL enclose a statement list themselves, so no BEGIN is needed.
        parseStatementList(s->body, Tok::Until);
        --loopDepth_;
        expect(Tok::Until);
        s->condition = parseExpression();
        result = std::move(s);
        break;
    }
    case Tok::For: result = parseFor(); break;
    case Tok::Case: result = parseCase(); break;
    case Tok::Identifier: result = parseIdentifierStatement(); break;
    case Tok::Semicolon:
    case Tok::EndKw:
    case Tok::Else:
    case Tok::Until: return nullptr; // the empty statement
    default: error(QStringLiteral("Statement expected but %1 found").arg(found()));
    }
    if (result) {
        result->pos = pos;
        // Must follow the parsing, since weightOf reads the sizes of the finished expressions.
        // Statements nested in this one received their own weight in their own call.
        result->weight = weightOf(*result);
    }
    return result;
}

// Makes the node for a name that can be assigned to, or returns null for a constant, a routine or
// an unknown name and leaves the error to the caller. A variable that the script itself calls
// Result comes before the function result.
std::unique_ptr<VarExpr> Compiler::variableOf(const QString& lower, Pos pos, TypeTag* type)
{
    const Symbol* s = lookup(lower);
    if (!s && lower == QLatin1String("result") && current_ && current_->isFunction) {
        *type = current_->resultType;
        return std::make_unique<LocalVar>(0);
    }
    if (!s)
        return nullptr;
    *type = s->type;
    switch (s->kind) {
    case SymKind::Local: return std::make_unique<LocalVar>(s->slot);
    case SymKind::Global: return std::make_unique<GlobalVar>(s->slot);
    case SymKind::Ref: return std::make_unique<RefVar>(s->slot);
    default: return nullptr;
    }
}

// Handles the statements that begin with a name: Exit, Break, Continue, Inc and Dec first, then
// assignments, then calls. The first group are not reserved words: if the script declares such a
// name, its own meaning applies.
StmtPtr Compiler::parseIdentifierStatement()
{
    const Pos pos = here();
    const QString name = tok_.text;
    const QString lower = name.toLower();
    next();

    const Symbol* symbol = lookup(lower);
    if (!symbol) {
        if (lower == QLatin1String("exit")) {
            // With a value, Exit becomes a statement that carries the result type of the function;
            // a bare Exit is allowed in a procedure too.
            if (accept(Tok::LParen)) {
                if (!current_ || !current_->isFunction)
                    errorAt(pos, QStringLiteral("Exit with a value outside a function"));
                auto s = std::make_unique<ExitWith>();
                s->type = current_->resultType;
                s->value = parseExpression();
                expect(Tok::RParen);
                return s;
            }
            return std::make_unique<Jump>(Flow::Exit);
        }
        if (lower == QLatin1String("break") || lower == QLatin1String("continue")) {
            if (loopDepth_ == 0)
                errorAt(pos, QStringLiteral("%1 outside a loop").arg(name));
            return std::make_unique<Jump>(lower == QLatin1String("break") ? Flow::Break : Flow::Continue);
        }
        if (lower == QLatin1String("inc") || lower == QLatin1String("dec")) {
            auto s = std::make_unique<IncDec>();
            s->decrement = lower == QLatin1String("dec");
            expect(Tok::LParen);
            const Pos vpos = here();
            const QString vname = identifier();
            // The target is a bare name and not an expression, so Inc(s[1]) stops at the bracket.
            s->target = variableOf(vname.toLower(), vpos, &s->type);
            if (!s->target)
                errorAt(vpos, QStringLiteral("Variable expected"));
            if (accept(Tok::Comma))
                s->amount = parseExpression();
            expect(Tok::RParen);
            return s;
        }
    }

    // Result, or the function's own name, on the left of ":=".
    const bool isResult = current_ && current_->isFunction
        && ((!symbol && lower == QLatin1String("result"))
            || (symbol && symbol->kind == SymKind::Routine && symbol->routine == current_ && is(Tok::Assign)));
    const bool isVariable
        = symbol && (symbol->kind == SymKind::Local || symbol->kind == SymKind::Global || symbol->kind == SymKind::Ref);
    // A function's own name means its result only directly before ":=". Anywhere else it is a
    // call, so F[1] := x is not read as Result[1] := x.
    if (isResult || isVariable) {
        TypeTag type = TypeTag::Variant;
        std::unique_ptr<VarExpr> target;
        if (isResult) {
            target = std::make_unique<LocalVar>(0);
            type = current_->resultType;
        } else {
            target = variableOf(lower, pos, &type);
        }
        // For s[i] := x the node keeps the variable and the index side by side, and the value is
        // parsed last.
        if (accept(Tok::LBracket)) {
            auto s = std::make_unique<IndexAssign>();
            s->index = parseExpression();
            expect(Tok::RBracket);
            expect(Tok::Assign);
            s->target = std::move(target);
            s->value = parseExpression();
            return s;
        }
        expect(Tok::Assign);
        ExprPtr value = parseExpression();
        std::vector<ExprPtr> parts;
        // Appending is tried for targets other than Integer, Double and Boolean. On success the
        // statement is built from parts and value is not used again; otherwise the plain
        // assignment below still needs value whole.
        if (type != TypeTag::Integer && type != TypeTag::Double && type != TypeTag::Boolean
            && splitAppend(value, *target, parts)) {
            auto s = std::make_unique<AppendAssign>();
            s->target = std::move(target);
            s->type = type;
            s->parts = std::move(parts);
            return s;
        }
        auto s = std::make_unique<Assign>();
        s->target = std::move(target);
        s->type = type;
        s->value = std::move(value);
        return s;
    }
    if (symbol && symbol->kind == SymKind::Const)
        errorAt(pos, QStringLiteral("Variable expected but constant \"%1\" found").arg(name));

    // A call whose value, if any, is dropped.
    auto s = std::make_unique<ExprStmt>();
    // Calls parseDesignator directly, because parseFactor would refuse a procedure for having no
    // value.
    s->expr = parseDesignator(name, pos);
    // A name that stands for a mere literal, such as a library constant, is no statement.
    if (s->expr->literal())
        errorAt(pos, QStringLiteral("Statement expected but \"%1\" found").arg(name));
    // Reached by text such as F(1) := 2, where the left side is a call.
    if (is(Tok::Assign))
        errorAt(pos, QStringLiteral("Variable expected"));
    return s;
}

StmtPtr Compiler::parseFor()
{
    next();
    auto s = std::make_unique<For>();
    const Pos vpos = here();
    const QString vname = identifier();
    s->variable = variableOf(vname.toLower(), vpos, &s->type);
    if (!s->variable)
        errorAt(vpos, QStringLiteral("Variable expected but \"%1\" found").arg(vname));
    // The variable may be a local, a global, a var parameter or the function result, but its
    // declared type must be Integer or Variant.
    if (s->type != TypeTag::Integer && s->type != TypeTag::Variant)
        errorAt(vpos, QStringLiteral("Ordinal variable expected for the loop"));
    expect(Tok::Assign);
    s->from = parseExpression();
    if (accept(Tok::Downto))
        s->down = true;
    else
        expect(Tok::To);
    s->to = parseExpression();
    expect(Tok::Do);
    ++loopDepth_;
    s->body = parseStatement();
    --loopDepth_;
    return s;
}

StmtPtr Compiler::parseCase()
{
    next();
    auto s = std::make_unique<Case>();
    s->selector = parseExpression();
    expect(Tok::Of);
    while (!is(Tok::Else) && !is(Tok::EndKw)) {
        CaseBranch branch;
        do {
            const Pos at = here();
            Value low = constantOf(parseExpression(), at);
            // A single label is stored as a range with equal ends: "1, 3..5:" gives (1, 1) and (3,
            // 5).
            Value high = low;
            if (accept(Tok::DotDot)) {
                const Pos at2 = here();
                high = constantOf(parseExpression(), at2);
            }
            branch.ranges.emplace_back(std::move(low), std::move(high));
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        branch.body = parseStatement();
        s->branches.push_back(std::move(branch));
        // A branch without a semicolon is the last one; after it only ELSE or END can follow.
        if (!accept(Tok::Semicolon))
            break;
    }
    if (accept(Tok::Else)) {
        auto block = std::make_unique<Block>();
        // Here ELSE takes a statement list up to END, unlike the single statement after the ELSE
        // of an IF.
        parseStatementList(*block, Tok::EndKw);
        s->otherwise = std::move(block);
    }
    expect(Tok::EndKw);
    return s;
}

// ---------------------------------------------------------------- expressions

ExprPtr Compiler::parseExpression()
{
    Nest nest(*this);
    // Comparisons bind weakest, below AND and OR, as in Pascal. Conditions therefore need
    // parentheses: "a = 1 and b = 2" is read as (a = (1 and b)) = 2.
    ExprPtr left = parseSimple();
    for (;;) {
        BinOp op;
        switch (tok_.kind) {
        case Tok::Equal: op = BinOp::Eq; break;
        case Tok::NotEqual: op = BinOp::Ne; break;
        case Tok::Less: op = BinOp::Lt; break;
        case Tok::LessEqual: op = BinOp::Le; break;
        case Tok::Greater: op = BinOp::Gt; break;
        case Tok::GreaterEqual: op = BinOp::Ge; break;
        default: return left;
        }
        // Saved before the operator is consumed, so an error from binaryAt points at the operator
        // and not at the right operand.
        const Pos pos = here();
        next();
        left = binaryAt(pos, op, std::move(left), parseSimple());
    }
}

ExprPtr Compiler::parseSimple()
{
    ExprPtr left = parseTerm();
    for (;;) {
        BinOp op;
        switch (tok_.kind) {
        case Tok::Plus: op = BinOp::Add; break;
        case Tok::Minus: op = BinOp::Sub; break;
        case Tok::Or: op = BinOp::Or; break;
        case Tok::Xor: op = BinOp::Xor; break;
        default: return left;
        }
        const Pos pos = here();
        next();
        // Taking the result as the new left operand groups operators of one level from the left:
        // 10 - 3 - 2 becomes (10 - 3) - 2, which is 5.
        left = binaryAt(pos, op, std::move(left), parseTerm());
    }
}

// AND, SHL and SHR share the level of multiplication, so 1 + 2 shl 3 is 1 + (2 shl 3), which is
// 17.
ExprPtr Compiler::parseTerm()
{
    ExprPtr left = parseFactor();
    for (;;) {
        BinOp op;
        switch (tok_.kind) {
        case Tok::Star: op = BinOp::Mul; break;
        case Tok::Slash: op = BinOp::Div; break;
        case Tok::Div: op = BinOp::IntDiv; break;
        case Tok::Mod: op = BinOp::Mod; break;
        case Tok::And: op = BinOp::And; break;
        case Tok::Shl: op = BinOp::Shl; break;
        case Tok::Shr: op = BinOp::Shr; break;
        default: return left;
        }
        const Pos pos = here();
        next();
        left = binaryAt(pos, op, std::move(left), parseFactor());
    }
}

// Reads one operand with its prefix operators and trailing indexes. The recursion through NOT,
// signs and parentheses passes here, so the Nest below bounds long runs of them as well.
ExprPtr Compiler::parseFactor()
{
    Nest nest(*this);
    const Pos pos = here();
    ExprPtr e;
    switch (tok_.kind) {
    case Tok::Integer: e = std::make_unique<Literal>(Value(tok_.integer)); next(); break;
    case Tok::Real: e = std::make_unique<Literal>(Value(tok_.real)); next(); break;
    case Tok::String: e = std::make_unique<Literal>(Value(tok_.text)); next(); break;
    case Tok::LParen:
        next();
        // Parentheses leave no node of their own; the grouping shows only in the shape of the
        // tree.
        e = parseExpression();
        expect(Tok::RParen);
        return parseIndexes(std::move(e));
    case Tok::Not:
        next();
        try {
            // NOT covers just the next factor: "not a = b" is (not a) = b.
            return checked(makeNot(parseFactor()));
        } catch (const Fault& f) {
            errorAt(pos, f.message);
        }
    case Tok::Minus:
        next();
        try {
            // The operand is the next factor with its indexes, so -s[1] negates the element and -2
            // * 3 is (-2) * 3.
            return checked(makeNegate(parseFactor()));
        } catch (const Fault& f) {
            errorAt(pos, f.message);
        }
    case Tok::Plus: next(); return parseFactor();
    case Tok::LBracket: return parseSetLiteral();
    case Tok::Identifier: {
        const QString name = tok_.text;
        next();
        ExprPtr d = parseDesignator(name, pos);
        // An operand must yield a value, so a procedure is turned away here. A call that stands as
        // a statement does not come through this method.
        if (auto call = dynamic_cast<const UserCall*>(d.get()); call && !call->routine->isFunction)
            errorAt(pos, QStringLiteral("Procedure \"%1\" has no value").arg(name));
        return parseIndexes(std::move(d));
    }
    default: error(QStringLiteral("Expression expected but %1 found").arg(found()));
    }
    // Only the three literal cases get this far; the others return from the switch or throw.
    e->pos = pos;
    return parseIndexes(std::move(e));
}

ExprPtr Compiler::parseIndexes(ExprPtr e)
{
    while (is(Tok::LBracket)) {
        const Pos pos = here();
        next();
        auto index = std::make_unique<IndexExpr>();
        index->pos = pos;
        // The expression read so far becomes the string of the new node, so s[1][2] indexes the
        // result of s[1].
        index->string = std::move(e);
        index->index = parseExpression();
        expect(Tok::RBracket);
        // These must be set before checked reads the depth. A string of depth 1 with an index of
        // depth 3 gives depth 4, and sizes of 1 and 5 give size 7.
        index->depth = 1 + std::max(index->string->depth, index->index->depth);
        index->size = 1 + index->string->size + index->index->size;
        index->hasCalls = index->string->hasCalls || index->index->hasCalls;
        e = checked(std::move(index));
    }
    return e;
}

ExprPtr Compiler::parseSetLiteral()
{
    // [rfReplaceAll, rfIgnoreCase]: a set of flags, folded to one number.
    const Pos pos = here();
    next();
    qint64 bits = 0;
    if (!is(Tok::RBracket)) {
        do {
            const Pos at = here();
            const Value v = constantOf(parseExpression(), at);
            if (v.kind() != ValueKind::Integer)
                errorAt(at, QStringLiteral("Set element expected"));
            // Elements are combined bit by bit: 1 and 4 give 5, a repeated element changes
            // nothing, and an empty set is 0.
            bits |= v.integer();
        } while (accept(Tok::Comma));
    }
    expect(Tok::RBracket);
    auto e = std::make_unique<Literal>(Value(bits));
    e->pos = pos;
    return e;
}

// Missing and empty parentheses give the same empty list, so a routine without parameters can be
// called as F or F().
std::vector<ExprPtr> Compiler::parseArguments()
{
    std::vector<ExprPtr> args;
    if (!accept(Tok::LParen))
        return args;
    if (!accept(Tok::RParen)) {
        do
            args.push_back(parseExpression());
        while (accept(Tok::Comma));
        expect(Tok::RParen);
    }
    return args;
}

namespace {

// Carries depth, size and hasCalls from the arguments up into the call node, and has to run before
// checked. calls tells whether the node itself counts as a call: routines and host methods pass
// true, while a builtin passes false and gets the flag only from its arguments.
void adopt(Expr& call, const std::vector<ExprPtr>& args, Pos pos, bool calls)
{
    call.pos = pos;
    call.hasCalls = calls;
    for (const auto& a : args) {
        call.depth = std::max(call.depth, a->depth + 1);
        call.size += a->size;
        call.hasCalls = call.hasCalls || a->hasCalls;
    }
}

}

ExprPtr Compiler::callRoutine(Routine* r, Pos pos)
{
    auto call = std::make_unique<UserCall>();
    // The routine may still be waiting for its body; parseRoutine later completes this same
    // object, so the pointer stays right.
    call->routine = r;
    call->args = parseArguments();
    if (call->args.size() != r->params.size())
        errorAt(pos, QStringLiteral("Wrong number of arguments for \"%1\": %2 expected").arg(r->name).arg(r->params.size()));
    // A var parameter needs a variable node as its argument: x passes, while x + 1 is refused. The
    // message counts parameters from 1.
    for (size_t i = 0; i < r->params.size(); ++i)
        if (r->params[i].byRef && !dynamic_cast<VarExpr*>(call->args[i].get()))
            errorAt(call->args[i]->pos, QStringLiteral("Variable expected for var parameter %1 of \"%2\"").arg(i + 1).arg(r->name));
    adopt(*call, call->args, pos, true);
    return checked(std::move(call));
}

ExprPtr Compiler::callHost(const std::shared_ptr<HostObject>& host, Pos pos)
{
    expect(Tok::Dot);
    const Pos mpos = here();
    const QString methodName = identifier();
    const HostMethod* method = nullptr;
    // The search runs on after a match, so of several methods with the same name the last is
    // taken. The call keeps the address of the list element, so host->methods must not change
    // while the Program is in use.
    for (const auto& m : host->methods)
        if (m.name.compare(methodName, Qt::CaseInsensitive) == 0)
            method = &m;
    if (!method)
        errorAt(mpos, QStringLiteral("Unknown method \"%1.%2\"").arg(host->name, methodName));
    auto call = std::make_unique<HostCall>();
    call->owner = host;
    call->method = method;
    call->args = parseArguments();
    if (int(call->args.size()) != method->arity)
        errorAt(mpos, QStringLiteral("Wrong number of arguments for \"%1.%2\": %3 expected").arg(host->name, method->name).arg(method->arity));
    adopt(*call, call->args, mpos, true);
    return checked(std::move(call));
}

ExprPtr Compiler::callBuiltin(const Builtin& b, Pos pos)
{
    auto call = std::make_unique<BuiltinCall>();
    call->function = b.function;
    call->args = parseArguments();
    const int n = int(call->args.size());
    // Both limits are inclusive: with minArgs 1 and maxArgs 2, one or two arguments pass.
    if (n < b.minArgs || n > b.maxArgs)
        errorAt(pos, QStringLiteral("Wrong number of arguments for \"%1\"").arg(QLatin1String(b.name)));
    adopt(*call, call->args, pos, false);
    return checked(std::move(call));
}

// Resolves a name in a fixed order: script declarations, Result, host objects, Format, builtins,
// library constants. The first match wins, so a script's own name hides the later ones. The caller
// has already consumed the name and passes its position.
ExprPtr Compiler::parseDesignator(const QString& name, Pos pos)
{
    const QString lower = name.toLower();
    if (const Symbol* s = lookup(lower)) {
        switch (s->kind) {
        case SymKind::Local: {
            auto e = std::make_unique<LocalVar>(s->slot);
            e->pos = pos;
            return e;
        }
        case SymKind::Global: {
            auto e = std::make_unique<GlobalVar>(s->slot);
            e->pos = pos;
            return e;
        }
        case SymKind::Ref: {
            auto e = std::make_unique<RefVar>(s->slot);
            e->pos = pos;
            return e;
        }
        case SymKind::Const: {
            auto e = std::make_unique<Literal>(s->constant);
            e->pos = pos;
            return e;
        }
        case SymKind::Routine: {
            return callRoutine(s->routine, pos);
        }
        }
    }
    if (lower == QLatin1String("result") && current_ && current_->isFunction) {
        auto e = std::make_unique<LocalVar>(0);
        e->pos = pos;
        return e;
    }
    if (auto host = hosts_.constFind(lower); host != hosts_.cend())
        return callHost(*host, pos);
    if (lower == QLatin1String("format")) {
        // Format(text, [args]): the list is part of the call.
        auto call = std::make_unique<FormatCall>();
        // The bracketed list is read here and not by parseSetLiteral, which accepts only integer
        // constants; these elements may be full expressions.
        expect(Tok::LParen);
        call->format = parseExpression();
        expect(Tok::Comma);
        expect(Tok::LBracket);
        if (!is(Tok::RBracket)) {
            do
                call->args.push_back(parseExpression());
            while (accept(Tok::Comma));
        }
        expect(Tok::RBracket);
        expect(Tok::RParen);
        // adopt sees only the arguments, so the format expression is added by hand: its calls
        // here, its depth and size in the next lines.
        adopt(*call, call->args, pos, call->format->hasCalls);
        call->depth = std::max(call->depth, call->format->depth + 1);
        call->size += call->format->size;
        return checked(std::move(call));
    }
    if (const Builtin* b = findBuiltin(lower))
        return callBuiltin(*b, pos);
    Value constant;
    if (findLibraryConstant(lower, constant)) {
        auto e = std::make_unique<Literal>(constant);
        e->pos = pos;
        return e;
    }
    errorAt(pos, QStringLiteral("Unknown identifier \"%1\"").arg(name));
}

}

// Each call makes a new Compiler, so no declarations carry over from one source to the next. An
// error leaves as an exception, and no partial Program is returned.
std::unique_ptr<Program> compile(const QString& source, const std::vector<std::shared_ptr<HostObject>>& objects)
{
    Compiler compiler(source, objects);
    return compiler.run();
}

}
