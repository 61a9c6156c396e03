// Definitions and programs: array and object answers read into their models, ids and class
// identifiers encoded, and the program written back into the program entity.
#include "StandIn.h"
#include "app/LocalStoreFixture.h"
#include "cloudstandin/SampleParts.h"

#include "cloud/RVXDefinitions.h"
#include "cloud/RVXPrograms.h"
#include "model/Entities.h"

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error)); }

    StandIn service;
    TRVXToken session{service.Address()};
    int code = 0;
    QString error;
};

TEST_F(ResourcesTest, DefinitionsAreReadInAnswerOrder)
{
    TRVXValueListTypes types(session);
    ASSERT_TRUE(types.GetValueListTypes(code, error)) << error.toStdString();
    ASSERT_EQ(types.data.size(), 3u);
    EXPECT_EQ(types.data[1]->ClassIdentifier, "Ballast Factor");
    EXPECT_EQ(types.data[1]->ColumnName, "FloatValue");

    TRVXAreaItemTypes modules(session);
    ASSERT_TRUE(modules.GetAreaItemTypes(code, error)) << error.toStdString();
    ASSERT_EQ(modules.data.size(), 3u);  // lighting, refrigeration, and the client and building records
    EXPECT_EQ(modules.data[1]->MappingModule, "Refrigeration");
    ASSERT_EQ(modules.data[0]->ClassMappings.size(), 2u);
    EXPECT_TRUE(modules.data[0]->ClassMappings[0]->Properties[0]->AllowManualVLEntries);

    TRVXValueListItems values(session);
    ASSERT_TRUE(values.GetAllValueListItems(QStringLiteral("Ballast Factor"), code, error)) << error.toStdString();
    EXPECT_EQ(service.Requests().back()["params"]["classIdentifier"], "Ballast Factor");
    ASSERT_EQ(values.data.size(), 2u);
    // 0.875 is 7/8 and has an exact binary form, so comparing for equality is sound. The second
    // item shows the other case, a number without a value, which must not turn into 0.
    EXPECT_EQ(values.data[0]->FloatValue, NDouble(0.875));
    EXPECT_FALSE(values.data[1]->FloatValue.HasValue());

    // A second call drops the first one's models before sending; an empty array is a success.
    service.SetAnswer("ValueListItems?classIdentifier=Ballast Factor", "[]");
    ASSERT_TRUE(values.GetAllValueListItems(QStringLiteral("Ballast Factor"), code, error));
    EXPECT_TRUE(values.data.empty());
}

TEST_F(ResourcesTest, WrongAnswersLeaveNoDataAndSayWhy)
{
    TRVXValueListTypes types(session);
    // Each injected fault serves one request by default, so every call in this test needs its own
    // Fail or SetAnswer before it.
    service.Fail("ValueListTypes", "wrongkind");
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    EXPECT_TRUE(types.data.empty());
    EXPECT_TRUE(error.contains(QStringLiteral("expected a JSON array"))) << error.toStdString();

    service.Fail("ValueListTypes", "500");
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    EXPECT_EQ(error, QStringLiteral("Exception: HTTP/1.1 500 Internal Server Error"));

    // A value of the wrong kind inside an element fails the request instead of escaping.
    service.SetAnswer("ValueListTypes", R"([{"ClassIdentifier":"A"},{"ClassIdentifier":5}])");
    EXPECT_FALSE(types.GetValueListTypes(code, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unexpected answer from the service: "))) << error.toStdString();
}

TEST_F(ResourcesTest, ProgramsArriveInDescriptorOrder)
{
    TRVXPrograms programs(session);
    ASSERT_TRUE(programs.GetAssignedPrograms(code, error)) << error.toStdString();
    ASSERT_EQ(programs.programDescriptors.size(), 2u);
    // GetProgram adds one model per successful call, so asking in descriptor order is what makes
    // programs[i] belong to programDescriptors[i].
    for (const auto& descriptor : programs.programDescriptors)
        ASSERT_TRUE(programs.GetProgram(descriptor->id, code, error)) << error.toStdString();
    ASSERT_EQ(programs.programs.size(), 2u);
    EXPECT_EQ(programs.programs[0]->title, "Small Business Lighting");
    // The last request must carry the id of the second descriptor, which shows that the loop asked
    // for each program by its own id.
    EXPECT_EQ(service.Requests().back()["params"]["id"], programs.programDescriptors[1]->id.toStdString());

    // A failed program leaves the ones read before it; a new list drops them.
    service.Fail("Programs/Program", "404");
    // The id is a valid one that was read a moment ago; only the injected 404 makes this call
    // fail, and the count stays at 2.
    EXPECT_FALSE(programs.GetProgram(QString::fromLatin1(standin::kProgramA), code, error));
    EXPECT_EQ(programs.programs.size(), 2u);
    service.SetAnswer("Programs/AssignedPrograms", "[]");
    ASSERT_TRUE(programs.GetAssignedPrograms(code, error));
    EXPECT_TRUE(programs.programDescriptors.empty());
    EXPECT_TRUE(programs.programs.empty());
}

TEST_F(ResourcesTest, ProgramPartsBecomeTheEntitysTexts)
{
    TRVXPrograms programs(session);
    // A program can be read by its id alone, without fetching the list of assigned programs first.
    ASSERT_TRUE(programs.GetProgram(QString::fromLatin1(standin::kProgramA), code, error)) << error.toStdString();
    const TRVXModel_Program& model = *programs.programs[0];
    auto program = TBOBaseObject::Create<TIBF_Program>();
    // From here on the checks are on the entity, whose list fields hold JSON text instead of
    // models.
    FillProgramEntity(model, *program);

    EXPECT_EQ(program->Title(), "Small Business Lighting");
    EXPECT_EQ(program->TaxMaterial(), NDouble(6.25));
    // The whole text is compared, so the order of the keys, the order of the items and the compact
    // form without spaces all count.
    EXPECT_EQ(program->Logos().Value(),
              R"({"items":[{"utilityName":"Metro Power","logoFilename":"metro-power.png"},)"
              R"({"utilityName":"City Gas","logoFilename":"city-gas.png"}]})");
    EXPECT_EQ(program->ValueListValues(),
              R"({"items":[{"ValueListTypeName":"LampType","Values":["LED","CFL"]},)"
              R"({"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["North Grid Power","Lakeside Electric"]}]})");
    // In the entity the tax is still a text in quotes, just as the program model keeps it; the
    // conversion to a number comes only when the funding sources are read below.
    EXPECT_TRUE(program->FundingSources().Value().contains(QStringLiteral(R"("materialTaxPercentage":"7.5")")));
    EXPECT_EQ(program->BuildingInfoClassIDForNewFiles(), NString(QString()));
    EXPECT_TRUE(program->SExpressionsClientInfoForNewFiles(5).HasValue());
    EXPECT_TRUE(program->IsMultiFamily().HasValue());

    // The program caches read the funding sources back with the tax as a number.
    const auto sources = jsonmodel::FromJson<TFundingSources>(program->FundingSources().Value());
    EXPECT_EQ(sources->fundingSources[0]->costItems[0]->materialTaxPercentage, 7.5);
}

TEST(ProgramModel, NumbersInTheTaxTextAreKeptAsTextAndEveryKeyIsWrittenBack)
{
    // The service may send the tax as a number or as a text. The number 7.5 is kept as the text
    // "7.5" and is therefore written back with quotes.
    const auto cost = jsonmodel::FromJson<TRVXModel_FundingSourceCost>(QStringLiteral(R"({"materialTaxPercentage":7.5})"));
    EXPECT_EQ(cost->materialTaxPercentage.text, "7.5");
    const QString written = jsonmodel::ToJson(*cost);
    EXPECT_TRUE(written.contains(QStringLiteral(R"("materialTaxPercentage":"7.5")")));
    // This key was not in the input at all, yet it is written with an empty text.
    EXPECT_TRUE(written.contains(QStringLiteral(R"("measureDeemedSavingsUnits":"")")));

    // The unknown key is skipped without an error, and the empty permissions object still writes
    // its three lists as empty arrays.
    const auto program = jsonmodel::FromJson<TRVXModel_Program>(
        QStringLiteral(R"({"permissions":{},"Logos":{"items":[]},"unknown":1})"));
    EXPECT_EQ(jsonmodel::ToJson(*program->permissions),
              R"({"moduleNames":[],"areaItemTypes":[],"areaItemProperties":[]})");
    // An array is neither a number nor a text, so it is refused instead of being turned into some
    // text.
    EXPECT_THROW(jsonmodel::FromJson<TRVXModel_FundingSourceCost>(QStringLiteral(R"({"materialTaxPercentage":[]})")),
                 jsonmodel::JsonModelError);
}

}
