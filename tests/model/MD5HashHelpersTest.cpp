/*
 * Checks how an item's hash is put together and when it is stored. Values become text according to
 * kind and nullability, the texts of the hashed properties are joined in declaration order, and
 * the MD5 of the resulting bytes is the hash. Slot makes bare member descriptions for the tests of
 * single values and types. HashOf and Md5Of give the two sides of the comparison for whole items:
 * one goes through the entity, the other hashes bytes spelled out by hand. The last test follows
 * the hash through OnSaving.
 */
#include "model/Entities.h"
#include "EditorAdapterStub.h"
#include "model/MD5HashHelpers.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>

using namespace MD5HashHelpers;

namespace {

// Sets nothing but the kind and the nullable flag, so the tests using it check text form and
// hashability on those two alone, without any entity class.
rtti::MemberInfo Slot(rtti::Kind kind, bool nullable)
{
    rtti::MemberInfo member;
    member.kind = kind;
    member.nullable = nullable;
    return member;
}

}

TEST(MD5HashHelpers, TextFormOfEachHashableType)
{
    using rtti::Kind;
    // A missing value gives empty text, just like an empty string. Boolean true depends on
    // nullability: "1" when plain, "-1" when nullable. Doubles keep 15 significant digits and
    // switch to an exponent at the edges: 999999999999999 stays plain but 1e15 becomes "1E15", and
    // 0.0001 stays plain but 0.00001 becomes "1E-5". Currency counts ten-thousandths, so 12345000
    // reads "1234.5". Its smallest qint64 has no positive counterpart, so that row catches a
    // conversion that simply negates the number.
    const struct { Kind kind; bool nullable; rtti::Value value; QString text; } rows[] = {
        {Kind::Text, false, QStringLiteral("Ab c"), QStringLiteral("Ab c")},
        {Kind::Text, true, QString(), QString()},
        {Kind::Text, true, rtti::Value(), QString()},
        {Kind::Integer, false, qint32(-42), QStringLiteral("-42")},
        {Kind::Integer, true, qint32(7), QStringLiteral("7")},
        {Kind::Integer, true, rtti::Value(), QString()},
        {Kind::Int64, false, qint64(-9000000000LL), QStringLiteral("-9000000000")},
        {Kind::Enumeration, false, qint32(2), QStringLiteral("2")},
        {Kind::Boolean, false, true, QStringLiteral("1")},
        {Kind::Boolean, false, false, QStringLiteral("0")},
        {Kind::Boolean, true, true, QStringLiteral("-1")},
        {Kind::Boolean, true, false, QStringLiteral("0")},
        {Kind::Boolean, true, rtti::Value(), QString()},
        {Kind::Double, false, 0.1, QStringLiteral("0.1")},
        {Kind::Double, true, 1.0 / 3.0, QStringLiteral("0.333333333333333")},
        {Kind::Double, true, 1e15, QStringLiteral("1E15")},
        {Kind::Double, true, 0.00001, QStringLiteral("1E-5")},
        {Kind::Double, true, 0.0001, QStringLiteral("0.0001")},
        {Kind::Double, true, -2.5, QStringLiteral("-2.5")},
        {Kind::Double, true, 999999999999999.0, QStringLiteral("999999999999999")},
        {Kind::Double, false, std::numeric_limits<double>::infinity(), QStringLiteral("INF")},
        {Kind::Double, true, rtti::Value(), QString()},
        {Kind::Currency, false, rtti::Currency{12345000}, QStringLiteral("1234.5")},
        {Kind::Currency, false, rtti::Currency{-1}, QStringLiteral("-0.0001")},
        {Kind::Currency, true, rtti::Currency{70000}, QStringLiteral("7")},
        {Kind::Currency, false, rtti::Currency{std::numeric_limits<qint64>::min()},
         QStringLiteral("-922337203685477.5808")},
        {Kind::DateTime, false, TDateTime::FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10))),
         QStringLiteral("2024-03-05 07:08:09.010")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HashValueToString(Slot(row.kind, row.nullable), row.value), row.text)
            << int(row.kind) << " nullable " << row.nullable << " -> " << row.text.toStdString();
}

TEST(MD5HashHelpers, HashableTypes)
{
    using rtti::Kind;
    // For these kinds the nullable flag makes no difference; for the next three it decides the
    // answer.
    for (Kind kind : {Kind::Text, Kind::Integer, Kind::Double, Kind::Currency, Kind::Boolean})
        for (bool nullable : {false, true})
            EXPECT_TRUE(IsHashableType(Slot(kind, nullable))) << int(kind) << nullable;
    // Hashable only while they must hold a value: the nullable form of the same kind is left out
    // of the hash.
    for (Kind kind : {Kind::Int64, Kind::Enumeration, Kind::DateTime}) {
        EXPECT_TRUE(IsHashableType(Slot(kind, false))) << int(kind);
        EXPECT_FALSE(IsHashableType(Slot(kind, true))) << int(kind);
    }
    // Left out of the hash whether nullable or not.
    for (Kind kind : {Kind::Guid, Kind::Reference, Kind::List})
        for (bool nullable : {false, true})
            EXPECT_FALSE(IsHashableType(Slot(kind, nullable))) << int(kind) << nullable;
}

namespace {

using Writes = std::vector<std::pair<QString, rtti::Value>>;

// Starts from a fresh item for each call, so no value carries over between rows. Values are
// written by property name through the class metadata, and the lookup result is used at once, so
// each name in a row must be a real property of TIBF_AreaItem.
QString HashOf(const Writes& writes)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    for (const auto& [property, value] : writes)
        item->GetClassInfo().FindProperty(property)->write(*item, value);
    return CalculateItemHash(*item);
}

// toHex gives lower-case digits, so the upper-casing is needed to match the form CalculateItemHash
// returns.
QString Md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

}

// Each row gives the values written (all others stay empty) and the exact bytes the hash must cover.
TEST(MD5HashHelpers, ItemHashCoversTheTextFormsRunTogether)
{
    const QString abc = QStringLiteral("abc");
    // NeedsIdentification cannot be empty, so it adds a 0 or 1 to every row, after ClassIdentifier
    // and Name but before the numbered slots. With F1 = 2.75, I1 = 7 and B1 = false the texts "0",
    // "2.75", "7" and "0" give "02.7570". No separator stands between values, so "AB" then "C"
    // hashes like "A" then "BC". Characters outside ASCII become one "?" per UTF-16 unit, hence
    // two for U+1D11E.
    const struct { const char* what; Writes writes; QByteArray bytes; } rows[] = {
        {"class identifier and a false flag", {{"ClassIdentifier", abc}}, "abc0"},
        {"flag true", {{"ClassIdentifier", abc}, {"NeedsIdentification", true}}, "abc1"},
        {"nullable Boolean true is -1",
         {{"ClassIdentifier", abc}, {"NeedsIdentification", true}, {"UseDeemedSavings", true}}, "abc1-1"},
        {"empty text and no value alike", {{"ClassIdentifier", abc}, {"S100_2", QString()}}, "abc0"},
        {"adjacent slots run together (1)", {{"S100_1", QStringLiteral("AB")}, {"S100_2", QStringLiteral("C")}}, "0ABC"},
        {"adjacent slots run together (2)", {{"S100_1", QStringLiteral("A")}, {"S100_2", QStringLiteral("BC")}}, "0ABC"},
        {"a text moved to the next slot", {{"S100_2", QStringLiteral("ABC")}}, "0ABC"},
        {"non-ASCII letter", {{"Name", QStringLiteral("Caf\u00e9")}}, "Caf?0"},
        {"outside the basic plane", {{"Name", QStringLiteral("x\U0001D11Ey")}}, "x??y0"},
        {"one third to 15 digits", {{"DeemedSavingElectricity", 1.0 / 3.0}}, "00.333333333333333"},
        {"16th digit does not count", {{"DeemedSavingElectricity", 0.3333333333333331}}, "00.333333333333333"},
        {"ten to the 15th", {{"DeemedSavingElectricity", 1e15}}, "01E15"},
        {"small number", {{"DeemedSavingElectricity", 0.00001}}, "01E-5"},
        {"numeric and Boolean slots", {{"F1", 2.75}, {"I1", qint32(7)}, {"B1", false}}, "02.7570"},
        {"negative whole numbers", {{"F1", -3.0}, {"I1", qint32(-2147483647 - 1)}}, "0-3-2147483648"},
        {"excluded property", {{"ClassIdentifier", abc}, {"MeasureUnit", QStringLiteral("kW")}}, "abc0"},
    };
    for (const auto& row : rows) {
        const QString hash = HashOf(row.writes);
        EXPECT_EQ(hash, Md5Of(row.bytes)) << row.what;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(hash).hasMatch()) << row.what;
    }
}

// Because the texts are joined without separators or names, the order of the properties is part of
// the hash: declaring them in another order, or adding a plain flag among them, changes the result
// for items whose own values stayed the same.
TEST(MD5HashHelpers, AreaItemHashesItsDescriptivePropertiesInDeclarationOrder)
{
    QStringList expected{"ClassIdentifier", "Name", "NeedsIdentification", "UseDeemedSavings",
                         "DeemedSavingElectricity", "DeemedSavingGas", "DeemedSavingOil", "DeemedSavingWater",
                         "DeemedSavingPropane", "DeemedSavingOther", "EnergyConsumptionRateElectricity",
                         "EnergyConsumptionRateGas", "EnergyConsumptionRateOil", "EnergyConsumptionRateWater",
                         "EnergyConsumptionRatePropane", "EnergyConsumptionRateOther",
                         "ControlEnergyConsumptionRateSavingsPercentage", "SUnlimited_1", "S8000_1"};
    expected << rtti::FamilyNames("S100_", 50) << rtti::FamilyNames("F", 70) << rtti::FamilyNames("I", 20)
             << rtti::FamilyNames("B", 50);
    // Guards the expected list itself, not the class: 19 names written out plus families of 50,
    // 70, 20 and 50 make 209.
    ASSERT_EQ(expected.size(), 209);

    QStringList taken;
    for (const rtti::MemberInfo* property : HashedProperties(TIBF_AreaItem::StaticClassInfo()))
        taken << property->propertyName;
    EXPECT_EQ(taken, expected);
}

namespace {

// Counts the notifications of one property through the editor-adapter hook of the base object.
struct NotificationCounter : EditorAdapterStub {
    QString property;
    int calls = 0;
    explicit NotificationCounter(QString name) : property(std::move(name)) {}
    // Adds one when the requested name is the watched one and nothing otherwise. The null result
    // offers no editor item; the request alone is what counts.
    TBOEditorAdpaterItem* FindByPropertyName(const QString& propertyName) override
    {
        calls += propertyName == property;
        return nullptr;
    }
};

}

TEST(MD5HashHelpers, OnSavingWritesTheHashOnlyWhenItChanged)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    NotificationCounter counter(QStringLiteral("AreaItemHashID"));
    item->SetAdapter(&counter);
    // This setter concerns another property, so the counter still stands at zero when the first
    // save begins.
    item->SetClassIdentifier(QStringLiteral("abc"));

    item->OnSaving();
    EXPECT_EQ(item->AreaItemHashID(), Md5Of("abc0"));
    EXPECT_EQ(counter.calls, 1);
    const double firstSave = item->LastModifiedDate().days;
    EXPECT_GT(firstSave, 0);

    item->SetMaterialCost(12.5);  // not part of the identity
    // Moves the stamp far back, so the later comparison can only hold if the second save sets it
    // anew. That comparison allows equality because both saves may fall on the same clock reading.
    item->SetLastModifiedDate(TDateTime{1.0});
    item->OnSaving();
    EXPECT_EQ(counter.calls, 1) << "an unchanged hash is not written again";
    EXPECT_GE(item->LastModifiedDate().days, firstSave) << "every save renews the modification time";

    // Turns the hashed text from "abc0" into "abc1", so this save must write the hash and notify a
    // second time.
    item->SetNeedsIdentification(true);
    item->OnSaving();
    EXPECT_EQ(item->AreaItemHashID(), Md5Of("abc1"));
    EXPECT_EQ(counter.calls, 2);
}
