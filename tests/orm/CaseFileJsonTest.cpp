// A whole case file through the entity-graph JSON: written, read into an empty store and merged
// into a store that holds an older version, every exchanged member compared.
#include "model/Entities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Builds a complete case file, writes it as entity-graph JSON and reads it back into stores of
// different content. Make fills simple members from a seed through the class information, and
// MakeCaseFile links the objects into one graph. LocalStore supplies the reader's OnFindObject
// callback, which decides whether an object of the text lands in an existing local object or a new
// one. The callback must be set before FromJson runs. Graphs are compared by writing them again
// and comparing the texts.
QUuid IdOf(int n)
{
    // Only the first field depends on the number, so the same number always gives the same
    // identity. Two case files built from different seeds therefore describe the same objects.
    return QUuid(uint(n), 0x1234, 0x5678, 1, 2, 3, 4, 5, 6, 7, 8);
}

// A distinct value of the member's kind for each seed.
rtti::Value SampleValue(const rtti::MemberInfo& member, int seed)
{
    switch (member.kind) {
    // The quote, slash, backslash and accented letter make the text pass through the writer's
    // escaping and character encoding.
    case rtti::Kind::Text: return QStringLiteral("v%1 \"/\\ é").arg(seed);
    case rtti::Kind::Integer: return qint32(seed);
    case rtti::Kind::Int64: return qint64(seed) * 1000000;
    case rtti::Kind::Double: return seed + 0.25;
    case rtti::Kind::Currency: return rtti::Currency{seed * 10000 + 1234};
    case rtti::Kind::Boolean: return seed % 2 == 0;
    // The remainder keeps the index inside the list of names: with three names, seed 7 gives 1.
    // Different seeds can therefore share a value here, as they do for Boolean.
    case rtti::Kind::Enumeration: return qint32(seed % member.enumeration->names.size());
    case rtti::Kind::DateTime: return TDateTime{44000 + seed + 0.5};
    // The offset keeps sample values apart from the object identities, which use small numbers.
    case rtti::Kind::Guid: return IdOf(100000 + seed);
    case rtti::Kind::Reference:
    case rtti::Kind::List: break;
    }
    return {};
}

// Every stored simple member gets a value that depends on the seed; the identity is given.
template <class T>
std::shared_ptr<T> Make(int id, int seed)
{
    auto object = TBOBaseObject::Create<T>();
    object->SetID(IdOf(id));
    // The seed advances only for members that are filled, so neighbouring members get different
    // seeds and a mix-up of two text members shows. The same class and seed give the same values
    // again.
    for (const rtti::MemberInfo* member : object->GetClassInfo().AllMembers())
        if (member->stored && !member->isId && member->store && member->IsSimple())
            member->store(*object, SampleValue(*member, seed++));
    return object;
}

struct CaseFile {
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Program> program;
};

CaseFile MakeCaseFile(int seed)
{
    // Identities are fixed numbers and the seed changes only the values, so MakeCaseFile(1) and
    // MakeCaseFile(500) are two versions of one file.
    CaseFile c{Make<TIBF_File>(1, seed), Make<TIBF_Program>(2, seed)};
    auto& file = *c.file;
    file.Set_Program(c.program);
    // Set after Make, replacing its sample text with a JSON text. Its quotes and its \n escape
    // have to be escaped once more when it's written inside the outer JSON.
    file.SetAreaItemNotes(NString(QStringLiteral(R"({"photoNotes":[],"textNotes":[{"id":"{A}","hash":"H","text":"line\nnext"}]})")));
    auto client = Make<TIBF_ClientInfo>(3, seed);
    // Links are set by hand in both directions: the child's reference to the file and the file's
    // own member or list.
    client->Set_File(c.file);
    file.SetClientInfo(client);
    auto building = Make<TIBF_BuildingInfo>(4, seed);
    file.SetBuildingInfo(building);
    auto utility = Make<TIBF_Utility>(5, seed);
    utility->Set_File(c.file);
    auto tier = Make<TIBF_TieredCost>(6, seed);
    tier->SetUtility(utility);
    utility->TieredCosts().Add(tier);
    file.Utilities().Add(utility);
    auto schedule = Make<TIBF_OperatingSchedule>(7, seed);
    schedule->Set_File(c.file);
    file.Operating_Schedules().Add(schedule);
    auto todo = Make<TIBF_ToDo>(8, seed);
    todo->SetBacklink(c.file);
    file.ToDo().Add(todo);
    // The first area gets identity 10 with items 20 and 21 and link 30, the second 11 with 22, 23
    // and 31, so no identity is used twice.
    for (int a = 0; a < 2; ++a) {
        auto area = Make<TIBF_Area>(10 + a, seed + a);
        area->Set_File(c.file);
        file.Areas().Add(area);
        auto control = Make<TIBF_AreaItem>(20 + 2 * a, seed);
        auto lamp = Make<TIBF_AreaItem>(21 + 2 * a, seed + 7);
        for (const auto& item : {control, lamp}) {
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
        auto link = Make<TIBF_ControlAreaItem>(30 + a, seed);
        link->SetControl(control);
        // The link refers to its control as an object but to the lamp by identity only.
        link->SetAreaItemLinkID(lamp->ID());
        control->ControlledItems().Add(link);
    }
    return c;
}

// Stands in for the local store: objects by class and identity, new ones made and kept.
struct LocalStore {
    std::map<std::pair<QString, QString>, rtti::ObjectPtr> objects;
    int created = 0;

    // Keeps every object reachable from the root under its class and identity.
    void KeepGraph(const rtti::ObjectPtr& root)
    {
        std::vector<rtti::ObjectPtr> pending{root};
        while (!pending.empty()) {
            rtti::ObjectPtr o = pending.back();
            pending.pop_back();
            // The braced upper-case form has to match the identity text the reader passes to
            // Finder, or lookups would miss objects kept here.
            const auto key = std::make_pair(o->GetClassInfo().name, rtti::ObjectId(*o).toString(QUuid::WithBraces).toUpper());
            // Children refer back to their parents, so the graph has cycles; skipping objects
            // already kept is what ends the walk.
            if (objects.count(key))
                continue;
            objects[key] = o;
            for (const rtti::MemberInfo* m : o->GetClassInfo().AllMembers()) {
                if (m->kind == rtti::Kind::List)
                    for (const auto& e : m->GetListSlot(*o)->GetItems())
                        pending.push_back(e);
                else if (m->kind == rtti::Kind::Reference)
                    if (auto target = std::get<rtti::ObjectPtr>(m->read(*o)))
                        pending.push_back(target);
            }
        }
    }

    TCorvaneJsonDeserializer::FindObjectEvent Finder()
    {
        // The callback captures this store by address, so the store must outlive the reader that
        // uses it.
        return [this](const rtti::ClassInfo& cls, const QString& id) {
            // A missing key gets an empty slot, which is filled from the class's factory. A later
            // request for the same class and identity then returns that same object.
            auto& slot = objects[{cls.name, id}];
            if (!slot) {
                slot = cls.factory();
                ++created;
            }
            return slot;
        };
    }
};

class CaseFileJson : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModelClasses(); }
};

}

TEST_F(CaseFileJson, TravelsWholeAndLeavesOutWhatMustNotTravel)
{
    const CaseFile c = MakeCaseFile(1);
    const auto organization = TBOBaseObject::Create<TIQF_Organization>();
    // Set on purpose, so that the missing "Organization" member below shows an omission and not an
    // unset link.
    c.file->Areas().At(0)->AreaItems().At(0)->SetOrganization(organization);
    const std::string text = TCorvaneJsonSerializer().ToJson(c.file);
    EXPECT_EQ(text.find("\"Organization\""), std::string::npos);
    // The closing quote matters: without it the search would also hit "BuildingInfo", which does
    // travel.
    EXPECT_EQ(text.find("\"Building\""), std::string::npos);
    EXPECT_EQ(text.find("\"VisibleToUsers\""), std::string::npos);
    EXPECT_NE(text.find(R"("Program":{"$typename":"IBF_Program",)"), std::string::npos);
    EXPECT_EQ(text.find("ModulePermissions"), std::string::npos);  // the program by identity only

    LocalStore empty;
    TCorvaneJsonDeserializer reader;
    reader.OnFindObject = empty.Finder();
    auto read = std::dynamic_pointer_cast<TIBF_File>(reader.FromJson(text));
    ASSERT_TRUE(read);
    // Equal text compares every written member at once; the checks after it confirm that back
    // references lead to the very objects read, not to copies.
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(read), text);
    auto control = read->Areas().At(0)->AreaItems().At(0);
    EXPECT_EQ(control->ControlledItems().At(0)->Control(), control);
    EXPECT_EQ(control->Area(), read->Areas().At(0));
    EXPECT_EQ(read->ClientInfo()->_File(), read);
}

TEST_F(CaseFileJson, MergesIntoTheOlderVersionOfTheSameFile)
{
    const CaseFile older = MakeCaseFile(1);
    LocalStore store;
    store.KeepGraph(older.file);
    // Kept explicitly as well; if the file's graph already reached the program, this call changes
    // nothing.
    store.KeepGraph(older.program);
    // Remembered before the merge, so the checks can tell updated objects from replaced ones.
    const auto olderArea = older.file->Areas().At(1);
    const auto olderItems = olderArea->AreaItems().ToVector();

    const CaseFile newer = MakeCaseFile(500);
    const std::string text = TCorvaneJsonSerializer().ToJson(newer.file);
    TCorvaneJsonDeserializer reader;
    reader.OnFindObject = store.Finder();
    EXPECT_EQ(reader.FromJson(text), older.file);
    // Nothing was made, so every object the reader asked for was found in the older graph.
    EXPECT_EQ(store.created, 0);
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(older.file), text);
    EXPECT_EQ(older.file->Areas().At(1), olderArea);
    // Compares pointers: the items are the same objects in the same order.
    EXPECT_EQ(olderArea->AreaItems().ToVector(), olderItems);
    // The program travels by identity only: the local one keeps its own values.
    EXPECT_EQ(older.file->_Program(), older.program);
    // Compared with a freshly built version of seed 1, because the newer file's program carries
    // the seed 500 title.
    EXPECT_EQ(older.program->Title(), MakeCaseFile(1).program->Title());
}

// A file read alone of its kind: another file the service wrote whole inside the client record
// makes no object, yet what the root refers to by a number first given inside that file (the
// building record both files share, written there before the root's own member) is the root's,
// in both orders of the two members.
TEST_F(CaseFileJson, AFileReadAloneKeepsWhatItSharesWithAnotherFileWrittenInsideIt)
{
    const auto uuid = [](int n) { return IdOf(n).toString(QUuid::WithBraces).toUpper().toStdString(); };
    const std::string building = R"({"$typename":"IBF_BuildingInfo","$id":30,"ID":")" + uuid(30)
                                 + R"(","FacilityLabel":"Main building"})";
    const std::string other = R"({"$typename":"IBF_File","$id":20,"ID":")" + uuid(20)
                              + R"(","FileID":"2002","BuildingInfo":)" + building + "}";
    // Left open after "File": each document below adds the value and the closing brace.
    const std::string client = R"({"$typename":"IBF_ClientInfo","$id":3,"ID":")" + uuid(3)
                               + R"(","Company":"Harbor Bakery","File":)";
    const std::string head = R"({"$typename":"IBF_File","$selfcontained":true,"$id":1,"ID":")" + uuid(1)
                             + R"(","FileID":"1001",)";
    // In the first text the root refers to number 30, which is given only inside file 20, nested
    // in the client record. In the second the root writes the building itself and the client
    // refers back to the root's number 1.
    const std::string documents[] = {
        head + R"("ClientInfo":)" + client + other + R"(},"BuildingInfo":{"$ref":30}})",
        head + R"("BuildingInfo":)" + building + R"(,"ClientInfo":)" + client + R"({"$ref":1}}})",
    };
    for (const std::string& text : documents) {
        // A new store for each text, so objects from the first can't satisfy lookups of the
        // second.
        LocalStore empty;
        TCorvaneJsonDeserializer reader;
        reader.OnFindObject = empty.Finder();
        reader.RootAloneOfItsClass = true;
        const auto read = std::dynamic_pointer_cast<TIBF_File>(reader.FromJson(text));
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->FileID(), "1001");
        ASSERT_TRUE(read->ClientInfo()) << text;
        EXPECT_EQ(read->ClientInfo()->Company(), "Harbor Bakery");
        // The first text names file 20 here and the second the root; in both cases the client must
        // end up linked to the root.
        EXPECT_EQ(read->ClientInfo()->_File(), read);
        ASSERT_TRUE(read->BuildingInfo()) << text;
        EXPECT_EQ(read->BuildingInfo()->FacilityLabel(), "Main building");
        // Uses count because operator[] would insert the key. Finder stores each object it is
        // asked for, so zero means file 20 was never requested.
        EXPECT_EQ(empty.objects.count({TIBF_File::StaticClassInfo().name, QString::fromStdString(uuid(20))}), 0u);
    }
}
