// Reading a posted document's body in place: what the texts read as, what is skipped, and which
// bodies are not JSON as against JSON of the wrong shape (each refused with its own reason).
#include "report/PostedBody.h"
#include "report/ReportRouter.h"

#include <gtest/gtest.h>

#include <optional>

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

// The kind of refusal of a body, or none when it reads.
std::optional<EMalformedBody::TKind> RefusalOf(std::string body)
{
    try {
        Read(body);
    } catch (const EMalformedBody& e) {
        return e.Kind();
    }
    return std::nullopt;
}

TEST(PostedBodyTest, TellsTextThatIsNotJSONFromJSONOfTheWrongShape)
{
    for (std::string body : {"", "  ", "{", "{\"pdf\":\"AA", "{\"pdf\":\"\\x\"}", "{\"pdf\":\"a\nb\"}", "{\"pdf\":\"\\ud800\"}",
                             "{'pdf':'AA'}", "{\"pages\":[\"a\",]}", "{\"a\":01}", "{\"a\":tru}", "{} {}", "[1,]",
                             "{\"pdf\":5 x}", "[1] x"}) {
        EXPECT_EQ(RefusalOf(body), EMalformedBody::TKind::NotJson) << body;
    }
    for (std::string body : {"[1]", "\"text\"", "null", "5", "true", "{\"pdf\":5}", "{\"pages\":\"AAAA\"}", "{\"pages\":[1]}",
                             "{\"identifier\":{}}"}) {
        EXPECT_EQ(RefusalOf(body), EMalformedBody::TKind::WrongShape) << body;
    }
}

}
