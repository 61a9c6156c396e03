// The strict reading of a request's head and of a chunked body's framing, in front of the HTTP
// library's own lenient parser: a line it would drop or misread is refused here, so that no byte
// is ever taken for anything other than what the client meant by it, and a body that the library
// would inflate as it reads it is refused before a byte of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why a request is refused from its head: a status and a short text for the answer's body.
struct THeadRefusal {
    int status = 0;
    std::string why;
};

// A head read whole and found sound.
struct TRequestHead {
    // The head as the library is to parse it: the request line in origin form, the field lines as
    // sent (a target in absolute form names the host instead of any Host line), the empty line.
    std::string bytes;
    std::string method;
    bool http10 = false;
    // The body's framing: none, a Content-Length, or chunks.
    bool chunked = false;
    // The connection stays open after the answer, by the version, the Connection options and
    // the framing (an HTTP/1.0 request's chunks cannot be trusted).
    bool keepAlive = true;
};

// Takes a request's head line by line (each line with its LF), from its request line to the empty
// line that ends it, and refuses at the first line that is not sound. Empty lines before the
// request line, ending in CR LF or in a bare LF, are passed over however many they are (a client
// may end a body with one more line end): they begin no request. A method the service does not serve is refused (501), a body with a
// Content-Encoding other than identity (415): the library would inflate it before any limit could
// count it, and an HTTP/1.1 request without a Host line, or any with more than one (400). An Expect of "100-continue", in any case, reaches the library as it
// understands it; an HTTP/1.0 request's Expect does not reach it, HTTP/1.0 having no interim
// answers.
class TRequestHeadReader {
public:
    // The longest request line (414 beyond) and field line (431 beyond), line end included, and
    // the largest head (431 beyond).
    static constexpr std::size_t kMaxRequestLine = 8192;
    static constexpr std::size_t kMaxFieldLine = 8192;
    static constexpr std::size_t kMaxHead = 64 * 1024;

    // The most the present line may still grow before it is refused.
    std::size_t LineRoom(std::size_t lineSoFar) const;
    // Refuses a line that grew past its room without an end.
    void RefuseOverlongLine();
    // One whole line, ending in LF; false once the head is refused.
    bool TakeLine(std::string_view line);
    bool Done() const { return done; }
    bool Refused() const { return refusal.status != 0; }
    const THeadRefusal& Refusal() const { return refusal; }
    // The head, once Done() and not refused.
    const TRequestHead& Head() const { return head; }

private:
    bool TakeRequestLine(std::string_view line);
    bool TakeFieldLine(std::string_view line);
    bool Finish();
    bool Refuse(int status, std::string why);

    TRequestHead head;
    THeadRefusal refusal;
    bool requestLineRead = false;
    bool done = false;
    std::size_t size = 0;
    std::string authority;  // of a target in absolute form
    std::size_t contentLengths = 0;
    std::string contentLength;
    std::size_t transferEncodings = 0;
    std::string transferEncoding;
    std::size_t hosts = 0;
    bool closeOption = false;
    bool keepAliveOption = false;
    bool encoded = false;  // a Content-Encoding other than identity
};

// Follows a chunked body byte by byte as it arrives: each chunk's size in hex digits alone (an
// extension after ";" allowed), each size line at most kMaxFieldLine, its data of exactly that
// size, then CRLF; the last chunk (size 0), trailer fields held to the rules and limits of the
// head's field lines (each line at most kMaxFieldLine, all of them at most kMaxHead) and dropped,
// and the CRLF that ends the body. The
// chunks' sizes together may announce no more than the body's limit: a size that passes it is
// refused at its digit that does, before a byte of its data.
class TChunkFraming {
public:
    explicit TChunkFraming(std::uint64_t maxBody = std::uint64_t(-1)) : maxBody(maxBody) {}
    // False at the first byte that breaks the framing or passes the limit, a byte after the body's
    // end included; every later call is false too.
    bool Take(const char* data, std::size_t length);
    // Takes bytes up to the body's end at most, and appends the data of the chunks among them to
    // `data`; how many it took. It takes fewer than all only at the body's end or at a byte that
    // breaks the framing or passes the limit (Sound() tells which).
    std::size_t Decode(const char* bytes, std::size_t length, std::string& data);
    bool Sound() const { return state != TState::Broken && state != TState::TooLong; }
    bool Ended() const { return state == TState::Ended; }
    // The sizes passed the limit.
    bool TooLong() const { return state == TState::TooLong; }
    // The bytes the sizes read so far announce, the size being read as far as its digits go.
    std::uint64_t Announced() const;

private:
    enum class TState {
        Size, SizeSpace, Extension, SizeLF, Data, DataCR, DataLF,
        TrailerStart, TrailerName, TrailerValue, TrailerLF, LastLF, Ended, Broken, TooLong
    };
    std::size_t Run(const char* bytes, std::size_t length, std::string* data);
    const std::uint64_t maxBody;
    TState state = TState::Size;
    std::size_t digits = 0;
    std::size_t sizeLine = 0;     // bytes of the present size line so far
    std::uint64_t left = 0;
    std::uint64_t announced = 0;  // by the sizes of the chunks before the present one
    std::size_t trailerLine = 0;  // bytes of the present trailer line so far
    std::size_t trailers = 0;     // bytes of the trailer fields so far
};
