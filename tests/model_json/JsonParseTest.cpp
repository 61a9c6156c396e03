#include "model/json/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

using nlohmann::ordered_json;

// The order-keeping tree is built without the library's builder: it must come out the same,
// member order and repeated keys included.
TEST(JsonParse, OrderKeepingTreeEqualsTheLibrarysTree)
{
    const char* documents[] = {
        R"({})",
        R"([])",
        R"("text")",
        R"(12.5)",
        R"(null)",
        R"({"z":1,"a":2,"m":{"y":[1,{"b":true,"a":null}],"x":"é\u00e9"},"e":[]})",
        R"([{"a":1},{"a":2,"b":[[],{}]},3])",
        // Repeated keys: the first place, the last value (an object may be replaced by a scalar and back).
        R"({"a":1,"b":2,"a":3})",
        R"({"k":{"x":1},"j":0,"k":"s","l":[1],"k":{"y":2}})",
        R"({"outer":{"p":1,"q":2,"p":{"r":1,"r":2}},"outer2":[{"d":1,"d":2}]})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const ordered_json built = jsonparse::Parse<ordered_json>(text);
        const ordered_json expected = ordered_json::parse(text);
        EXPECT_EQ(built, expected);
        EXPECT_EQ(built.dump(), expected.dump());  // equality alone ignores member order
    }
    // An object of many members, each key once, then with one key repeated at its end.
    std::string wide = "{";
    for (int i = 0; i < 300; ++i)
        wide += "\"k" + std::to_string(299 - i) + "\":" + std::to_string(i) + ",";
    const std::string repeated = wide + R"("k150":"last"})";
    std::string everyKeyTwice = wide;
    for (int i = 0; i < 300; ++i)
        everyKeyTwice += "\"k" + std::to_string(i) + "\":[" + std::to_string(i) + "],";
    everyKeyTwice.back() = '}';
    wide.back() = '}';
    for (const std::string& text : {wide, repeated, everyKeyTwice})
        EXPECT_EQ(jsonparse::Parse<ordered_json>(text).dump(), ordered_json::parse(text).dump());
}

TEST(JsonParse, OrderKeepingTreeKeepsTheNestingBoundAndParseErrors)
{
    const auto nested = [](int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); };
    EXPECT_NO_THROW(jsonparse::Parse<ordered_json>(nested(8), 8));
    EXPECT_THROW(jsonparse::Parse<ordered_json>(nested(9), 8), jsonparse::NestingTooDeep);
    EXPECT_THROW(jsonparse::Parse<ordered_json>(R"({"a":[1,})"), ordered_json::parse_error);
    EXPECT_THROW(jsonparse::Parse<ordered_json>(R"({"a":1} x)"), ordered_json::parse_error);
}
