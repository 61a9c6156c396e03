// The build label, the value-list file path and the tolerance test.
#include "app/BuildInfo.h"
#include "app/CaseHelpers.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BuildInfo, LabelIsTheBuildNumberWithoutLeadingZeros)
{
    // The anchors make the pattern cover the whole label: "Build: 0" and "Build: 120" match,
    // "Build: 012" does not.
    EXPECT_TRUE(QRegularExpression("^Build: (0|[1-9][0-9]*)$").match(GetBuildString()).hasMatch())
        << GetBuildString().toStdString();
}

TEST(BuildInfo, ValueListFileLiesInTheCsvFolder)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    EXPECT_EQ(ValueListCsvPath("LampType"), documents.filePath("QIRA/CSV/LampType.csv"));
    // A name with a separator, dots that step out of the folder, or a leading colon, which Qt
    // reads as a resource path, gets an empty path.
    for (const char* outside : {"../LampType", "a/b", "..\\x", "..", ".", "", ":LampType"})
        EXPECT_EQ(ValueListCsvPath(outside), QString()) << outside;
    SetDocumentsFolder(QString());
}

TEST(BuildInfo, ToleranceIncludesBothEnds)
{
    // 9.5, 10.5 and 0.5 are exact in binary, so rounding cannot decide these checks.
    EXPECT_TRUE(IsWithinTolerance(10.5, 10, 0.5));
    EXPECT_TRUE(IsWithinTolerance(9.5, 10, 0.5));
    EXPECT_FALSE(IsWithinTolerance(10.51, 10, 0.5));
    EXPECT_FALSE(IsWithinTolerance(9.49, 10, 0.5));
}

}
