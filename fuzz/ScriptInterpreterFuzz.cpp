// libFuzzer target: the script compiler and interpreter turn any source into a value or a
// reported error: no crash, sanitizer report, hang or exception reaching the caller.
#include "platform/script/ScriptInterpreter.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using script::Value;
    script::Interpreter interpreter;
    // Small limits keep every input quick; the defaults are exercised by the tests.
    interpreter.setLimits(200'000, 64);
    interpreter.addObject(QStringLiteral("QIRA"), {
        {QStringLiteral("GetProperty"), {1, [](const std::vector<Value>& a) { return a[0]; }}},
        {QStringLiteral("SetProperty"), {2, [](const std::vector<Value>&) { return Value(); }}},
        {QStringLiteral("TableLookup"), {2, [](const std::vector<Value>& a) -> Value {
             if (a[0].toString().isEmpty())
                 throw std::runtime_error("no table");
             return a[1];
         }}},
        {QStringLiteral("LogString"), {1, [](const std::vector<Value>& a) { return Value(a[0].toString()); }}},
    });
    int errors = 0;
    interpreter.setErrorHandler([&](const script::ScriptError&) { ++errors; });
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (interpreter.setSource(source)) {
        const Value v = interpreter.run(QStringLiteral("Calculate"));
        (void)v.toString();
    }
    return 0;
}
