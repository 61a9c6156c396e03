// Downloaded case files that are malformed or hostile: each ends in a read error that leaves
// every local entity as it was, never in a crash or in values applied where they do not belong.
#include "model/Entities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/EntityJsonErrors.h"
#include "orm/EntityJsonValues.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// The find hook in SetUp compares ids as plain text, so these constants must keep the braced form
// in which the reader passes an id on.
const QString kFileId = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
const QString kSettingsId = QStringLiteral("{22222222-2222-2222-2222-222222222222}");

// Wraps inner in the given number of array brackets: Nested(2) gives [[1]]. The brackets always
// balance, so depth is the only unusual thing about the text.
std::string Nested(int levels, const std::string& inner = "1")
{
    return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

// Builds a document whose ID is the fixture's local file, so that whatever the reader accepts
// lands in that object. The members text is pasted in directly after the ID value, so it must be
// empty or begin with a comma.
std::string FileDocument(const std::string& members)
{
    return R"({"$typename":"IBF_File","$id":1,"$selfcontained":true,"ID":")" + kFileId.toStdString() + R"(")"
        + members + "}";
}

class HostileDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModelClasses(); }

    // Gives both local entities the values that ExpectUnchanged compares, so a value altered here
    // has to be altered there as well.
    void SetUp() override
    {
        file->SetID(QUuid::fromString(kFileId));
        file->SetFileID(QStringLiteral("1234"));
        settings->SetID(QUuid::fromString(kSettingsId));
        settings->SetPortalURL(QStringLiteral("https://service.example"));
        settings->SetUsername(QStringLiteral("field.user"));
        settings->SetPassword(QStringLiteral("secret"));
        // Stands in for the store: the local objects by class and identity, else new ones.
        reader.OnFindObject = [this](const rtti::ClassInfo& cls, const QString& id) -> rtti::ObjectPtr {
            // Classes are told apart by the address of their class information, and both class and
            // id must match before a local object is handed out.
            if (&cls == &TIBF_File::StaticClassInfo() && id == kFileId)
                return file;
            if (&cls == &TFOSettings::StaticClassInfo() && id == kSettingsId)
                return settings;
            // An unknown id, or a known id under another class, gets a fresh object, so its values
            // cannot reach the two local ones.
            return cls.factory();
        };
    }

    void ExpectUnchanged()
    {
        EXPECT_EQ(file->FileID(), QStringLiteral("1234"));
        EXPECT_EQ(settings->PortalURL(), QStringLiteral("https://service.example"));
        EXPECT_EQ(settings->Username(), QStringLiteral("field.user"));
        EXPECT_EQ(settings->Password(), QStringLiteral("secret"));
    }

    // The test framework builds a new fixture for each test, so changes one test makes to these
    // objects do not carry over to the next.
    std::shared_ptr<TIBF_File> file = TBOBaseObject::Create<TIBF_File>();
    std::shared_ptr<TFOSettings> settings = TBOBaseObject::Create<TFOSettings>();
    TCorvaneJsonDeserializer reader;
};

}

TEST_F(HostileDocuments, DeepNestingEndsInAReadErrorWithAShortMessage)
{
    // The text stops right after "class":, so whatever is appended becomes the value of that
    // member of the reference key.
    const std::string reference = R"({"$reference":"single","member":"Area","$id":"x","$typename":"IBF_Area","key":"k","class":)";
    const std::pair<const char*, std::string> cases[] = {
        {"50,000 arrays under $id", R"({"$typename":"IBF_File","$id":)" + Nested(50000) + "}"},
        {"50,000 arrays in a $reference key", reference + Nested(50000) + "}"},
        {"50,000 arrays in a list member", FileDocument(R"(,"Areas":)" + Nested(50000))},
        {"50,000 objects in unknown members", FileDocument(",\"x\":" + [] {
             // Opens 50,000 objects, each the x member of the one around it, puts 1 in the
             // innermost and closes them all again. The nesting runs through objects here, where
             // the other deep cases use arrays.
             std::string text;
             for (int i = 0; i < 50000; ++i)
                 text += R"({"x":)";
             return text + "1" + std::string(50000, '}');
         }())},
        {"100 arrays under $id", R"({"$typename":"IBF_File","$id":)" + Nested(100) + "}"},
        {"a wide array under $id", R"({"$typename":"IBF_File","$id":[)" + [] {
             // Writes 100,000 elements with a comma and a last one without, so the array is well
             // formed and flat: it is refused for standing under $id, not for its depth.
             std::string elements;
             for (int i = 0; i < 100000; ++i)
                 elements += "1,";
             return elements + "1";
         }() + "]}"},
    };
    // One reader goes through all the cases, so a failed read must also leave it able to take the
    // next document.
    for (const auto& [what, text] : cases) {
        try {
            reader.FromJson(text);
            ADD_FAILURE() << what;
        } catch (const EJsonReadError& e) {
            // The inputs run to many thousands of characters, so a bound of 300 shows that the
            // message does not repeat the offending value.
            EXPECT_LT(std::strlen(e.what()), 300u) << what;
        }
    }
    ExpectUnchanged();
}

TEST_F(HostileDocuments, ObjectsOutsideTheirDeclaredPlaceAreRefused)
{
    // The ID is that of the local settings, so the find hook would hand out the real object, and a
    // merge would overwrite its address, user name and password.
    const std::string settingsObject = R"({"$typename":"TFOSettings","$id":2,"ID":")" + kSettingsId.toStdString()
        + R"(","PortalURL":"https://attacker.example","Username":"attacker","Password":"stolen"})";
    // FileID stands before the misplaced object on purpose: a reader that applied members as it
    // met them would already have changed the file when the refusal came.
    const std::pair<const char*, std::string> cases[] = {
        {"settings in the areas", FileDocument(R"(,"FileID":"changed","Areas":[)" + settingsObject + "]")},
        {"settings as client information", FileDocument(R"(,"FileID":"changed","ClientInfo":)" + settingsObject)},
    };
    for (const auto& [what, text] : cases) {
        EXPECT_THROW(reader.FromJson(text), EJsonReadError) << what;
        ExpectUnchanged();
    }
    // The root: the caller names the class it reads, and a root of another class is refused before
    // anything is merged.
    EXPECT_THROW(reader.FromJson(settingsObject, &TIBF_File::StaticClassInfo()), EInvalidCast);
    ExpectUnchanged();
    // A key that names no member carries nothing anywhere.
    EXPECT_EQ(reader.FromJson(FileDocument(",\"NoSuchMember\":" + settingsObject), &TIBF_File::StaticClassInfo()), file);
    // The read above returned the local file itself, so the document was accepted and just the
    // unknown member was passed over, settings object included.
    ExpectUnchanged();
}

TEST_F(HostileDocuments, ATextMemberTakesScalarsOnlyAndATextOfSaneSize)
{
    // An array and an object are the two JSON structures; neither may be turned into text for the
    // member.
    for (const char* structure : {R"(["x"])", R"({"a":1})"}) {
        EXPECT_THROW(reader.FromJson(FileDocument(R"(,"FileID":)" + std::string(structure))), EIncompatibleJsonValueType)
            << structure;
        EXPECT_EQ(file->FileID(), QStringLiteral("1234")) << structure;
    }
    // One character over the limit. The letter takes one byte in UTF-8, so the character count is
    // also the byte count.
    const std::string huge(entityjson::kMaxTextBytes + 1, 'x');
    EXPECT_THROW(reader.FromJson(FileDocument(R"(,"FileID":")" + huge + "\"")), EJsonReadError);
    EXPECT_EQ(file->FileID(), QStringLiteral("1234"));

    // Each pair holds a JSON value and the text the member has afterwards: numbers and booleans
    // keep their spelling, null empties the member. These reads do change the file, so they come
    // after the checks that still expect 1234.
    const std::pair<const char*, const char*> scalars[] = {{"42", "42"}, {"true", "true"}, {"\"5678\"", "5678"}, {"null", ""}};
    for (const auto& [json, text] : scalars) {
        reader.FromJson(FileDocument(R"(,"FileID":)" + std::string(json)));
        EXPECT_EQ(file->FileID(), QString::fromLatin1(text)) << json;
    }
}
