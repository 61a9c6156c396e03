// Reading a posted document's body in place: what the texts read as, what is skipped, and which
// bodies are not JSON (400) as against JSON of the wrong shape (the route's failure).
#include "model/json/JsonModel.h"
#include "report/PostedBody.h"
#include "report/ReportRouter.h"

#include <gtest/gtest.h>

namespace {

struct TRead {
    QString identifier;
    std::string_view pdf;
    std::vector<std::string_view> pages;
};

TRead Read(std::string& body)
{
    TRead read;
    ReadPostedBody(body, {{"identifier", &read.identifier}, {"pdf", &read.pdf}, {"pages", &read.pages}});
    return read;
}

TEST(PostedBodyTest, ReadsTheNamedTextsAndSkipsEverythingElse)
{
    std::string body = R"( {"skip":{"a":[1,-2.5e3,true,false,null,{"b":"\""}]},"identifier":"Caf\u00e9 \ud83d\ude00 \"x\"\\/",)"
                       R"("pdf":"AB\r\nCD\/","pages":["P1",null,"P\u0032"],"more":[]} )";
    const TRead read = Read(body);
    EXPECT_EQ(read.identifier, QString::fromUtf8("Café 😀 \"x\"\\/"));
    EXPECT_EQ(read.pdf, "AB\r\nCD/");
    EXPECT_EQ(read.pages, (std::vector<std::string_view>{"P1", "", "P2"}));

    std::string repeated = R"({"identifier":"first","identifier":"last","pdf":null,"pages":null})";
    const TRead last = Read(repeated);
    EXPECT_EQ(last.identifier, "last");
    EXPECT_TRUE(last.pdf.empty());
    EXPECT_TRUE(last.pages.empty());
}

TEST(PostedBodyTest, TellsTextThatIsNotJSONFromJSONOfTheWrongShape)
{
    for (std::string body : {"", "  ", "{", "{\"pdf\":\"AA", "{\"pdf\":\"\\x\"}", "{\"pdf\":\"a\nb\"}", "{\"pdf\":\"\\ud800\"}",
                             "{'pdf':'AA'}", "{\"pages\":[\"a\",]}", "{\"a\":01}", "{\"a\":tru}", "{} {}", "[1,]",
                             "{\"pdf\":5 x}"}) {
        EXPECT_THROW(Read(body), EMalformedBody) << body;
    }
    for (std::string body : {"[1]", "\"text\"", "null", "{\"pdf\":5}", "{\"pages\":\"AAAA\"}", "{\"pages\":[1]}",
                             "{\"identifier\":{}}"}) {
        EXPECT_THROW(Read(body), jsonmodel::JsonModelError) << body;
    }
}

}
