// The script interpreter against CPython on the same loop-heavy program (integer and float
// arithmetic, string building, function calls), side by side in one run. CPython's time is
// measured inside python3 around the work, so its start-up does not count.
#include "platform/script/ScriptInterpreter.h"

#include <QByteArray>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

// Put in place of %1 in both programs, so both loops do the same work and their labels can be
// compared.
constexpr int Iterations = 1'500'000;

// With 1,500,000 rounds, s gains one digit a round and is emptied at 1000, so the result shows
// 1500 pieces and a final length of 0.
const char* const PascalProgram = R"(
function Step(i: Integer): Integer;
begin
  if i mod 3 = 0 then
    Result := i div 3
  else
    Result := i * 2 + 1;
end;

function Calculate: string;
var
  i, total, pieces: Integer;
  x: Double;
  s: string;
begin
  total := 0;
  pieces := 0;
  x := 0;
  s := '';
  for i := 1 to %1 do
  begin
    total := (total + Step(i)) mod 1000003;
    x := x + i / 3.0;
    s := s + IntToStr(i mod 10);
    if Length(s) >= 1000 then
    begin
      pieces := pieces + 1;
      s := '';
    end;
  end;
  Result := IntToStr(total) + ' ' + IntToStr(pieces) + ' ' + IntToStr(Length(s)) + ' ' + FloatToStr(Round(x));
end;
)";

// The seconds must be printed first and the result second, as CPython() reads the output by line
// position. QString::arg leaves %d alone because a place marker needs a digit after the percent
// sign.
const char* const PythonProgram = R"(
import time

def step(i):
    if i % 3 == 0:
        return i // 3
    return i * 2 + 1

def calculate(n):
    total = 0
    pieces = 0
    x = 0.0
    s = ''
    for i in range(1, n + 1):
        total = (total + step(i)) % 1000003
        x = x + i / 3.0
        s = s + str(i % 10)
        if len(s) >= 1000:
            pieces = pieces + 1
            s = ''
    return '%d %d %d %d' % (total, pieces, len(s), round(x))

start = time.perf_counter()
result = calculate(%1)
print(time.perf_counter() - start)
print(result)
)";

void ScriptInterpreter(benchmark::State& state)
{
    script::Interpreter interpreter;
    interpreter.setLimits(100'000'000, 200);
    // The source is set once before the timed loop, so only the runs of Calculate are measured.
    if (!interpreter.setSource(QString::fromLatin1(PascalProgram).arg(Iterations))) {
        state.SkipWithError("the program does not compile");
        return;
    }
    QString result;
    for (auto _ : state)
        result = interpreter.run(QStringLiteral("Calculate")).toString();
    state.SetLabel(result.toStdString());
}
BENCHMARK(ScriptInterpreter)->Unit(benchmark::kMillisecond)->MinTime(2);

void CPython(benchmark::State& state)
{
    QString result;
    for (auto _ : state) {
        QProcess python;
        // The program goes as one argument without a shell, so its quotes and line breaks reach
        // python3 unchanged.
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(PythonProgram).arg(Iterations)});
        // A python3 that cannot be started also ends here, since waitForFinished then returns
        // false.
        if (!python.waitForFinished(120'000) || python.exitCode() != 0) {
            state.SkipWithError("python3 did not run");
            return;
        }
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        // SetIterationTime takes seconds, the unit perf_counter gives.
        state.SetIterationTime(lines.value(0).toDouble());
        result = QString::fromLatin1(lines.value(1));
    }
    state.SetLabel(result.toStdString());
}
// Without UseManualTime the reported time would be the whole loop body, process start included.
BENCHMARK(CPython)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}

BENCHMARK_MAIN();
