// The entity-graph JSON writer: exact text, value forms, numbering and exclusions.
#include "GraphEntities.h"
#include "orm/CorvaneJsonSerializer.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string& part, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += part;
    return result;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}

// The text fixes the order as well: members follow the class declarations, and numbers are given
// as objects are first met, depth first, from the case as 1 to the detail as 5. Big is 2^53 + 1,
// which a double cannot hold, so its last digit shows that the value did not pass through one.
TEST(EntityJsonWriter, WritesTheSmallGraphExactly)
{
    const SampleGraph graph = MakeSampleCase();
    const std::string expected =
        R"({"$typename":"IJT_Case","$id":1,"$selfcontained":true,"ID":"{11111111-1111-1111-1111-111111111111}",)"
        R"("Title":"A \"q\"\/p\tb","State":"Closed","Rooms":[{"$typename":"IJT_Room","$id":2,)"
        R"("ID":"{22222222-2222-2222-2222-222222222222}","Name":"Kitchen","Case":{"$ref":1},"Devices":[)"
        R"({"$typename":"IJT_Device","$id":3,"ID":"{33333333-3333-3333-3333-333333333333}","Name":"Lamp",)"
        R"("Room":{"$ref":2},"Plan":null,"JSONDatd":null}],"Width":null,"S100_1":"x","S100_2":null,"Tags":""}],)"
        R"("Plan":{"$typename":"IJT_Plan","$id":4,"ID":"{44444444-4444-4444-4444-444444444444}"},)"
        R"("Detail":{"$typename":"IJT_Detail","$id":5,"ID":"{55555555-5555-5555-5555-555555555555}","Note":"n"},)"
        R"("FileMeasures":"W10=","Count":3,"Big":9007199254740993,"Amount":1.5,"Price":12.3456,"Flag":true,)"
        R"("Maybe":null,"When":"2021-03-04 10:11:12.345","Link":null})";
    EXPECT_EQ(WriteJson(graph.file), expected);
}

TEST(EntityJsonWriter, WritesValueForms)
{
    auto file = TBOBaseObject::Create<TIJT_Case>();
    struct Case {
        std::function<void()> set;
        std::string expected;
    };
    const QDate day(2021, 3, 4);
    // Midnight leaves the date alone, and a value below one day leaves the time alone. NaN and
    // infinity have no JSON form and give null. For FileMeasures an empty NString and one holding
    // an empty text stay distinct. The 57 characters make 19 groups of three bytes, each four
    // Base64 characters, so the line is 76 long.
    const Case cases[] = {
        {[&] { file->SetWhen(TDateTime{}); }, R"("When":"")"},
        {[&] { file->SetWhen(TDateTime::FromQDateTime(QDateTime(day, QTime(0, 0)))); }, R"("When":"2021-03-04")"},
        {[&] { file->SetWhen(TDateTime{(10 * 3600 + 11 * 60 + 12.345) / 86400}); }, R"("When":"10:11:12.345")"},
        {[&] { file->SetLink(NGuid(QUuid())); }, R"("Link":null)"},
        {[&] { file->SetAmount(NDouble(std::nan(""))); }, R"("Amount":null)"},
        {[&] { file->SetAmount(NDouble(-INFINITY)); }, R"("Amount":null)"},
        {[&] { file->SetAmount(NDouble(1e20)); }, R"("Amount":1E20)"},
        {[&] { file->SetAmount(NDouble(1.5e-7)); }, R"("Amount":1.5E-7)"},
        {[&] { file->SetTitle(QStringLiteral("\x01\b\f\n\r\\ ü€😀")); },
         "\"Title\":\"\\u0001\\b\\f\\n\\r\\\\ \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {[&] { file->SetFileMeasures(NString()); }, R"("FileMeasures":null)"},
        {[&] { file->SetFileMeasures(NString(QString())); }, R"("FileMeasures":"")"},
        // 57 bytes fill one Base64 line exactly ("???" encodes as "Pz8/"): the line break follows
        // it, and every "/" of the alphabet is escaped.
        {[&] { file->SetFileMeasures(NString(QString(57, u'?'))); }, R"("FileMeasures":")" + Repeat(R"(Pz8\/)", 19) + R"(\r\n")"},
    };
    // The rows change one and the same case, so earlier values remain in the text; each row
    // therefore looks for its own member alone.
    for (const Case& c : cases) {
        c.set();
        const std::string text = WriteJson(file);
        EXPECT_TRUE(Contains(text, c.expected)) << c.expected << "\n in " << text;
    }
}

TEST(EntityJsonWriter, NumbersEachDocumentFromOneAndWritesRepeatedObjectsAsBackReferences)
{
    const SampleGraph graph = MakeSampleCase();
    TCorvaneJsonSerializer writer;
    EXPECT_EQ(writer.ToJson(graph.file), writer.ToJson(graph.file));
    EXPECT_EQ(writer.ToJson(rtti::ObjectPtr()), "null");

    // A root list: elements are not self-contained; the second device's room is a back-reference.
    auto room = graph.file->Rooms().At(0);
    auto second = TBOBaseObject::Create<TIJT_Device>();
    second->SetRoom(room);
    // From device 1 the writer goes to its room 2, then to the case 3, its plan 4 and detail 5,
    // all before it meets the second device, which therefore gets 6.
    const std::string list = writer.ToJson(std::vector<rtti::ObjectPtr>{room->Devices().At(0), second});
    EXPECT_EQ(list.rfind(R"([{"$typename":"IJT_Device","$id":1,"ID":)", 0), 0u) << list;
    EXPECT_FALSE(Contains(list, "$selfcontained"));
    EXPECT_TRUE(Contains(list, R"({"$typename":"IJT_Device","$id":6,"ID":null,"Name":"","Room":{"$ref":2})")) << list;
}

TEST(EntityJsonWriter, WritesThePlanInFullOnlyWhenAnOrdinaryMemberMeetsItFirst)
{
    const SampleGraph graph = MakeSampleCase();
    auto device = graph.file->Rooms().At(0)->Devices().At(0);
    // Rooms come before the case's own plan member, so the device's ordinary reference meets the
    // plan first, as number 4, and writes its name too. The case's identity-only member then gives
    // a back-reference.
    device->SetPlan(graph.plan);
    const std::string full = WriteJson(graph.file);
    EXPECT_TRUE(Contains(full, R"("Plan":{"$typename":"IJT_Plan","$id":4,"ID":"{44444444-4444-4444-4444-444444444444}","Name":"Plan A"})")) << full;
    EXPECT_TRUE(Contains(full, R"("Plan":{"$ref":4})")) << full;

    // Without rooms the case's identity-only member comes first: the plan gets number 2 and no
    // name, and the device after it just refers to 2. The name is then missing from the whole
    // document.
    graph.file->Rooms().Clear();
    TCorvaneJsonSerializer writer;
    const std::string byIdentity = writer.ToJson(std::vector<rtti::ObjectPtr>{graph.file, device});
    EXPECT_TRUE(Contains(byIdentity, R"("Plan":{"$typename":"IJT_Plan","$id":2,"ID":"{44444444-4444-4444-4444-444444444444}"})")) << byIdentity;
    EXPECT_TRUE(Contains(byIdentity, R"("Plan":{"$ref":2})")) << byIdentity;
    EXPECT_FALSE(Contains(byIdentity, "Plan A"));
    EXPECT_FALSE(Contains(byIdentity, "Owner"));
}

TEST(EntityJsonWriter, LeavesExcludedMembersOutOfEveryObject)
{
    const SampleGraph graph = MakeSampleCase();
    // Excluded names are compared with the field name, F included, and without regard to case:
    // fNAME drops Name, while the property name itself has no effect.
    EXPECT_FALSE(Contains(WriteJson(graph.file, {QStringLiteral("fNAME")}), R"("Name")"));
    EXPECT_TRUE(Contains(WriteJson(graph.file, {QStringLiteral("Name")}), R"("Name")"));
    // Excluding a list also drops the objects reached through it, so the room's own name is gone.
    EXPECT_FALSE(Contains(WriteJson(graph.file, {QStringLiteral("FRooms")}), "Kitchen"));
}

TEST(EntityJsonWriter, LoadsAnUnloadedListWhileWriting)
{
    const SampleGraph graph = MakeSampleCase();
    auto room = graph.file->Rooms().At(0);
    auto stored = TBOBaseObject::Create<TIJT_Device>();
    stored->SetName(QStringLiteral("Stored"));
    // Setting a loader makes the list an unloaded one. The writer has to run the loader, or the
    // text would lack the stored device.
    room->Devices().SetLoader([stored](rtti::ListSlot::Items& items) { items.push_back(stored); });
    EXPECT_TRUE(Contains(WriteJson(graph.file), R"("Name":"Stored")"));
}
