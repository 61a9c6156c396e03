// libFuzzer target: the report service's strict reading of a request's head and of a chunked
// body's framing must take any bytes without a crash or a sanitizer report, and keep its rules: a
// refusal is 400, 414, 415, 431 or 501 with a text; a head read whole holds only lines that end in CR LF, no
// NUL, a request line in origin form, at most one Content-Length or Transfer-Encoding and one Host
// line (exactly one in HTTP/1.1), and reads back to itself; a broken chunk framing stays broken, and
// a framing held to a body's limit takes a body of that length and refuses it below.
//
// An input is bytes as a client sends them: the head, fed line by line as the server reads it,
// then the body, fed to the chunk framing in two pieces when the head announced chunks.
#include "FuzzCheck.h"
#include "report/RequestHead.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Feeds the bytes line by line, as the server does, within each line's room; how many it took.
std::size_t Feed(TRequestHeadReader& reader, std::string_view bytes)
{
    std::size_t at = 0;
    while (!reader.Done() && !reader.Refused()) {
        const std::size_t lf = bytes.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        if (end - at > reader.LineRoom(0)) {
            reader.RefuseOverlongLine();
            break;
        }
        if (lf == std::string_view::npos)
            break;
        reader.TakeLine(bytes.substr(at, end - at));
        at = end;
    }
    return at;
}

std::size_t Count(std::string_view text, std::string_view lowerName)
{
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) {
        const std::string_view rest = text.substr(at + 2);
        if (rest.size() < lowerName.size() + 1 || rest[lowerName.size()] != ':')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < lowerName.size(); ++i)
            same = same && char(std::tolower(static_cast<unsigned char>(rest[i]))) == lowerName[i];
        count += same ? 1 : 0;
    }
    return count;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TRequestHeadReader reader;
    const std::size_t taken = Feed(reader, input);
    if (reader.Refused()) {
        const int s = reader.Refusal().status;
        CHECK(s == 400 || s == 414 || s == 415 || s == 431 || s == 501);
        CHECK(!reader.Refusal().why.empty());
        return 0;
    }
    if (!reader.Done())
        return 0;
    const TRequestHead& head = reader.Head();
    const std::string& bytes = head.bytes;
    CHECK(bytes.size() >= 4 && bytes.compare(bytes.size() - 4, 4, "\r\n\r\n") == 0);
    CHECK(bytes.find('\0') == std::string::npos);
    for (std::size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1))
        CHECK(lf > 0 && bytes[lf - 1] == '\r');
    for (std::size_t cr = bytes.find('\r'); cr != std::string::npos; cr = bytes.find('\r', cr + 1))
        CHECK(cr + 1 < bytes.size() && bytes[cr + 1] == '\n');
    const std::size_t space = bytes.find(' ');
    CHECK(space != std::string::npos && head.method == bytes.substr(0, space));
    const std::string target = bytes.substr(space + 1, bytes.find(' ', space + 1) - space - 1);
    CHECK(!target.empty() && (target[0] == '/' || target.find("://") == std::string::npos));
    CHECK(Count(bytes, "content-length") + Count(bytes, "transfer-encoding") <= 1);
    CHECK(!head.chunked || Count(bytes, "transfer-encoding") == 1);
    CHECK(Count(bytes, "host") == 1 || (head.http10 && Count(bytes, "host") == 0));

    // What the library is handed reads back to itself.
    TRequestHeadReader again;
    CHECK(Feed(again, bytes) == bytes.size() && again.Done() && !again.Refused());
    CHECK(again.Head().bytes == bytes && again.Head().chunked == head.chunked && again.Head().keepAlive == head.keepAlive);

    if (head.chunked) {
        const std::string_view body = input.substr(taken);
        TChunkFraming whole;
        TChunkFraming pieces;
        const bool wholeSound = whole.Take(body.data(), body.size());
        const std::size_t half = body.size() / 2;
        const bool piecesSound = pieces.Take(body.data(), half) && pieces.Take(body.data() + half, body.size() - half);
        CHECK(wholeSound == piecesSound && whole.Ended() == pieces.Ended());
        CHECK(wholeSound || !whole.Take("\r\n", 2));
        if (wholeSound && whole.Ended()) {
            TChunkFraming atLimit(whole.Announced());
            CHECK(atLimit.Take(body.data(), body.size()) && atLimit.Ended());
            if (whole.Announced() > 0) {
                TChunkFraming belowLimit(whole.Announced() - 1);
                CHECK(!belowLimit.Take(body.data(), body.size()) && belowLimit.TooLong());
            }
        }
    }
    return 0;
}
