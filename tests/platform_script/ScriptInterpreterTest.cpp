/*
 * Feeds small Pascal sources to the script interpreter and checks the value that comes back and
 * the errors that were reported. Most tests go through ScriptRun, which compiles a source and then
 * runs its Calculate; calc wraps a single expression in such a function. Script failures arrive
 * through the error handler instead of as exceptions, so an empty result means little until the
 * error list has been looked at. The compiled source, the limits and the host objects stay with
 * the interpreter between calls, so the order of steps inside a test matters.
 */
#include "platform/script/ScriptInterpreter.h"

#include <gtest/gtest.h>
#include <stdexcept>

using script::Interpreter;
using script::ScriptError;
using script::Value;
using script::ValueKind;

namespace {

// Compiles and runs "Calculate", collecting the reported errors.
struct ScriptRun {
    Interpreter interpreter;
    // Holds the errors since the last clear. Only operator() clears it, so a test that calls the
    // interpreter directly has to clear it by hand.
    std::vector<ScriptError> errors;

    // The handler captures this, so a ScriptRun has to stay where it was constructed: a copy would
    // report into the list of the first one.
    ScriptRun() { interpreter.setErrorHandler([this](const ScriptError& e) { errors.push_back(e); }); }

    // Clears the old errors first, so what is in the list afterwards belongs to this source alone.
    // A source that does not compile is never run and gives an empty Value.
    Value operator()(const QString& source)
    {
        errors.clear();
        if (!interpreter.setSource(source))
            return Value();
        return interpreter.run(QStringLiteral("Calculate"));
    }
    // The body of a function Calculate with the given declarations before it.
    Value body(const QString& statements, const QString& declarations = QString())
    {
        return (*this)(declarations + QStringLiteral("\nfunction Calculate: Variant;\n") + statements);
    }
    QString text(const QString& source) { return (*this)(source).toString(); }
    QString firstError() const { return errors.empty() ? QString() : errors.front().message; }
};

// Each expression gets an interpreter of its own, so nothing carries over from one table row to
// the next. The first error is returned as text behind "error: ", which lets one column of
// expected strings hold both results and failures.
QString calc(const QString& expression)
{
    ScriptRun run;
    const Value v = run.body(QStringLiteral("begin Result := %1; end;").arg(expression));
    if (!run.errors.empty())
        return QStringLiteral("error: ") + run.firstError();
    return v.toString();
}

}

TEST(ScriptInterpreter, ExpressionsFollowPascalPrecedenceAndTypes)
{
    // Integer division cuts towards zero and mod takes the sign of its left operand: -7 div 2 is
    // -3 and -7 mod 2 is -1, while 7 mod -2 is 1. On integers the logical words work bit by bit,
    // so 5 and 3 (101 and 011) give 1. Dividing by zero fails for div but gives INF for the slash.
    // Integer addition wraps round at the 64-bit limit. Null + 1 prints as empty text, so a second
    // row asks VarIsNull to tell Null from an empty string.
    const struct { const char* expression; const char* expected; } cases[] = {
        {"1 + 2 * 3", "7"}, {"(1 + 2) * 3", "9"}, {"7 / 2", "3.5"}, {"7 div 2", "3"}, {"-7 div 2", "-3"},
        {"-7 mod 2", "-1"}, {"7 mod -2", "1"}, {"2 + 3 = 5", "True"}, {"not (1 > 2)", "True"},
        {"(1 < 2) and (3 < 4)", "True"}, {"(1 > 2) or (3 < 4)", "True"}, {"5 and 3", "1"}, {"5 or 3", "7"},
        {"5 xor 3", "6"}, {"1 shl 4", "16"}, {"256 shr 4", "16"}, {"not 0", "-1"}, {"-(3)", "-3"},
        {"'ab' + 'cd'", "abcd"}, {"'abc' < 'abd'", "True"}, {"'B' < 'a'", "True"}, {"'a' = 'A'", "False"},
        {"'It''s'", "It's"}, {"'a'#13#10'b' = 'a' + Chr(13) + Chr(10) + 'b'", "True"}, {"#$41#66", "AB"},
        {"0.1 + 0.2", "0.3"}, {"1 / 3", "0.333333333333333"}, {"1e20", "1E20"}, {"$FF", "255"},
        {"1 / 0", "INF"}, {"-1 / 0", "-INF"}, {"1 div 0", "error: Division by zero"},
        {"9223372036854775807 + 1", "-9223372036854775808"}, {"'3' + 4", "7"},
        {"'x' + 4", "error: Could not convert variant of type (String) into type (Double)"},
        {"Null + 1", ""}, {"VarIsNull(Null + 1)", "True"}, {"VarIsEmpty(Unassigned)", "True"},
        {"True", "True"}, {"2.5 * 2", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.expression)).toStdString(), c.expected) << c.expression;
}

TEST(ScriptInterpreter, StatementsRoutinesAndParameters)
{
    ScriptRun run;
    // Covers the different ways a routine sets its result: Fib assigns Result, Twice assigns its
    // own name, FirstOver leaves a loop with Exit, and Early passes the value to Exit, which must
    // skip the assignment after it.
    const QString source = QStringLiteral(R"(
// line comment
{ brace comment }
(* paren comment *)
const Limit = 10; Greeting = 'Hi';
var Counter: Integer;

function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Swap(var a, b: Variant);
var t: Variant;
begin
  t := a; a := b; b := t;
end;

function Twice(x: Double): Double;
begin
  Twice := x * 2;
end;

function FirstOver(limit: Integer): Integer;
var i: Integer;
begin
  for i := 1 to 100 do
    if i * i > limit then begin Result := i; Exit; end;
  Result := -1;
end;

function Early: string;
begin
  Exit('early');
  Result := 'late';
end;

function Calculate: string;
var i, sum: Integer; s: string; x, y: Variant;
begin
  sum := 0;
  for i := Limit downto 1 do
  begin
    if i mod 2 = 0 then Continue;
    sum := sum + i;
  end;
  i := 0;
  while True do begin Inc(i); if i >= 5 then Break; end;
  repeat Dec(i, 2) until i < 0;
  x := 1; y := 'b';
  Swap(x, y);
  s := '';
  case sum of
    1..20: s := 'small';
    25, 26: s := 'exact';
  else
    s := 'other';
  end;
  case 'b' of 'a': s := s + '-a'; 'b': s := s + '-b'; end;
  Counter := Counter + 1;
  Result := IntToStr(sum) + ' ' + IntToStr(i) + ' ' + VarToStr(x) + VarToStr(y) + ' ' + s + ' ' +
    IntToStr(Fib(15)) + ' ' + FloatToStr(Twice(1.25)) + ' ' + IntToStr(FirstOver(50)) + ' ' + Early + ' ' +
    Greeting + IntToStr(Counter);
end;
)");
    // The odd numbers up to 10 sum to 25. The while loop leaves i at 5 and the repeat loop takes
    // it through 3 and 1 to -1. Swap changes the caller's variables, so x prints b and y prints 1.
    // 25 misses the range 1..20 and picks 'exact', and the case on text adds '-b'. Then come
    // Fib(15) = 610, 1.25 doubled, 8 as the first number whose square (64) is over 50, and Counter
    // raised from 0 to 1.
    EXPECT_EQ(run.text(source).toStdString(), "25 -1 b1 exact-b 610 2.5 8 early Hi1");
    EXPECT_TRUE(run.errors.empty()) << run.firstError().toStdString();
    // Globals start afresh on every run.
    EXPECT_EQ(run.interpreter.run(QStringLiteral("calculate")).toString().right(3).toStdString(), "Hi1");
}

TEST(ScriptInterpreter, LibraryRoutines)
{
    // Copy counts from 1 and clips: a start of 0 behaves like 1, and a length beyond the end takes
    // what is there. UpperCase changes ASCII letters only, so the a-umlaut stays small. Two
    // rounding rules meet here: Round takes a half to the even neighbour (2.5 gives 2, 3.5 gives
    // 4), while Format takes it away from zero (2.5 with no decimals gives 3, 0.125 with two gives
    // 0.13). Format also drops the minus of a value that rounds to zero.
    const struct { const char* expression; const char* expected; } cases[] = {
        {"Length('abc')", "3"}, {"Copy('abcdef', 2, 3)", "bcd"}, {"Copy('abc', 0, 2)", "ab"}, {"Copy('abc', 2, 100)", "bc"},
        {"Copy('abc', 5, 1)", ""}, {"Pos('cd', 'abcdcd')", "3"}, {"Pos('x', 'abc')", "0"}, {"Pos('', 'abc')", "0"},
        {"UpperCase('abc\u00e4')", "ABC\u00e4"}, {"LowerCase('ABC')", "abc"}, {"Trim('  a b  ')", "a b"},
        {"TrimLeft('  a ')", "a "}, {"TrimRight('  a ')", "  a"},
        {"StringReplace('aXbxc', 'x', '-', [rfReplaceAll])", "aXb-c"},
        {"StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase])", "a-b-c"},
        {"StringReplace('xx', 'x', 'y', [])", "yx"}, {"IntToStr(-42)", "-42"}, {"StrToInt(' 12')", "12"},
        {"StrToInt('$1F')", "31"}, {"StrToInt('1.5')", "error: \"1.5\" is an invalid integer"},
        {"StrToIntDef('x', 7)", "7"}, {"FloatToStr(0.00005)", "5E-5"}, {"StrToFloat('2.5E3')", "2500"},
        {"StrToFloat('2,5')", "error: \"2,5\" is an invalid float"}, {"StrToFloatDef('?', 1.5)", "1.5"},
        {"Format('%d|%5d|%-4s|%s|%.3f|%f|%g', [42, 7, 'ab', 'x', 1.0005, 2.5, 1/3])", "42|    7|ab  |x|1.001|2.50|0.333333333333333"},
        {"Format('%.0f %.2f %.2f %d%%', [2.5, 0.125, -0.001, 5])", "3 0.13 0.00 5%"},
        {"Format('%d', [1.5])", "error: Format \"%d\" invalid or incompatible with argument"},
        {"Format('%d %d', [1])", "error: Format \"%d %d\" invalid or incompatible with argument"},
        {"BoolToStr(True)", "-1"}, {"BoolToStr(False, True)", "False"}, {"VarToStr(Null)", ""},
        {"Abs(-3)", "3"}, {"Abs(-2.5)", "2.5"}, {"Round(2.5)", "2"}, {"Round(3.5)", "4"}, {"Round(-2.5)", "-2"},
        {"Trunc(-2.7)", "-2"}, {"Int(-2.7)", "-2"}, {"Frac(2.75)", "0.75"}, {"Sqrt(16)", "4"}, {"Sqr(3)", "9"},
        {"Sqr(1.5)", "2.25"}, {"Power(2, 10)", "1024"}, {"Exp(0)", "1"}, {"Ln(1)", "0"}, {"Min(3, 2)", "2"},
        {"Max(3, 2.5)", "3"}, {"Ord('A')", "65"}, {"Chr(66)", "B"}, {"'abc'[2]", "b"},
        {"'abc'[4]", "error: Index 4 out of range 1..3"}, {"Round(1e300)", "error: Invalid floating point operation: 1E300 is outside the integer range"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.expression)).toStdString(), c.expected) << c.expression;
}

TEST(ScriptInterpreter, HostObjectMethods)
{
    ScriptRun run;
    std::vector<QString> log;
    // Each method is given with its number of arguments and the function to call. The number lets
    // the compiler refuse a call with the wrong count before anything runs.
    run.interpreter.addObject(QStringLiteral("QIRA"), {
        {QStringLiteral("GetProperty"), {1, [](const std::vector<Value>& a) { return Value(a[0].toString() + QStringLiteral("!")); }}},
        {QStringLiteral("LogString"), {1, [&](const std::vector<Value>& a) { log.push_back(a[0].toString()); return Value(); }}},
        {QStringLiteral("Fail"), {0, [](const std::vector<Value>&) -> Value { throw std::runtime_error("lookup broke"); }}},
    });
    // Host object and method names are matched ignoring case. The number 1.5 reaches the method as
    // a Value, and the method itself turns it into text.
    EXPECT_EQ(run.text(QStringLiteral("function Calculate: string; begin qira.logstring(1.5); Result := QIRA.GetProperty('x'); end;")).toStdString(), "x!");
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("1.5")});

    // An exception thrown by a host method ends the script and becomes a run-time error carrying
    // its what() text. The 1 already assigned to Result is lost. The two blanks after the
    // assignment sign put QIRA at column 14 and Fail at column 19, so the position is that of the
    // method name, not of the statement or the object.
    const Value v = run(QStringLiteral("function Calculate: Variant;\nbegin\n  Result := 1;\n  Result :=  QIRA.Fail;\nend;"));
    EXPECT_TRUE(v.isEmpty());
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].message.toStdString(), "lookup broke");
    EXPECT_FALSE(run.errors[0].compileTime);
    EXPECT_EQ(run.errors[0].line, 4);
    EXPECT_EQ(run.errors[0].column, 19);

    run(QStringLiteral("function Calculate: Variant; begin Result := QIRA.GetProperty('a', 'b'); end;"));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_TRUE(run.errors[0].compileTime);
    run(QStringLiteral("function Calculate: Variant; begin Result := QIRA.Nothing(1); end;"));
    EXPECT_EQ(run.firstError().toStdString(), "Unknown method \"QIRA.Nothing\"");
}

TEST(ScriptInterpreter, ErrorsAreReportedWithPositionNeverRaised)
{
    // Lines and columns count from 1. A division by a constant zero is already found while
    // compiling and points at the operator, column 15; with a variable divisor it is found at run
    // time and points at the start of the statement, column 3. An unterminated string or comment
    // is reported where it opens, not where the source ends.
    const struct { const char* source; const char* message; int line; int column; bool compile; } cases[] = {
        {"function Calculate: Variant;\nbegin\n  WriteLn('x');\nend;", "Unknown identifier \"WriteLn\"", 3, 3, true},
        {"function Calculate: Variant;\nbegin\n  AssignFile(f, 'x');\nend;", "Unknown identifier \"AssignFile\"", 3, 3, true},
        {"function Calculate: Variant;\nbegin\n  Result := 1 +;\nend;", "Expression expected but \";\" found", 3, 16, true},
        {"function Calculate: Variant;\nbegin\n  Result := 'abc\nend;", "Unterminated string", 3, 13, true},
        {"{ open comment", "Unterminated comment", 1, 1, true},
        {"function Calculate: Variant;\nbegin\n  Result := 1 div 0;\nend;", "Division by zero", 3, 15, true},
        {"function Calculate: Variant;\nvar i: Integer;\nbegin\n  i := 0;\n  Result := 1 div i;\nend;", "Division by zero", 5, 3, false},
        {"function Calculate: Variant;\nbegin\n  Break;\nend;", "Break outside a loop", 3, 3, true},
        {"function F(var x: Integer): Integer; begin end;\nfunction Calculate: Variant;\nbegin\n  Result := F(3);\nend;",
         "Variable expected for var parameter 1 of \"F\"", 4, 15, true},
        {"function Calculate: Variant;\nbegin\n  Result := Length('a', 'b');\nend;", "Wrong number of arguments for \"length\"", 3, 13, true},
        {"function Calculate: Variant;\nvar x: Foo;\nbegin\nend;", "Unknown type \"Foo\"", 2, 8, true},
        {"var a: Integer; a: string;", "Duplicate identifier \"a\"", 1, 17, true},
        {"procedure P; begin end;\nfunction Calculate: Variant;\nbegin\n  Result := P;\nend;", "Procedure \"P\" has no value", 4, 13, true},
    };
    for (const auto& c : cases) {
        ScriptRun run;
        const Value v = run(QString::fromUtf8(c.source));
        EXPECT_TRUE(v.isEmpty()) << c.source;
        // The checks below read errors[0], so an empty list has to end the test here. That also
        // skips the remaining rows.
        ASSERT_EQ(run.errors.size(), 1u) << c.source;
        EXPECT_EQ(run.errors[0].message.toStdString(), c.message) << c.source;
        EXPECT_EQ(run.errors[0].line, c.line) << c.source;
        EXPECT_EQ(run.errors[0].column, c.column) << c.source;
        EXPECT_EQ(run.errors[0].compileTime, c.compile) << c.source;
    }
    ScriptRun run;
    run.interpreter.run(QStringLiteral("Calculate"));
    EXPECT_EQ(run.errors.size(), 1u); // nothing compiled
    run.interpreter.setSource(QStringLiteral("procedure Other; begin end;"));
    // setSource was called directly, so the error of the run before it is still in the list.
    run.errors.clear();
    EXPECT_TRUE(run.interpreter.run(QStringLiteral("Calculate")).isEmpty());
    EXPECT_EQ(run.firstError().toStdString(), "Routine \"Calculate\" not found");
}

TEST(ScriptInterpreter, RunawayScriptsStopAtTheLimits)
{
    ScriptRun run;
    // The loop body is empty, so testing the condition must itself cost steps, or this run would
    // never end.
    run(QStringLiteral("function Calculate: Variant; begin Result := 1; while True do ; end;"));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_TRUE(run.firstError().startsWith(QStringLiteral("Script stopped: more than"))) << run.firstError().toStdString();

    // F has no end condition. The depth limit has to stop it before the native stack runs out, and
    // unwinding 200 calls must still report one error only.
    run(QStringLiteral("function F(n: Integer): Integer; begin Result := F(n + 1); end;\n"
                       "function Calculate: Variant; begin Result := F(0); end;"));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.firstError().toStdString(), "Script stopped: calls nested deeper than 200");

    // At most 1000 steps and 5 nested calls. 2000 rounds go over the step limit, yet the 10 rounds
    // of the next run succeed, so the count starts afresh with each run.
    run.interpreter.setLimits(1000, 5);
    EXPECT_TRUE(run(QStringLiteral("function Calculate: Variant; var i: Integer; begin for i := 1 to 2000 do ; end;")).isEmpty());
    EXPECT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run(QStringLiteral("function Calculate: Variant; var i: Integer; begin for i := 1 to 10 do Result := i; end;")).toInteger(), 10);

    // Runaway growth and runaway nesting are errors, not crashes.
    run.interpreter.setLimits(Interpreter::DefaultMaxSteps, Interpreter::DefaultMaxCallDepth);
    // The text doubles each round: after 20 rounds its 2 characters have become 2,097,152. A
    // length limit has to stop this, as few statements are needed to fill the memory.
    run(QStringLiteral("function Calculate: Variant; var s: string; begin s := 'ab'; while True do s := s + s; end;"));
    EXPECT_TRUE(run.firstError().startsWith(QStringLiteral("String too long"))) << run.firstError().toStdString();
    // Every open parenthesis takes the parser one level deeper, so the source is refused while it
    // is being read.
    run(QStringLiteral("function Calculate: Variant; begin Result := ") + QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')') + QStringLiteral("; end;"));
    EXPECT_EQ(run.firstError().toStdString(), "Source nested too deeply");
    // A sum groups to the left, so 5000 added terms nest 5000 deep without a single parenthesis.
    // This gets a message different from the one for parentheses.
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral("+x");
    run(QStringLiteral("function Calculate: Variant; var x: Integer; begin Result := ") + chain + QStringLiteral("; end;"));
    EXPECT_EQ(run.firstError().toStdString(), "Expression too complex");
}

TEST(ScriptInterpreter, AppendingInPlaceKeepsTheMeaningOfPlus)
{
    ScriptRun run;
    // s becomes 'a' + 'b' + '3', v becomes 5 + 1 + 2 = 8 and n becomes 3, so the same form of
    // statement is tried on text, on a variant and on an integer. Grow adds '!' to g while the sum
    // is being evaluated; appending straight to g would give 'g!x' instead of 'gx'.
    const QString source = QStringLiteral(R"(
var g: string;

function Grow(var s: string): string;
begin
  s := s + '!';
  Result := 'x';
end;

function Calculate: string;
var s: string; v: Variant; n: Integer;
begin
  s := 'a';
  s := s + 'b' + IntToStr(3);
  v := 5;
  v := v + 1 + 2;
  n := 1;
  n := n + 2;
  g := 'g';
  g := g + Grow(g);
  Result := s + ' ' + VarToStr(v) + ' ' + IntToStr(n) + ' ' + g;
end;
)");
    // g + Grow(g) reads g before the call changes it, as the operator does.
    EXPECT_EQ(run.text(source).toStdString(), "ab3 8 3 gx");
    EXPECT_TRUE(run.errors.empty()) << run.firstError().toStdString();
}

TEST(ScriptInterpreter, AHostMethodCannotReplaceTheRunningScript)
{
    ScriptRun run;
    run.interpreter.addObject(QStringLiteral("Host"), {
        {QStringLiteral("Reenter"), {0, [&](const std::vector<Value>&) {
             // Called while Calculate is running. The new source is refused and reported, and the
             // run that follows is refused as well, with an empty value.
             run.interpreter.setSource(QStringLiteral("function Calculate: Variant; begin Result := 2; end;"));
             return run.interpreter.run(QStringLiteral("Calculate"));
         }}},
    });
    // The outer script finishes normally in spite of the two reported errors: VarIsEmpty sees the
    // empty value of the refused run and gives True.
    EXPECT_EQ(run.text(QStringLiteral("function Calculate: Variant; begin Result := VarIsEmpty(Host.Reenter); end;")).toStdString(), "True");
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].message.toStdString(), "The script cannot be changed while it runs");
    EXPECT_EQ(run.errors[1].message.toStdString(), "The script is already running");
}

TEST(ScriptInterpreter, TextWorkAndWideStatementsCountAgainstTheStepBudget)
{
    // Each of these runs only a few hundred statements, but copies long texts or evaluates wide
    // expressions in each: the budget must stop them as it stops a long loop.
    ScriptRun run;
    run.interpreter.setLimits(100'000, 200);
    QString labels;
    // The list ends in a comma, so the "0:" added below completes it to 2001 labels. 200 rounds
    // over them make 400,200 labels against a budget of 100,000 steps.
    for (int i = 1; i <= 2000; ++i)
        labels += QString::number(i) + QStringLiteral(", ");
    // The first script puts text in front of s, so s cannot simply be extended and is copied each
    // round, up to about 27,000 characters. The second doubles 16 characters twelve times to
    // 65,536 and then converts them 500 times, nearly 33 million characters in all.
    const QString sources[] = {
        QStringLiteral("function Calculate: Variant; var s: string; i: Integer; begin s := ''; "
                       "for i := 1 to 2000 do s := IntToStr(i) + s + 'abcdefghij'; Result := Length(s); end;"),
        QStringLiteral("function Calculate: Variant; var s, t: string; i: Integer; begin s := 'abcdefghijklmnop'; "
                       "for i := 1 to 12 do s := s + s; for i := 1 to 500 do t := UpperCase(s); end;"),
        QStringLiteral("function Calculate: Variant; var i: Integer; begin for i := 1 to 200 do case i of ") + labels
            + QStringLiteral("0: ; end; end;"),
    };
    for (const QString& source : sources) {
        EXPECT_TRUE(run(source).isEmpty());
        EXPECT_EQ(run.firstError().toStdString(), "Script stopped: more than 100000 steps");
    }
    // Appending in place costs only what it appends.
    EXPECT_EQ(run(QStringLiteral("function Calculate: Variant; var s: string; i: Integer; begin "
                                 "for i := 1 to 20000 do s := s + 'abcdefghij'; Result := Length(s); end;")).toInteger(), 200000);
    // 20,000 rounds fit into the same 100,000 steps, so a round costs at most five, however long s
    // has grown.
    EXPECT_TRUE(run.errors.empty()) << run.firstError().toStdString();
}
