// The named stopwatches and the reader's use of the global one.
#include "GraphEntities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/PerformanceMeasurement.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(PerformanceMeter, ResultsListEveryStopwatchInTheOrderMade)
{
    TPerfomanceMeter meter;
    meter.Start(QStringLiteral("Parse"));
    meter.Stop(QStringLiteral("Parse"));
    meter.Start(QStringLiteral("Parse"));
    meter.Stop(QStringLiteral("Parse"));
    // Started but never stopped, so it is listed without a completed call.
    meter.Start(QStringLiteral("Open"));
    // The old entry must be gone afterwards: GetResults replaces the content of the list instead
    // of adding to it.
    QStringList results{QStringLiteral("stale")};
    meter.GetResults(results);
    ASSERT_EQ(results.size(), 2);
    // Two start and stop pairs under one name add up to a single line with two calls; only the
    // digits of the times may vary.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Parse: \d\d:\d\d\.\d{3}, Calls: 2, Avg: \d+\.\d{4}$)")).match(results[0]).hasMatch())
        << results[0].toStdString();
    EXPECT_EQ(results[1], QStringLiteral("Open: not called"));

    try {
        meter.Stop(QStringLiteral("Save"));
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TPerfomanceMeter: was not started with name Save");
    }
    meter.Clear();
    meter.GetResults(results);
    EXPECT_TRUE(results.isEmpty());
}

TEST(PerformanceMeter, TheReaderCountsOneCallPerDocument)
{
    // The global stopwatches are shared by everything in the process, so counts left by earlier
    // reads have to go first.
    PerformanceMeter().Clear();
    TCorvaneJsonDeserializer reader(GraphRegistry());
    reader.OnFindObject = [](const rtti::ClassInfo& cls, const QString&) { return cls.factory(); };
    reader.FromJson(R"({"$typename":"IJT_Case","ID":null})");
    // The list read counts once, like the single document before it, which makes two calls under
    // one name.
    reader.FromJsonList(R"([{"$typename":"IJT_Case","ID":null}])");
    QStringList results;
    PerformanceMeter().GetResults(results);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].startsWith(QStringLiteral("JsonDeserializer: "))) << results[0].toStdString();
    EXPECT_TRUE(results[0].contains(QStringLiteral(", Calls: 2, "))) << results[0].toStdString();
}
