// The chunk framing without a socket: the largest size it takes and the sizes one digit beyond,
// which would wrap a 64-bit count; the sizes held to a body's limit.
#include "report/RequestHead.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

TEST(ChunkFramingTest, TakesSizesUpToTheLargestAndRefusesEveryLargerOne)
{
    struct Case {
        std::string sizeLine;
        bool sound;
    };
    const Case cases[] = {
        {"a\r\n", true},
        {"1000000000000000\r\n", true},                       // 2^60, the largest taken
        {"0001000000000000000\r\n", true},                    // the same with leading zeros
        {"1000000000000001\r\n", false},                      // 2^60 + 1
        {"10000000000000000\r\n", false},                     // 2^64, 0 once wrapped: the last chunk
        {"1000000000000000A\r\n", false},                     // 2^64 + 10, 10 once wrapped
        {"FFFFFFFFFFFFFFFF\r\n", false},
        {"100000000000000000000000000000000\r\n", false},
    };
    for (const Case& c : cases) {
        TChunkFraming framing;
        EXPECT_EQ(framing.Take(c.sizeLine.data(), c.sizeLine.size()), c.sound) << c.sizeLine;
        // A size taken awaits its data, never the body's end.
        EXPECT_FALSE(framing.Ended()) << c.sizeLine;
    }
}

TEST(ChunkFramingTest, HoldsTheSizesTogetherToTheBodysLimitAtTheDigitThatPassesIt)
{
    struct Case {
        std::string body;
        bool sound;      // taken whole
        bool ended;
        bool tooLong;
        std::uint64_t announced;
    };
    const std::string eight(8, 'x');
    const Case cases[] = {
        {"10\r\n" + eight + eight + "\r\n0\r\n\r\n", true, true, false, 16},
        {"0010\r\n" + eight + eight + "\r\n0\r\n\r\n", true, true, false, 16},
        {"8\r\n" + eight + "\r\n8\r\n" + eight + "\r\n0\r\n\r\n", true, true, false, 16},
        // One size past the limit, refused at its second digit: the rest of its line and its
        // data are never looked at.
        {"11", false, false, true, 17},
        {"100000000\r\n" + eight, false, false, true, 256},
        // Sizes that pass it together.
        {"8\r\n" + eight + "\r\n9\r\n" + eight, false, false, true, 17},
    };
    for (const Case& c : cases) {
        TChunkFraming framing(16);
        EXPECT_EQ(framing.Take(c.body.data(), c.body.size()), c.sound) << c.body;
        EXPECT_EQ(framing.Ended(), c.ended) << c.body;
        EXPECT_EQ(framing.TooLong(), c.tooLong) << c.body;
        EXPECT_EQ(framing.Announced(), c.announced) << c.body;
    }
    // A body allowed nothing takes only the last chunk.
    TChunkFraming none(0);
    EXPECT_TRUE(none.Take("0\r\n\r\n", 5) && none.Ended());
    TChunkFraming some(0);
    EXPECT_FALSE(some.Take("1\r\n", 3));
    EXPECT_TRUE(some.TooLong());
}

TEST(ChunkFramingTest, DecodesTheDataUpToTheBodysEndAndDropsTrailerFields)
{
    struct Case {
        std::string bytes;
        std::string data;   // decoded
        std::size_t taken;  // of the bytes, while sound
        bool sound;
        bool ended;
    };
    const std::string next = "GET / HTTP/1.1\r\n";
    const std::string body = "1\r\na\r\n1\r\nb\r\n3;x=1\r\ncde\r\n0\r\n\r\n";
    const std::string trailed = "2\r\nab\r\n0\r\nX-Checksum: abc\r\nx-b:\t2 \r\n\r\n";
    const Case cases[] = {
        // The body's end, the bytes after it left untaken.
        {body + next, "abcde", body.size(), true, true},
        {trailed + next, "ab", trailed.size(), true, true},
        // Not ended yet: all taken, the data so far decoded.
        {"1\r\na\r\n3\r\nbc", "abc", 11, true, false},
        {"2\r\nab\r\n0\r\nX-Checksum: a", "ab", 23, true, false},
        // Trailer lines as strict as a head's field lines.
        {"2\r\nab\r\n0\r\nX-Checksum: abc\n\r\n", "ab", 0, false, false},
        {"2\r\nab\r\n0\r\nX-Checksum: abc\r\n def\r\n\r\n", "ab", 0, false, false},
        {"2\r\nab\r\n0\r\nX-Checksum abc\r\n\r\n", "ab", 0, false, false},
        {"2\r\nab\r\n0\r\n: abc\r\n\r\n", "ab", 0, false, false},
    };
    for (const Case& c : cases) {
        TChunkFraming framing;
        std::string data;
        const std::size_t taken = framing.Decode(c.bytes.data(), c.bytes.size(), data);
        if (c.sound)
            EXPECT_EQ(taken, c.taken) << c.bytes;
        EXPECT_EQ(data, c.data) << c.bytes;
        EXPECT_EQ(framing.Sound(), c.sound) << c.bytes;
        EXPECT_EQ(framing.Ended(), c.ended) << c.bytes;
    }
    // Taken whole, a byte after the end breaks the framing.
    TChunkFraming whole;
    EXPECT_FALSE(whole.Take((body + next).data(), body.size() + next.size()));
}

TEST(ChunkFramingTest, HoldsTrailerLinesToTheHeadsLimits)
{
    const auto trailers = [](std::size_t lines, std::size_t lineSize) {
        std::string text = "0\r\n";
        for (std::size_t i = 0; i < lines; ++i)
            text += "X-Long: " + std::string(lineSize - 10, 'a') + "\r\n";
        return text + "\r\n";
    };
    const std::size_t line = TRequestHeadReader::kMaxFieldLine;
    const std::size_t fitting = (TRequestHeadReader::kMaxHead - 2) / line;
    struct Case {
        std::string bytes;
        bool sound;
    };
    const Case cases[] = {
        {trailers(1, line), true},
        {trailers(1, line + 1), false},
        {trailers(fitting, line), true},
        {trailers(fitting + 1, line), false},
    };
    for (const Case& c : cases) {
        TChunkFraming framing;
        EXPECT_EQ(framing.Take(c.bytes.data(), c.bytes.size()), c.sound) << c.bytes.size();
        EXPECT_EQ(framing.Ended(), c.sound) << c.bytes.size();
    }
}

TEST(ChunkFramingTest, HoldsEachSizeLineDigitsAndExtensionTogetherToAFieldLinesLimit)
{
    // A line of exactly the limit, its line end included, and one byte more; each chunk's line on
    // its own, the last chunk's too.
    const std::size_t line = TRequestHeadReader::kMaxFieldLine;
    const auto zeros = [](std::size_t size) { return std::string(size - 3, '0') + "1\r\n"; };
    const auto extended = [](std::size_t size) { return "1;" + std::string(size - 4, 'x') + "\r\n"; };
    struct Case {
        std::string bytes;
        bool sound;
    };
    const Case cases[] = {
        {zeros(line) + "a", true},
        {zeros(line + 1), false},
        {extended(line) + "a", true},
        {extended(line + 1), false},
        {"1" + std::string(line, ' '), false},
        {extended(line) + "a\r\n" + extended(line) + "a\r\n" + std::string(line - 4, '0') + "\r\n\r\n", true},
        {"1\r\na\r\n" + std::string(line - 1, '0') + "\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        TChunkFraming framing;
        EXPECT_EQ(framing.Take(c.bytes.data(), c.bytes.size()), c.sound) << c.bytes.substr(0, 40) << " " << c.bytes.size();
    }
    // Without a line end the line is refused at the byte past the limit, however much follows.
    const std::string flood(4 * line, '0');
    TChunkFraming framing;
    std::string data;
    EXPECT_EQ(framing.Decode(flood.data(), flood.size(), data), line);
    EXPECT_FALSE(framing.Sound());
}
