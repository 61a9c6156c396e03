#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Nullable.h"
#include "platform/rtti/ClassInfo.h"

#include <QSet>
#include <ctime>
#include <gtest/gtest.h>

TEST(Nullable, EqualityRule)
{
    EXPECT_EQ(NInt(), NInt());
    EXPECT_NE(NInt(), NInt(0));
    EXPECT_NE(NString(), NString(QString()));
    EXPECT_NE(NString(QStringLiteral("a")), NString(QStringLiteral("A")));
    EXPECT_EQ(NDouble(1.5), NDouble(1.5));
    EXPECT_EQ(NGuid(), NGuid());
}

TEST(DateTimeValue, DayCountRoundTripsThroughQDateTime)
{
    const QDateTime dt(QDate(2021, 3, 4), QTime(10, 11, 12, 345));
    const TDateTime d = TDateTime::FromQDateTime(dt);
    EXPECT_EQ(d.ToQDateTime(), dt);
    EXPECT_EQ(TDateTime::FromQDateTime(QDateTime(QDate(1899, 12, 31), QTime(12, 0))).days, 1.5);
    EXPECT_EQ(d.ToIsoText(), QStringLiteral("2021-03-04 10:11:12.345"));
}

TEST(DateTimeValue, ClockTimeSurvivesTheDayOfASummerTimeChange)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime dt(QDate(2024, 3, 31), QTime(14, 0));
    EXPECT_EQ(TDateTime::FromQDateTime(dt).ToQDateTime().time(), QTime(14, 0));
    qunsetenv("TZ");
    tzset();
}

TEST(GuidText, BracedUpperCase38)
{
    const QString text = guid::NewText();
    EXPECT_EQ(text.size(), 38);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_TRUE(text.startsWith(u'{'));
    EXPECT_EQ(guid::ToText(guid::FromText(text)), text);
}

TEST(GuidNew, RandomVersionFourIdsThatDoNotRepeat)
{
    QSet<QUuid> drawn;
    for (int i = 0; i < 10000; ++i) {
        const QUuid id = guid::New();
        ASSERT_EQ(id.version(), QUuid::Random);
        ASSERT_EQ(id.variant(), QUuid::DCE);
        drawn.insert(id);
    }
    EXPECT_EQ(drawn.size(), 10000);
}

// Copies made one from another know each other; ids drawn apart, or service ids in another form
// that name other things, do not.
TEST(GuidKin, CopiesOfOneIdAreKinWhateverTheirFormAndIdsDrawnApartAreNot)
{
    const QString origin = guid::NewText();
    const QString copy = guid::NewKinText(origin);
    const QString copyOfCopy = guid::NewKinText(copy);
    EXPECT_EQ(copy.size(), 38);
    EXPECT_NE(copy, origin);
    EXPECT_EQ(guid::FromText(copy).version(), QUuid::Random);
    EXPECT_TRUE(guid::AreKin(origin, copy));
    EXPECT_TRUE(guid::AreKin(copyOfCopy, origin));
    EXPECT_TRUE(guid::AreKin(origin.toLower().mid(1, 36), copy));  // as the service may write it
    EXPECT_FALSE(guid::AreKin(origin, guid::NewText()));
    EXPECT_FALSE(guid::AreKin(copy, guid::NewKinText(guid::NewText())));
    // An id that is no GUID has kin too, and differs from another such id.
    EXPECT_TRUE(guid::AreKin(QStringLiteral("T1"), guid::NewKinText(QStringLiteral("T1"))));
    EXPECT_FALSE(guid::AreKin(QStringLiteral("T1"), guid::NewKinText(QStringLiteral("T2"))));
    EXPECT_FALSE(guid::AreKin(QStringLiteral("T1"), QStringLiteral("T2")));
}

TEST(AutomaticNames, UnderscoreBeforeCapitalOrDigitAfterSmallLetter)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"AreaItemHashID", "AREA_ITEM_HASH_ID"}, {"IsFirstSyncDone", "IS_FIRST_SYNC_DONE"}, {"S100_1", "S100_1"},
        {"SExpressions1", "SEXPRESSIONS_1"}, {"SUnlimited_1", "SUNLIMITED_1"}, {"IBF_Area", "IBF_AREA"},
        {"JSONDatd", "JSONDATD"}, {"IBF_ToDo", "IBF_TO_DO"}, {"F1", "F1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtti::AutomaticName(QString::fromLatin1(c.in)).toStdString(), c.out);
}
