// The chunk framing's size line on its own, without a socket: the largest size it takes and the
// sizes one digit beyond, which would wrap a 64-bit count.
#include "report/RequestHead.h"

#include <gtest/gtest.h>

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
