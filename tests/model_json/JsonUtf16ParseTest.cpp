/*
 * Checks the quick UTF-16 reader, TryParseWellFormed, against the JSON library by giving both the
 * same text and comparing the trees value by value. The texts come from hand-written tables and
 * from random trees with fixed seeds, written out by the library first. The reader has two
 * outcomes: a complete tree equal to the library's, or no value at all, which tells the caller to
 * turn to the library for the tree or the error. Names to leave out can be passed along, and then
 * the expected tree is the library's with those members removed.
 */
#include "model/json/JsonParse.h"
#include "model/json/JsonUtf16Parse.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using nlohmann::json;

namespace {

// The length is passed on, so the conversion does not depend on a terminating zero. Qt replaces
// invalid UTF-8, which is why the broken surrogates further down are built directly in UTF-16.
std::u16string Utf16(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String(); }

// Equal trees of equal kinds: the library's == takes 1 (unsigned) for 1 (signed) and -0.0 for 0.0.
void ExpectSameTree(const json& quick, const json& library, const std::string& path = "$")
{
    // The kinds are compared first because the switch below looks at one side and then reads both
    // as that kind. A failed ASSERT leaves just this call, so the siblings of a differing value
    // are still compared.
    ASSERT_EQ(quick.type(), library.type()) << path;
    switch (library.type()) {
    case json::value_t::object:
        // Equal sizes plus the presence of each library key rule out extra members in the quick
        // tree.
        ASSERT_EQ(quick.size(), library.size()) << path;
        for (auto member = library.begin(); member != library.end(); ++member) {
            ASSERT_TRUE(quick.contains(member.key())) << path << "." << member.key();
            ExpectSameTree(quick.at(member.key()), member.value(), path + "." + member.key());
        }
        break;
    case json::value_t::array:
        ASSERT_EQ(quick.size(), library.size()) << path;
        for (size_t i = 0; i < library.size(); ++i)
            ExpectSameTree(quick[i], library[i], path + "[" + std::to_string(i) + "]");
        break;
    case json::value_t::number_float: {
        // The bytes are compared, so -0.0 differs from 0.0 and a difference in the last bit
        // counts.
        const double a = quick.get<double>(), b = library.get<double>();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << path << ": " << a << " vs " << b;
        break;
    }
    default:
        EXPECT_EQ(quick, library) << path;
    }
}

// For texts that the quick reader must accept: declining one is a failure here, even though a
// caller could still fall back on the library. The trace is cut to 200 bytes because some texts
// are very long.
void ExpectReadAsTheLibraryReads(const std::string& utf8)
{
    SCOPED_TRACE(utf8.substr(0, 200));
    const std::u16string text = Utf16(utf8);
    const auto quick = jsonparse::TryParseWellFormed(text, jsonparse::kMaxNesting);
    ASSERT_TRUE(quick.has_value());
    ExpectSameTree(*quick, jsonparse::Parse<json>(std::u16string_view(text)));
}

// Object names are drawn from the same pieces as texts, "key" among them, and the test of left-out
// members depends on that name turning up.
json RandomTree(std::mt19937& random, int depth)
{
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const char* const pieces[] = {"a", "é", "€", "😀", "\"", "\\", "/", "\n", "\t", "\b", "\f", "\r",
                                         "\x01", "\x1f", "\x7f", "key", " ", "ß", "中"};
    const auto text = [&] {
        std::string s;
        for (int i = pick(6); i > 0; --i)
            s += pieces[pick(int(std::size(pieces)))];
        return s;
    };
    // Beyond depth 3 just the six scalar cases can be drawn, which ends the recursion: containers
    // occur at depths 0 to 3 and depth 4 holds scalars.
    switch (depth > 3 ? pick(6) : pick(8)) {
    case 0: return nullptr;
    case 1: return pick(2) == 0;
    // The largest product is about 4.3e15 and fits a signed 64-bit number. A positive value is
    // stored as signed here but parsed back as unsigned, so a generated tree has to be dumped and
    // parsed before kinds are compared.
    case 2: return json::number_integer_t(std::int64_t(random()) * (pick(2) ? -1 : 1) * (pick(2) ? 1 : 1000003));
    // A 32-bit number shifted by at most 32 bits still fits 64, so no bits are lost.
    case 3: return json::number_unsigned_t(std::uint64_t(random()) << pick(33));
    // The exponent runs from -100 to 99, which keeps the result finite; JSON has no way to write
    // an infinite one.
    case 4: return std::ldexp(double(std::int32_t(random())), pick(200) - 100);
    case 5: return text();
    case 6: {
        json object = json::object();
        for (int i = pick(5); i > 0; --i)
            object[text()] = RandomTree(random, depth + 1);
        return object;
    }
    default: {
        json array = json::array();
        for (int i = pick(5); i > 0; --i)
            array.push_back(RandomTree(random, depth + 1));
        return array;
    }
    }
}

}

// Well-formed text comes out as the library's tree, kind of every number included.
TEST(JsonUtf16Parse, WellFormedTextGivesTheLibrarysTree)
{
    const std::string documents[] = {
        R"({})", R"([])", R"( { } )", "\t\r\n[ 1 ,\n2 ]\n",
        R"("text")", R"(null)", R"(true)", R"(false)",
        R"({"z":1,"a":2,"m":{"y":[1,{"b":true,"a":null}],"x":"é\u00e9"},"e":[]})",
        R"([{"a":1},{"a":2,"b":[[],{}]},3])",
        // A repeated key keeps its last value, whatever kind each has.
        R"({"a":1,"b":2,"a":3})",
        R"({"k":{"x":1},"j":0,"k":"s","l":[1],"k":{"y":2}})",
        R"(["\"\\\/\b\f\n\r\t", "\u0000\u0041\u00e9\u20ac\uFFFF\ud83d\ude00", "raw é € 😀 中", ""])",
        R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 9223372036854775807])",
        R"([1.5, -0.0, 0.0, 1e5, 1E-5, 2.5e+3, 0.1, 123456789.123456789, 1e308, -2.2250738585072014e-308])",
        // Whole numbers past 64 bits and long ones are the nearest double; one too small for a double 0.
        R"([99999999999999999999, -9223372036854775809, 1e-400, -1e-400, 0.0000e-99999999999999999999])",
        "[" + std::string(70, '1') + ", 0." + std::string(400, '0') + "1, 1" + std::string(300, '0') + "]",
    };
    for (const std::string& text : documents)
        ExpectReadAsTheLibraryReads(text);

    // The fixed seed makes a failing tree come up again in the next run.
    std::mt19937 random(49);
    for (int i = 0; i < 300; ++i) {
        const json tree = RandomTree(random, 0);
        ExpectReadAsTheLibraryReads(tree.dump());
        ExpectReadAsTheLibraryReads(tree.dump(1, '\t', true));  // escaped to ASCII, laid out
    }
}

// Anything malformed or unusual is left to the library, whose tree or error the caller then gets.
TEST(JsonUtf16Parse, LeavesToTheLibraryWhatItDoesNotRead)
{
    const auto nested = [](int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); };
    const std::string texts[] = {
        "", "  ", "{", "}", "[1,]", R"({"a":1,})", R"({"a" 1})", R"({a:1})", "[1 2]", "01", "1.", ".5", "-", "+1", "1e",
        "tru", "nul", "True", R"("\x")", "\"a\nb\"", "\"open", R"("\u12")", "{} x", "[] []",
        R"("\ud83d")", R"("\udc00")", R"("\ud83d\u0041")", R"("\ud83dx")",  // broken surrogate escapes
        "1e400", "-1e400", "[1" + std::string(400, '0') + "]",  // past a double's range
        nested(jsonparse::kMaxNesting + 1),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        // No value means "not read here" and is not an error by itself: the reader reports no
        // reason.
        EXPECT_FALSE(jsonparse::TryParseWellFormed(Utf16(text), jsonparse::kMaxNesting).has_value());
    }
    EXPECT_FALSE(jsonparse::TryParseWellFormed(u"\uFEFF{}", jsonparse::kMaxNesting).has_value());  // a byte-order mark
    // In turn a high surrogate before the closing quote, a low one with no high one before it, and
    // two high ones in a row.
    for (const std::u16string& broken : {std::u16string(u"[\"a") + char16_t(0xD83D) + u"\"]", std::u16string(u"[\"") + char16_t(0xDE00) + u"b\"]",
                                         std::u16string(u"[\"") + char16_t(0xD83D) + char16_t(0xD83D) + u"\"]"})
        EXPECT_FALSE(jsonparse::TryParseWellFormed(broken, jsonparse::kMaxNesting).has_value());  // a surrogate out of its pair
    // The bound is inclusive: exactly kMaxNesting levels are read, while the table above holds one
    // level more and is declined.
    ExpectReadAsTheLibraryReads(nested(jsonparse::kMaxNesting));
}

namespace {

// Builds the expected tree independently of the reader. Members are dropped by name at every
// depth; array elements stay, and so does a text value that happens to equal the name.
json WithoutMember(const json& tree, const std::string& name)
{
    if (tree.is_object()) {
        json kept = json::object();
        for (auto member = tree.begin(); member != tree.end(); ++member)
            if (member.key() != name)
                kept[member.key()] = WithoutMember(member.value(), name);
        return kept;
    }
    if (tree.is_array()) {
        json kept = json::array();
        for (const json& element : tree)
            kept.push_back(WithoutMember(element, name));
        return kept;
    }
    return tree;
}

}

// A member left out is missing from the tree at any depth, and its value is checked all the same:
// a text the reader cannot take whole is left to the library, left-out members or not.
TEST(JsonUtf16Parse, LeftOutMembersAreCheckedButNotKept)
{
    static constexpr std::string_view leftOut[] = {"key"};
    const auto readWithout = [](const std::string& utf8) {
        return jsonparse::TryParseWellFormed(Utf16(utf8), jsonparse::kMaxNesting, leftOut);
    };
    // The name occurs first, last, nested and inside an array. The "key" that is the value of "d"
    // has to stay, and objects that lose a member remain.
    const std::string written = R"({"key":[1],"a":{"key":{"x":[{"y":"é"}]},"b":[{"key":null,"c":2}]},"d":"key","key":3})";
    const auto quick = readWithout(written);
    ASSERT_TRUE(quick.has_value());
    ExpectSameTree(*quick, json::parse(R"({"a":{"b":[{"c":2}]},"d":"key"})"));

    std::mt19937 random(4949);
    for (int i = 0; i < 300; ++i) {
        const json tree = RandomTree(random, 0);
        const auto read = readWithout(tree.dump());
        ASSERT_TRUE(read.has_value());
        // The expected tree comes from the parsed dump and not from the generated tree, whose
        // positive signed numbers would differ in kind from what any parser returns.
        ExpectSameTree(*read, WithoutMember(json::parse(tree.dump()), "key"));
    }

    // The last text puts kMaxNesting arrays inside one object, one level too many, so depth is
    // counted within a left-out value as well.
    const std::string broken[] = {R"({"key":[1,]})", R"({"a":{"key":"\ud83d"}})", R"({"key":01})", R"({"key":tru})",
                                  R"({"key":"open})", R"({"key":{"a" 1}})",
                                  "{\"key\":" + std::string(size_t(jsonparse::kMaxNesting), '[') + std::string(size_t(jsonparse::kMaxNesting), ']') + "}"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_FALSE(readWithout(text).has_value());
    }
}
