// The entity-graph JSON reader: round trip, merging into local objects, the all-or-nothing read,
// errors and value coercions.
#include "GraphEntities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/EntityJsonErrors.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Stands in for the local store: finds objects by class and identity, else makes and keeps them.
struct LocalObjects {
    // The key is the class name directly followed by the identity in QUuid text form, so objects
    // of two classes may share one identity without replacing each other.
    std::map<QString, rtti::ObjectPtr> byKey;
    int lookups = 0;
    int created = 0;

    void Keep(const std::shared_ptr<rtti::Object>& object)
    {
        byKey[object->GetClassInfo().name + rtti::ObjectId(*object).toString()] = object;
    }

    // The lambda holds a pointer to this object, so copies of the finder share one map and one
    // pair of counters.
    TCorvaneJsonDeserializer::FindObjectEvent Finder()
    {
        return [this](const rtti::ClassInfo& cls, const QString& id) {
            ++lookups;
            // Passing the text through QUuid gives one spelling: an identity sent without braces
            // or in capitals still finds the object that Keep stored.
            const QString key = cls.name + QUuid::fromString(id).toString();
            // An empty identity means the object has none. Such a call skips the map here and
            // below, so two of them yield two separate objects instead of one shared under a
            // common key.
            if (!id.isEmpty())
                if (auto found = byKey.find(key); found != byKey.end())
                    return found->second;
            ++created;
            rtti::ObjectPtr made = cls.factory();
            if (!id.isEmpty())
                byKey[key] = made;
            return made;
        };
    }
};

// Swaps the first occurrence and leaves later ones alone. If the text is not found, the
// expectation records it and replace then throws std::out_of_range for npos, so a test cannot go
// on with an unchanged document.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

}

// GoogleTest builds a new fixture for each test, so the reader's memory of entities and the
// counters start empty and no test depends on another.
class EntityJsonReader : public ::testing::Test {
protected:
    TCorvaneJsonDeserializer reader{GraphRegistry()};
    LocalObjects local;

    void SetUp() override { reader.OnFindObject = local.Finder(); }

    std::shared_ptr<TIJT_Case> Read(const std::string& text)
    {
        return std::dynamic_pointer_cast<TIJT_Case>(reader.FromJson(text));
    }
};

// The store starts empty, so every object has to be made. Comparing the rewritten text covers the
// written members in one step; the checks after it cover pointer identity and what the document
// leaves out.
TEST_F(EntityJsonReader, ReadsWhatTheWriterWroteIntoNewObjects)
{
    const SampleGraph graph = MakeSampleCase();
    const std::string text = WriteJson(graph.file);
    auto file = Read(text);
    ASSERT_TRUE(file);
    EXPECT_NE(file, graph.file);
    EXPECT_EQ(WriteJson(file), text);
    auto room = file->Rooms().At(0);
    EXPECT_EQ(room->_Case(), file);
    EXPECT_EQ(room->Devices().At(0)->Room(), room);
    EXPECT_EQ(file->_Plan()->ID(), RepeatedUuid('4'));
    EXPECT_TRUE(file->_Plan()->Name().isEmpty());  // carried by identity only
    EXPECT_FALSE(file->Owner());                   // never travels
    EXPECT_EQ(reader.Entities().size(), 5u);
}

// MakeSampleCase gives the same identities on each call, so the second graph acts as a newer
// version of the objects held locally.
TEST_F(EntityJsonReader, MergesANewerVersionIntoTheLocalObjectsInPlace)
{
    const SampleGraph older = MakeSampleCase();
    auto localRoom = older.file->Rooms().At(0);
    auto localDevice = localRoom->Devices().At(0);
    for (const rtti::ObjectPtr& o : std::initializer_list<rtti::ObjectPtr>{older.file, older.plan, older.file->Detail(), localRoom, localDevice})
        local.Keep(o);
    // The list's address is kept to show later that the reader refills the existing list and does
    // not put a new one in its place.
    const auto* localDevices = &localRoom->Devices();

    const SampleGraph newer = MakeSampleCase();
    newer.file->SetTitle(QStringLiteral("Renamed"));
    // An empty value is written as null, so the merge has to clear the local 3, not skip the
    // member.
    newer.file->SetCount(NInt());
    auto newerRoom = newer.file->Rooms().At(0);
    newerRoom->SetName(QStringLiteral("Hall"));
    // The document then holds an empty list, which empties the local one. A list that arrives as a
    // proxy is left alone instead.
    newerRoom->Devices().Clear();
    auto added = TBOBaseObject::Create<TIJT_Room>();
    added->SetID(RepeatedUuid('6'));
    added->Set_Case(newer.file);
    newer.file->Rooms().Add(added);
    const std::string text = WriteJson(newer.file);

    auto merged = Read(text);
    EXPECT_EQ(merged, older.file);
    EXPECT_EQ(WriteJson(merged), text);  // every member now as the document has it
    EXPECT_EQ(merged->Rooms().At(0), localRoom);
    EXPECT_EQ(&localRoom->Devices(), localDevices);
    EXPECT_TRUE(localRoom->Devices().IsEmpty());
    EXPECT_EQ(merged->Owner(), older.plan);  // absent from the document: kept
    EXPECT_EQ(merged->_Plan(), older.plan);
    // The plan travels by identity without its name, and a missing member must leave the local
    // value standing.
    EXPECT_EQ(older.plan->Name(), QStringLiteral("Plan A"));
    EXPECT_EQ(local.created, 1);  // only the added room

    // Read again by the same reader: every object comes from its memory, none is looked up again.
    const int lookups = local.lookups;
    Read(text);
    EXPECT_EQ(local.lookups, lookups);
}

// A read that merged while parsing could not take back the changes made before a fault. The checks
// therefore ask for more than an error: old values, no lookup, no remembered entity and the
// deserializing state ended.
TEST_F(EntityJsonReader, ChangesNothingWhenAnyPartOfTheDocumentFails)
{
    const SampleGraph older = MakeSampleCase();
    auto localRoom = older.file->Rooms().At(0);
    local.Keep(older.file);
    local.Keep(localRoom);

    const SampleGraph newer = MakeSampleCase();
    newer.file->SetTitle(QStringLiteral("Renamed"));
    newer.file->Rooms().At(0)->SetName(QStringLiteral("Hall"));
    // The rooms come before the faulty last member: they must not be merged either.
    const std::string text = Replaced(WriteJson(newer.file), R"("Link":null)", R"("Link":5)");

    EXPECT_THROW(Read(text), EIncompatibleJsonValueType);
    EXPECT_EQ(older.file->Title(), QStringLiteral("A \"q\"/p\tb"));
    EXPECT_EQ(localRoom->Name(), QStringLiteral("Kitchen"));
    EXPECT_EQ(local.lookups, 0);
    EXPECT_TRUE(reader.Entities().empty());
    EXPECT_FALSE(ApplicationState().IsDeserializing());
}

TEST_F(EntityJsonReader, RaisesTheErrorOfEachMalformedValue)
{
    const std::string incompatible = "Incompatible json value. Cannot serialize to the proper type.\r\n";
    // Ends in a comma, so each row adds its members and the closing brace. It already takes object
    // number 1, which is what the room in the last row collides with.
    const std::string head = R"({"$typename":"IJT_Case","$id":1,"ID":"{11111111-1111-1111-1111-111111111111}",)";
    // A wrong JSON kind gives the shared prefix, while text or a number that cannot be converted
    // gives a message quoting it: 4000000000 is above 2147483647, the top of a 32-bit integer, and
    // is refused, not wrapped.
    const struct {
        std::string members;
        std::string message;
    } rows[] = {
        {R"("Flag":1})", incompatible + "Flag: (Boolean): Not a JSON boolean"},
        {R"("Flag":null})", incompatible + "Flag: (Boolean): Not a JSON boolean"},
        {R"("When":5})", incompatible + "(TDateTime): Not a JSON String"},
        {R"("Link":true})", incompatible + "(TGUID): Not a JSON String or NULL"},
        {R"("Rooms":"x"})", incompatible + "(Proxy): Expected JSON Object, Array or Null"},
        {R"("Rooms":{"$proxy":"list","member":"Rooms"}})", incompatible + "(ProxyInfo): ProxyClass property not found"},
        {R"("Detail":{"$proxy":"single","class":"IJT_Case"}})", incompatible + "(ProxyInfo): ProxyMember property not found"},
        {R"("Detail":{"$reference":"many"}})", incompatible + "Invalid $reference indicator"},
        {R"("Detail":{"$reference":"single","class":"IJT_Case","member":"Detail","$id":"1"}})", incompatible + "Missing $type"},
        {R"("Detail":{"$reference":"single","class":"IJT_Case","member":"Detail","$id":"1","$typename":"IJT_Detail"}})", incompatible + "Missing key"},
        {R"("Count":"abc"})", "'abc' is not a valid integer"},
        {R"("Count":4000000000})", "'4000000000' is not a valid integer"},
        {R"("Amount":"1,5"})", "'1,5' is not a valid floating point value"},
        {R"("When":"2021-13-01"})", "'2021-13-01' is not a valid date and time"},
        {R"("Link":"{nope}"})", "'{nope}' is not a valid GUID"},
        {R"("Rooms":[{"$typename":"IJT_Room","$id":1,"ID":null}]})", "Duplicate object number 1"},
    };
    for (const auto& row : rows) {
        // The exact message is compared, so the exception is caught by hand; without ADD_FAILURE a
        // row that reads without error would pass unnoticed.
        try {
            Read(head + row.members);
            ADD_FAILURE() << "no error for " << row.members;
        } catch (const EJsonReadError& e) {
            EXPECT_EQ(e.what(), row.message) << row.members;
        }
    }
    EXPECT_THROW(Read(R"({"$typename":)"), EJsonReadError);

    TCorvaneJsonDeserializer withoutHandler(GraphRegistry());
    try {
        withoutHandler.FromJson(head + "\"Title\":\"x\"}");
        ADD_FAILURE() << "no error without handler";
    } catch (const EIncompatibleJsonValueType& e) {
        EXPECT_EQ(e.what(), incompatible + "OnFindObject not assigned");
    }
}

TEST_F(EntityJsonReader, CoercesValuesOfAnUnexpectedKind)
{
    const QDate day(2021, 3, 4);
    // Some unexpected kinds fall back instead of raising an error: for Count, 2.5 and true give 0,
    // not 2 or 1, while the string 12 is parsed. Price counts ten-thousandths, so 12.3456 becomes
    // 123456. Archived is the third state name and gives 2; an unknown name or an index past the
    // last, such as 7, gives 0. A time without a date is a fraction of a day: 10:11:12.345 is
    // 36672.345 of 86400 seconds, about 0.424. A line break inside Base64 text is skipped.
    const struct {
        const char* member;
        const char* json;
        rtti::Value expected;
    } rows[] = {
        {"Count", "2.5", qint32(0)},
        {"Count", "true", qint32(0)},
        {"Count", "\"12\"", qint32(12)},
        {"Count", "null", rtti::Value()},
        {"Big", "\"5000000000\"", qint64(5000000000)},
        {"Amount", "\"1.25\"", 1.25},
        {"Amount", "3", 3.0},
        {"Amount", "false", 0.0},
        {"Price", "12.3456", rtti::Currency{123456}},
        {"Title", "12", QStringLiteral("12")},
        {"Title", "2.5", QStringLiteral("2.5")},
        {"Title", "true", QStringLiteral("true")},
        {"Title", "null", QString()},
        {"FileMeasures", "\"null\"", QString()},
        {"FileMeasures", "null", rtti::Value()},
        {"FileMeasures", "\"W1\\r\\n0=\"", QStringLiteral("[]")},
        {"State", "\"Archived\"", qint32(2)},
        {"State", "1", qint32(1)},
        {"State", "\"Unknown\"", qint32(0)},
        {"State", "7", qint32(0)},
        {"When", "\"\"", TDateTime{}},
        {"When", "null", TDateTime{}},
        {"When", "\"2021-03-04\"", TDateTime::FromQDateTime(QDateTime(day, QTime(0, 0)))},
        {"When", "\"10:11:12.345\"", TDateTime{(10 * 3600 + 11 * 60 + 12.345) / 86400}},
        {"When", "\"2021-03-04 10:11:12.345\"", TDateTime::FromQDateTime(QDateTime(day, QTime(10, 11, 12, 345)))},
        {"Link", "\"22222222-2222-2222-2222-222222222222\"", RepeatedUuid('2')},
        {"Link", "null", rtti::Value()},
        {"Maybe", "null", rtti::Value()},
    };
    for (const auto& row : rows) {
        // A null identity makes the finder create a new case for each row, so no value is left
        // over from the row before.
        const std::string text = std::string(R"({"$typename":"IJT_Case","ID":null,")") + row.member + "\":" + row.json + "}";
        auto file = Read(text);
        ASSERT_TRUE(file) << text;
        const rtti::MemberInfo* member = file->GetClassInfo().FindProperty(QString::fromLatin1(row.member));
        EXPECT_EQ(member->read(*file), row.expected) << text;
    }
}

// Case finds the property _Case, Tags finds the field FTags, which has no property, and JSONDatd
// finds JSONData through its field name. NoSuchMember matches nothing and is passed over without
// an error.
TEST_F(EntityJsonReader, FindsMembersByPropertyUnderscoreOrFieldName)
{
    auto file = Read(R"({"$typename":"IJT_Case","$id":1,"ID":null,"Rooms":[{"$typename":"IJT_Room","ID":null,"Case":{"$ref":1},)"
                     R"("Tags":"t","NoSuchMember":1,"Devices":[{"$typename":"IJT_Device","ID":null,"JSONDatd":"{}"}]}]})");
    auto room = file->Rooms().At(0);
    EXPECT_EQ(room->_Case(), file);
    EXPECT_EQ(room->GetClassInfo().FindField(QStringLiteral("FTags"))->read(*room), rtti::Value(QStringLiteral("t")));
    EXPECT_EQ(room->Devices().At(0)->JSONData(), NString(QStringLiteral("{}")));
}

// Objects without identity cannot be matched, so a and b stay two devices. The two entries with
// one identity become a single object that stands in the result twice, and the later name, d,
// remains.
TEST_F(EntityJsonReader, TellsObjectsWithoutIdentityApartAndMergesRepeatedIdentities)
{
    const auto devices = reader.FromJsonList(
        R"([{"$typename":"IJT_Device","ID":null,"Name":"a"},{"$typename":"IJT_Device","ID":null,"Name":"b"},)"
        R"({"$typename":"IJT_Device","ID":"{33333333-3333-3333-3333-333333333333}","Name":"c"},)"
        R"({"$typename":"IJT_Device","ID":"{33333333-3333-3333-3333-333333333333}","Name":"d"}])");
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_NE(devices[0], devices[1]);
    EXPECT_EQ(devices[2], devices[3]);
    EXPECT_EQ(std::static_pointer_cast<TIJT_Device>(devices[0])->Name(), QStringLiteral("a"));
    EXPECT_EQ(std::static_pointer_cast<TIJT_Device>(devices[2])->Name(), QStringLiteral("d"));
}

TEST_F(EntityJsonReader, LeavesOutWhatCannotStandInItsPlace)
{
    // Of the five list entries two remain, the rooms numbered 2 and 3. Room 3 opens a numbering
    // scope of its own: its reference to 1 does not reach the case outside, so its _Case stays
    // empty, and the last entry, outside that scope, cannot see number 3.
    auto file = Read(R"({"$typename":"IJT_Case","$id":1,"ID":null,"Detail":{"$typename":"IJT_Gone","ID":null},)"
                     R"("Rooms":[{"$typename":"IJT_Gone","ID":null},)"
                     R"({"$ref":7},{"$typename":"IJT_Room","$id":2,"ID":null,"Case":{"$ref":1}},)"
                     R"({"$typename":"IJT_Room","$selfcontained":true,"$id":3,"ID":null,"Case":{"$ref":1}},{"$ref":3}]})");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Detail());
    // The unknown type, the unknown number and the number of a self-contained scope are left out.
    ASSERT_EQ(file->Rooms().Count(), 2);
    EXPECT_EQ(file->Rooms().At(0)->_Case(), file);
    EXPECT_FALSE(file->Rooms().At(1)->_Case());

    // An object of a known class where its member takes another would receive values it was never
    // sent for: the document is refused.
    for (const char* misplaced : {R"("Detail":{"$typename":"IJT_Plan","ID":null})", R"("Rooms":[{"$typename":"IJT_Plan","ID":null}])"})
        EXPECT_THROW(Read(std::string(R"({"$typename":"IJT_Case","ID":null,)") + misplaced + "}"), EJsonReadError) << misplaced;

    // The class is checked on what the handler returns as well: a plan handed over where a case
    // was asked for must not receive the case's members.
    reader.OnFindObject = [](const rtti::ClassInfo&, const QString&) -> rtti::ObjectPtr {
        return TBOBaseObject::Create<TIJT_Plan>();
    };
    EXPECT_THROW(Read(R"({"$typename":"IJT_Case","ID":null})"), EJsonReadError);
}

TEST_F(EntityJsonReader, KeepsReferencesToUnknownObjectsForLaterResolution)
{
    auto finder = local.Finder();
    // Returns no object for a detail and lets the usual finder serve the other classes. Comparing
    // addresses works because each StaticClassInfo returns one static object.
    reader.OnFindObject = [&](const rtti::ClassInfo& cls, const QString& id) {
        return &cls == &TIJT_Detail::StaticClassInfo() ? nullptr : finder(cls, id);
    };
    auto file = Read(R"({"$typename":"IJT_Case","ID":"{11111111-1111-1111-1111-111111111111}","Detail":{"$reference":"single",)"
                     R"("class":"IJT_Case","member":"Detail","$id":"{11111111-1111-1111-1111-111111111111}",)"
                     R"("$typename":"IJT_Detail","key":"{55555555-5555-5555-5555-555555555555}"}})");
    // A reference whose target cannot be found is no error; it is listed so that the member can be
    // filled later.
    ASSERT_EQ(reader.DeferredLoadListCount(), 1);
    const TDeferredLoadItem& item = reader.DeferredLoadListGet(0);
    EXPECT_EQ(item.className, QStringLiteral("TIJT_Case"));
    EXPECT_EQ(item.itemType, QStringLiteral("TIJT_Detail"));
    EXPECT_FALSE(reader.TryResolveReference(item));

    // Once the handler serves details, the second read makes the missing object and fills its
    // note. Resolving the same item then sets Detail on the case from the first read.
    reader.OnFindObject = finder;
    reader.FromJson(R"({"$typename":"IJT_Detail","ID":"{55555555-5555-5555-5555-555555555555}","Note":"late"})");
    EXPECT_TRUE(reader.TryResolveReference(item));
    EXPECT_EQ(file->Detail()->Note(), NString(QStringLiteral("late")));
    reader.DeferredLoadListRemoveItem(item);
    EXPECT_EQ(reader.DeferredLoadListCount(), 0);
}

// A reader limited to some classes refuses a document that names any other, as an object or as a
// reference, before it asks for a single object.
TEST_F(EntityJsonReader, RefusesADocumentNamingAClassItDoesNotAccept)
{
    reader.AcceptClass = [](const rtti::ClassInfo& cls) { return &cls != &TIJT_Detail::StaticClassInfo(); };
    const std::string head = R"({"$typename":"IJT_Case","ID":"{11111111-1111-1111-1111-111111111111}",)";
    for (const std::string detail :
         {R"("Detail":{"$typename":"IJT_Detail","ID":"{55555555-5555-5555-5555-555555555555}","Note":"x"}})",
          R"("Detail":{"$reference":"single","class":"IJT_Case","member":"Detail","$id":"1","$typename":"IJT_Detail",)"
          R"("key":"{55555555-5555-5555-5555-555555555555}"}})"}) {
        try {
            Read(head + detail);
            ADD_FAILURE() << detail;
        } catch (const EJsonReadError& e) {
            EXPECT_STREQ(e.what(), "The document holds a TIJT_Detail, which is not accepted here");
        }
    }
    EXPECT_EQ(local.lookups, 0);
    EXPECT_EQ(reader.DeferredLoadListCount(), 0);
    // The refusals leave the reader usable: the same one then reads a document of accepted
    // classes.
    EXPECT_TRUE(Read(head + R"("Title":"kept"})"));
}

TEST_F(EntityJsonReader, MarksTheApplicationAsDeserializingWhileReading)
{
    bool duringRead = false;
    auto finder = local.Finder();
    reader.OnFindObject = [&](const rtti::ClassInfo& cls, const QString& id) {
        // The finder runs in the middle of a read, so the state is sampled here; once FromJson has
        // returned it is false again.
        duringRead = ApplicationState().IsDeserializing();
        return finder(cls, id);
    };
    Read(R"({"$typename":"IJT_Case","ID":null})");
    EXPECT_TRUE(duringRead);
    EXPECT_FALSE(ApplicationState().IsDeserializing());
}

TEST_F(EntityJsonReader, RefusesDocumentsNestedTooDeeply)
{
    // Each step opens one more case as the Detail of the one before, and the closing braces match,
    // so the text is well formed. The depth of 5000 has to end in an ordinary error, not in an
    // exhausted stack.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += R"({"$typename":"IJT_Case","ID":null,"Detail":)";
    text += "null" + std::string(5000, '}');
    try {
        Read(text);
        ADD_FAILURE() << "no error";
    } catch (const EJsonReadError& e) {
        EXPECT_EQ(e.what(), std::string("The JSON text nests deeper than 512 levels"));
    }
}

TEST_F(EntityJsonReader, KeepsAnAssociationTheDocumentLeavesUnloaded)
{
    const SampleGraph graph = MakeSampleCase();
    auto room = graph.file->Rooms().At(0);
    local.Keep(room);
    // The root is a room, so Read returns null and its result is not used. A proxy does not say
    // which devices exist, so the one in the local room stays.
    Read(R"({"$typename":"IJT_Room","ID":"{22222222-2222-2222-2222-222222222222}","Name":"Hall",)"
         R"("Devices":{"$proxy":"list","key":"{22222222-2222-2222-2222-222222222222}","class":"IJT_Room","member":"Devices"}})");
    EXPECT_EQ(room->Name(), QStringLiteral("Hall"));
    EXPECT_EQ(room->Devices().Count(), 1);
}
