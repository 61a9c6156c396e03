// Runs every script of the corpus in tests/data/script through the interpreter and compares the
// text its Calculate returns with what Free Pascal (Delphi mode) printed for the same source,
// recorded by tools/script-corpus/record.sh.
#include "platform/script/ScriptInterpreter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}

TEST(ScriptCorpus, EveryScriptGivesWhatFreePascalPrinted)
{
    const QDir dir(QStringLiteral(QIRA_TEST_DATA "/script"));
    const QStringList scripts = dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    ASSERT_GE(scripts.size(), 5);
    for (const QString& name : scripts) {
        SCOPED_TRACE(name.toStdString());
        const QString expectedPath = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".expected"));
        ASSERT_TRUE(QFile::exists(expectedPath));
        script::Interpreter interpreter;
        QStringList errors;
        interpreter.setErrorHandler([&](const script::ScriptError& e) {
            errors << QStringLiteral("%1 (%2:%3)").arg(e.message).arg(e.line).arg(e.column);
        });
        ASSERT_TRUE(interpreter.setSource(readFile(dir.filePath(name)))) << errors.join(u'\n').toStdString();
        const QString text = interpreter.run(QStringLiteral("Calculate")).toString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(text.toStdString(), readFile(expectedPath).toStdString());
    }
}
