/*
 * Checks the basic value types: nullable values, day-count dates, GUID text and kinship, and the
 * names derived from class and member names. Most tests compare a value with a fixed expectation
 * or send it through a conversion and back. The kinship test builds copies, and copies of copies,
 * and asks which of them know each other.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Nullable.h"
#include "platform/rtti/ClassInfo.h"

#include <QSet>
#include <ctime>
#include <gtest/gtest.h>

// Two empty values are equal, but an empty one differs from one that holds zero or a null string.
// Texts are compared with regard to case.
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
    // Whole days count from midnight on 30 December 1899 and the fraction is the time of day, so
    // noon on the 31st is 1 + 0.5.
    EXPECT_EQ(TDateTime::FromQDateTime(QDateTime(QDate(1899, 12, 31), QTime(12, 0))).days, 1.5);
    EXPECT_EQ(d.ToIsoText(), QStringLiteral("2021-03-04 10:11:12.345"));
}

TEST(DateTimeValue, ClockTimeSurvivesTheDayOfASummerTimeChange)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // Clocks in Berlin skip from 2:00 to 3:00 on this day, so at 14:00 only 13 hours have passed
    // since midnight. A day fraction made from elapsed time would come back as 13:00.
    const QDateTime dt(QDate(2024, 3, 31), QTime(14, 0));
    EXPECT_EQ(TDateTime::FromQDateTime(dt).ToQDateTime().time(), QTime(14, 0));
    qunsetenv("TZ");
    tzset();
}

TEST(GuidText, BracedUpperCase38)
{
    const QString text = guid::NewText();
    // 32 hexadecimal digits, 4 hyphens and 2 braces.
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
        // The set swallows duplicates, so its final size equals the number of draws only if no id
        // came twice.
        drawn.insert(id);
    }
    EXPECT_EQ(drawn.size(), 10000);
}

// Kinship comes from making one id from another, never from how alike two ids read: the service's
// ids, whatever scheme made them, are each a family of their own, however much of their text two of
// them share; copies made from one of them, and copies of those, know it and each other, also when
// the service writes them back in lower case without braces.
TEST(GuidKin, OnlyIdsMadeOneFromAnotherAreKinWhateverSchemeMadeTheOrigins)
{
    // Most pairs share much of their text, yet neither id was made from the other. The last scheme
    // is not a GUID at all, which an origin is allowed to be.
    const struct {
        const char* scheme;
        QString a, b;  // two ids of the scheme that name two things
    } schemes[] = {
        {"random", guid::NewText(), guid::NewText()},
        {"sequential, one node", "{11111111-0000-0000-0000-112233445566}", "{22222222-0000-0000-0000-112233445566}"},
        {"sequential, counting up", "{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}"},
        {"by time and node, one node", "{5D9E1A10-3C4B-11EF-8A1B-0242AC120002}", "{5D9E1A11-3C4B-11EF-8A1B-0242AC120002}"},
        {"by time first, one millisecond", "{01903F8E-8B6A-7C2D-9E4F-0A1B2C3D4E5F}", "{01903F8E-8B6A-7C2D-9E4F-0A1B2C3D4E60}"},
        {"lower case, no braces", "11111111-0000-0000-0000-112233445566", "22222222-0000-0000-0000-112233445566"},
        {"no GUID", "T1", "T2"},
    };
    // Drops the braces by taking 36 characters from index 1, so it must only be given a braced id
    // of 38 characters.
    const auto serviceForm = [](const QString& id) { return id.toLower().mid(1, 36); };
    for (const auto& [scheme, a, b] : schemes) {
        SCOPED_TRACE(scheme);
        EXPECT_FALSE(guid::AreKin(a, b));
        const QString copy = guid::NewKinText(a);
        const QString otherCopy = guid::NewKinText(a);
        // Made from the copy and not from the origin, to show that kinship is passed on over more
        // than one step.
        const QString copyOfCopy = guid::NewKinText(copy);
        for (const QString& kin : {copy, otherCopy, copyOfCopy}) {
            EXPECT_EQ(kin.size(), 38);
            EXPECT_EQ(guid::ToText(guid::FromText(kin)), kin) << "braced upper-case GUID text";
            EXPECT_EQ(guid::FromText(kin).version(), QUuid::Random);
            EXPECT_EQ(guid::FromText(kin).variant(), QUuid::DCE);
            EXPECT_NE(kin, a);
            EXPECT_TRUE(guid::AreKin(a, kin));
            EXPECT_TRUE(guid::AreKin(kin, a));
            // Changes the spelling of one side only, so the comparison has to work on the id and
            // not on its text.
            EXPECT_TRUE(guid::AreKin(serviceForm(kin), copy));
            EXPECT_FALSE(guid::AreKin(b, kin));
            // Families stay apart between their copies as well, not just between the two origins.
            EXPECT_FALSE(guid::AreKin(guid::NewKinText(b), kin));
        }
        EXPECT_NE(copy, otherCopy);
        EXPECT_TRUE(guid::AreKin(copyOfCopy, otherCopy));
    }
    // A GUID is one id whatever its letter case and braces.
    const QString id = guid::NewText();
    EXPECT_TRUE(guid::AreKin(serviceForm(id), id));
    EXPECT_TRUE(guid::AreKin(serviceForm(id), guid::NewKinText(id)));
}

TEST(AutomaticNames, UnderscoreBeforeCapitalOrDigitAfterSmallLetter)
{
    // A break needs a small letter before it: AreaItemHashID breaks before I, H and I, while
    // JSONDatd has a capital before its D and stays whole. The digit in F1 follows a capital, so
    // no underscore is added there either.
    const struct { const char* in; const char* out; } cases[] = {
        {"AreaItemHashID", "AREA_ITEM_HASH_ID"}, {"IsFirstSyncDone", "IS_FIRST_SYNC_DONE"}, {"S100_1", "S100_1"},
        {"SExpressions1", "SEXPRESSIONS_1"}, {"SUnlimited_1", "SUNLIMITED_1"}, {"IBF_Area", "IBF_AREA"},
        {"JSONDatd", "JSONDATD"}, {"IBF_ToDo", "IBF_TO_DO"}, {"F1", "F1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtti::AutomaticName(QString::fromLatin1(c.in)).toStdString(), c.out);
}
