// The proxy-info and lazy-blob forms: written, read back on their own, checked, and a list that a
// document leaves unloaded loading through the reader's proxy loader.
#include "GraphEntities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"
#include "orm/EntityJsonErrors.h"

#include <gtest/gtest.h>

namespace {

// Serves both as the identity of the case and as the key in the expected proxy texts, where it is
// spelled out again; the two have to agree.
const QString kCaseId = QStringLiteral("{11111111-1111-1111-1111-111111111111}");

// Hands out rooms for the proxy of a case's rooms and remembers what it was asked.
struct RoomLoader : IJsonProxyLoader {
    // Kept in call order, so its size tells how often a load was asked for.
    std::vector<TJsonProxyInfo> asked;
    std::vector<rtti::ObjectPtr> LoadProxyValue(const TJsonProxyInfo& info) override
    {
        asked.push_back(info);
        auto room = TBOBaseObject::Create<TIJT_Room>();
        room->SetName(QStringLiteral("loaded"));
        // The plan is a deliberate stranger: the loader's return type admits any object, and the
        // reader has to keep it out of a list of rooms.
        return {room, TBOBaseObject::Create<TIJT_Plan>()};
    }
};

}

TEST(EntityJsonLazyForms, WrittenAndReadBackOnTheirOwn)
{
    TCorvaneJsonSerializer writer;
    TCorvaneJsonDeserializer reader(GraphRegistry());
    // The rows cover a text key, a number key and no key, which is written as null rather than
    // left out. The texts also fix the member order and the escaping of a slash as \/.
    const struct {
        TJsonProxyInfo info;
        const char* text;
    } proxies[] = {
        {{TProxyType::List, QStringLiteral("IJT_Case"), QStringLiteral("Rooms"), kCaseId},
         R"({"$proxy":"list","key":"{11111111-1111-1111-1111-111111111111}","class":"IJT_Case","member":"Rooms"})"},
        {{TProxyType::Single, QStringLiteral("IJT_Case"), QStringLiteral("Plan"), qint64(7)},
         R"({"$proxy":"single","key":7,"class":"IJT_Case","member":"Plan"})"},
        {{TProxyType::Single, QStringLiteral("A"), QStringLiteral("b/c"), rtti::Value()},
         R"({"$proxy":"single","key":null,"class":"A","member":"b\/c"})"},
    };
    // Each row is checked both ways: the info must give exactly the text, and the text must give
    // back an equal info.
    for (const auto& row : proxies) {
        EXPECT_EQ(writer.ToJson(row.info), row.text);
        const TJsonProxyInfo back = reader.ProxyInfoFromJson(row.text);
        EXPECT_EQ(back.ProxyType, row.info.ProxyType) << row.text;
        EXPECT_EQ(back.ProxyClass, row.info.ProxyClass) << row.text;
        EXPECT_EQ(back.ProxyMember, row.info.ProxyMember) << row.text;
        EXPECT_EQ(back.Key, row.info.Key) << row.text;
    }
    // The kind is matched without regard to case, the members may come in another order than the
    // writer's, and a boolean key does not stop the read.
    EXPECT_EQ(reader.ProxyInfoFromJson(R"({"$proxy":"LIST","class":"A","member":"B","key":true})").ProxyType, TProxyType::List);

    // A fractional key shows that the number is kept as it is: 2.5 is written as 2.5 and compares
    // equal after reading.
    const TJsonBlobInfo blob{QStringLiteral("IJT_Case"), QStringLiteral("Photo"), 2.5};
    const std::string blobText = writer.ToJson(blob);
    EXPECT_EQ(blobText, R"({"$lazyblob":true,"key":2.5,"class":"IJT_Case","member":"Photo"})");
    const TJsonBlobInfo blobBack = reader.BlobInfoFromJson(blobText);
    EXPECT_EQ(blobBack.BlobClass, blob.BlobClass);
    EXPECT_EQ(blobBack.BlobMember, blob.BlobMember);
    EXPECT_EQ(blobBack.Key, blob.Key);
    // A scalar key is kept, while a key that is an array is read as null instead of raising an
    // error.
    EXPECT_FALSE(rtti::IsNull(reader.BlobInfoFromJson(R"({"$lazyblob":true,"class":"A","member":"B","key":"k"})").Key));
    EXPECT_TRUE(rtti::IsNull(reader.BlobInfoFromJson(R"({"$lazyblob":true,"class":"A","member":"B","key":[1]})").Key));
}

TEST(EntityJsonLazyForms, MalformedFormsAreNamedInTheError)
{
    TCorvaneJsonDeserializer reader(GraphRegistry());
    // The reads are wrapped in functions because they call two different methods with different
    // results. Most rows leave out exactly one required member, and the text beside them is the
    // detail the error must carry for it.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { reader.ProxyInfoFromJson("[]"); }, "(ProxyInfo): Expected JSON Object"},
        {[&] { reader.ProxyInfoFromJson(R"({"class":"A","member":"B"})"); }, "(ProxyInfo): Proxy property not found"},
        {[&] { reader.ProxyInfoFromJson(R"({"$proxy":"list","member":"B"})"); }, "(ProxyInfo): ProxyClass property not found"},
        {[&] { reader.ProxyInfoFromJson(R"({"$proxy":"list","class":"A"})"); }, "(ProxyInfo): ProxyMember property not found"},
        {[&] { reader.BlobInfoFromJson("1"); }, "(BlobInfo): Not a JSON object"},
        {[&] { reader.BlobInfoFromJson(R"({"$lazyblob":true,"member":"B"})"); }, "(BlobInfo): ProxyClass property not found"},
        {[&] { reader.BlobInfoFromJson(R"({"$lazyblob":true,"class":"A"})"); }, "(BlobInfo): ProxyMember property not found"},
        {[&] { reader.BlobInfoFromJson(R"({"class":"A","member":"B"})"); }, "(BlobInfo): Blob property not found"},
    };
    // Only the expected exception type is caught, so an error of any other type escapes the loop
    // and fails the test.
    for (const auto& [read, detail] : cases) {
        try {
            read();
            ADD_FAILURE() << detail;
        } catch (const EIncompatibleJsonValueType& e) {
            // The whole message is compared: a fixed first line, a carriage return and line feed,
            // then the detail that names the form and what was wrong.
            EXPECT_EQ(std::string(e.what()), std::string("Incompatible json value. Cannot serialize to the proper type.\r\n") + detail);
        }
    }
}

TEST(EntityJsonLazyForms, ProxyInfoOfAnAssociationNotYetLoaded)
{
    auto file = TBOBaseObject::Create<TIJT_Case>();
    file->SetID(QUuid::fromString(kCaseId));
    // The lookup result is dereferenced at once, so both names must exist in the class. The
    // reference is looked up as _Plan, although its proxy info will call it Plan.
    const rtti::MemberInfo& rooms = *file->GetClassInfo().FindProperty(QStringLiteral("Rooms"));
    const rtti::MemberInfo& plan = *file->GetClassInfo().FindProperty(QStringLiteral("_Plan"));
    // A new case has nothing to describe: its list has no loader and so counts as loaded, and its
    // reference holds no id.
    EXPECT_FALSE(ProxyInfoOf(*file, rooms)) << "a loaded list";
    EXPECT_FALSE(ProxyInfoOf(*file, plan)) << "no reference";

    // Having a loader is what makes the list count as unloaded, so one that adds nothing is enough
    // here. The reference likewise gets an id but no object.
    rooms.listSlot(*file)->SetLoader([](rtti::ListSlot::Items&) {});
    plan.referenceSlot(*file)->SetId(RepeatedUuid('4'));
    const auto listInfo = ProxyInfoOf(*file, rooms);
    // The optional is dereferenced next, so the test has to stop here if it is empty.
    ASSERT_TRUE(listInfo);
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(*listInfo),
              R"({"$proxy":"list","key":"{11111111-1111-1111-1111-111111111111}","class":"IJT_Case","member":"Rooms"})");
    // The key depends on the kind of association: a list is keyed by the id of the case that owns
    // it, a single reference by the id of the object it points to.
    const auto planInfo = ProxyInfoOf(*file, plan);
    ASSERT_TRUE(planInfo);
    EXPECT_EQ(planInfo->ProxyType, TProxyType::Single);
    EXPECT_EQ(planInfo->Key, rtti::Value(QStringLiteral("{44444444-4444-4444-4444-444444444444}")));
    EXPECT_EQ(planInfo->ProxyMember, QStringLiteral("Plan"));
}

TEST(EntityJsonLazyForms, AnUnloadedListLoadsThroughTheProxyLoaderOnItsFirstRead)
{
    TCorvaneJsonDeserializer reader(GraphRegistry());
    // Each lookup makes a new object, so the case in this test starts without any content of its
    // own.
    reader.OnFindObject = [](const rtti::ClassInfo& cls, const QString&) { return cls.factory(); };
    // The test keeps its own pointer besides the reader's, to see afterwards what the loader was
    // asked.
    auto loader = std::make_shared<RoomLoader>();
    reader.ProxyLoader = loader;
    const std::string text = R"({"$typename":"IJT_Case","ID":")" + kCaseId.toStdString()
        + R"(","Rooms":{"$proxy":"list","key":"{11111111-1111-1111-1111-111111111111}","class":"IJT_Case","member":"Rooms"}})";
    // The static cast relies on the class passed to the reader, which refuses a root of another
    // class.
    auto file = std::static_pointer_cast<TIJT_Case>(reader.FromJson(text, &TIJT_Case::StaticClassInfo()));
    EXPECT_TRUE(loader->asked.empty()) << "nothing is loaded while reading";
    // This count is the first read of the list and triggers the load. The loader returns two
    // objects, a room and a plan, and one is left.
    ASSERT_EQ(file->Rooms().Count(), 1) << "the plan the loader also gave is no room";
    EXPECT_EQ(file->Rooms().At(0)->Name(), QStringLiteral("loaded"));
    ASSERT_EQ(loader->asked.size(), 1u);
    EXPECT_EQ(loader->asked[0].ProxyType, TProxyType::List);
    EXPECT_EQ(loader->asked[0].ProxyMember, QStringLiteral("Rooms"));
    // A second read must be served from the loaded list, so the number of requests stays at one.
    file->Rooms().Count();
    EXPECT_EQ(loader->asked.size(), 1u);
}
