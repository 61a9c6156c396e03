#include "report/RequestHead.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::string_view kCRLF = "\r\n";

bool IsTokenChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool IsToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

// A field value's or a chunk extension's byte: visible, a space or a tab, or beyond ASCII.
bool IsFieldChar(unsigned char c)
{
    return c == '\t' || (c >= 0x20 && c != 0x7f);
}

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower;
}

bool IsPlainNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The methods the HTTP library hands to this service's handlers. Any other it would answer on its
// own or, as PRI, read a body of to the connection's end.
bool IsServedMethod(std::string_view method)
{
    for (std::string_view served : {"GET", "HEAD", "OPTIONS", "POST", "PUT", "PATCH", "DELETE"}) {
        if (method == served)
            return true;
    }
    return false;
}

// Calls take(member) for each member of a comma-separated field value, trimmed; empty ones are
// skipped.
template <class Take>
void ForEachMember(std::string_view value, Take&& take)
{
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t comma = std::min(value.find(',', at), value.size());
        if (const std::string_view member = Trimmed(value.substr(at, comma - at)); !member.empty())
            take(member);
        at = comma + 1;
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::size_t TRequestHeadReader::LineRoom(std::size_t lineSoFar) const
{
    const std::size_t most = requestLineRead ? std::min(kMaxFieldLine, kMaxHead - std::min(kMaxHead, size)) : kMaxRequestLine;
    return most > lineSoFar ? most - lineSoFar : 0;
}

void TRequestHeadReader::RefuseOverlongLine()
{
    if (requestLineRead)
        Refuse(431, "The request's head is too large.");
    else
        Refuse(414, "The request line is too long.");
}

bool TRequestHeadReader::TakeLine(std::string_view line)
{
    if (Refused() || done)
        return false;
    if (!requestLineRead && (line == "\n" || line == kCRLF))
        return true;
    size += line.size();
    // A bare LF would end the line for one reader and not for another: the field on it would
    // count for one and be dropped by the other.
    if (line.size() < 2 || line.substr(line.size() - 2) != kCRLF)
        return Refuse(400, "A line of the request's head does not end in CR LF.");
    line.remove_suffix(2);
    return requestLineRead ? TakeFieldLine(line) : TakeRequestLine(line);
}

bool TRequestHeadReader::TakeRequestLine(std::string_view line)
{
    requestLineRead = true;
    const std::size_t methodEnd = line.find(' ');
    const std::size_t targetEnd = methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
    if (targetEnd == std::string_view::npos)
        return Refuse(400, "The request line is not a method, a target and a version.");
    const std::string_view method = line.substr(0, methodEnd);
    std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    const std::string_view version = line.substr(targetEnd + 1);
    const bool visibleTarget = !target.empty() && std::all_of(target.begin(), target.end(), [](char c) {
        return c > 0x20 && c < 0x7f;
    });
    if (!IsToken(method) || !visibleTarget)
        return Refuse(400, "The request line is not a method, a target and a version.");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refuse(400, "The request's HTTP version is neither 1.1 nor 1.0.");
    if (!IsServedMethod(method))
        return Refuse(501, "The service does not serve the request's method.");
    head.method = std::string(method);
    head.http10 = version == "HTTP/1.0";
    // The absolute form a proxy sends: the path is served as in origin form, and the target's
    // authority stands for the host, whatever a Host line says.
    std::string originForm;
    const std::size_t schemeEnd = target.find("://");
    if (target.front() != '/' && schemeEnd != std::string_view::npos) {
        if (Lower(target.substr(0, schemeEnd)) != "http")
            return Refuse(400, "The request's target names another scheme than http.");
        const std::string_view rest = target.substr(schemeEnd + 3);
        const std::size_t pathStart = std::min(rest.find('/'), rest.find('?'));
        authority = std::string(rest.substr(0, pathStart));
        if (authority.empty() || authority.find('@') != std::string::npos)
            return Refuse(400, "The request's target names no plain host.");
        const std::string_view path = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
        originForm = (path.empty() || path.front() != '/' ? "/" : "") + std::string(path);
        target = originForm;
    }
    head.bytes.append(method).append(" ").append(target).append(" ").append(version).append(kCRLF);
    return true;
}

bool TRequestHeadReader::TakeFieldLine(std::string_view line)
{
    if (line.empty())
        return Finish();
    // A folded line (obs-fold) continues the field before it for one reader and is dropped by
    // another.
    if (IsSpaceOrTab(line.front()))
        return Refuse(400, "A field line of the request is folded onto the one before.");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return Refuse(400, "A field line of the request has no colon.");
    const std::string_view name = line.substr(0, colon);
    if (!name.empty() && IsSpaceOrTab(name.back()))
        return Refuse(400, "Space stands between a field name of the request and its colon.");
    if (!IsToken(name))
        return Refuse(400, "A field name of the request holds a character that a name may not.");
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (!std::all_of(value.begin(), value.end(), [](char c) { return IsFieldChar(static_cast<unsigned char>(c)); }))
        return Refuse(400, "A field value of the request holds a control character.");
    const std::string lowerName = Lower(name);
    if (lowerName == "content-length") {
        ++contentLengths;
        contentLength = value;
    } else if (lowerName == "transfer-encoding") {
        ++transferEncodings;
        transferEncoding = value;
    } else if (lowerName == "connection") {
        // A list of options, in any case, over one line or more.
        ForEachMember(value, [&](std::string_view member) {
            const std::string option = Lower(member);
            closeOption = closeOption || option == "close";
            keepAliveOption = keepAliveOption || option == "keep-alive";
        });
    } else if (lowerName == "content-encoding") {
        ForEachMember(value, [&](std::string_view member) { encoded = encoded || Lower(member) != "identity"; });
    } else if (lowerName == "expect") {
        // HTTP/1.0 has no interim answers; the library asks for the exact lower-case value.
        if (head.http10)
            return true;
        if (Lower(value) == "100-continue") {
            head.bytes.append("Expect: 100-continue").append(kCRLF);
            return true;
        }
    } else if (lowerName == "host") {
        ++hosts;
        if (!authority.empty())
            return true;
    }
    head.bytes.append(line).append(kCRLF);
    return true;
}

bool TRequestHeadReader::Finish()
{
    // The body is framed by one plain Content-Length, or by a chunked Transfer-Encoding alone:
    // anything else would end it at one place for one reader and at another for the next.
    if (contentLengths > 1 || (contentLengths == 1 && !IsPlainNumber(contentLength)))
        return Refuse(400, "The request's Content-Length is not one plain number.");
    if (transferEncodings > 0) {
        if (contentLengths > 0)
            return Refuse(400, "The request has both a Content-Length and a Transfer-Encoding.");
        if (transferEncodings > 1 || Lower(transferEncoding) != "chunked")
            return Refuse(400, "The request's Transfer-Encoding is not chunked alone.");
        head.chunked = true;
    }
    // HTTP/1.1 asks for one Host line whatever the target's form; two would leave it to guess
    // which one counts.
    if (hosts > 1 || (hosts == 0 && !head.http10))
        return Refuse(400, "The request names no host, or more than one.");
    // The page never compresses what it sends; an encoding without a body encodes nothing.
    const bool body = head.chunked || (contentLengths == 1 && contentLength.find_first_not_of('0') != std::string::npos);
    if (encoded && body)
        return Refuse(415, "The request's body is encoded; the service takes it only as it is.");
    if (!authority.empty())
        head.bytes.append("Host: ").append(authority).append(kCRLF);
    head.bytes.append(kCRLF);
    head.keepAlive = !closeOption && (!head.http10 || (keepAliveOption && !head.chunked));
    done = true;
    return true;
}

bool TRequestHeadReader::Refuse(int status, std::string why)
{
    refusal = {status, std::move(why)};
    return false;
}

std::uint64_t TChunkFraming::Announced() const
{
    // A size being read counts as far as its digits go; past the limit, without wrapping.
    const bool readingSize = state == TState::Size || state == TState::SizeSpace || state == TState::Extension ||
                             state == TState::SizeLF || state == TState::TooLong;
    return readingSize ? announced + std::min(left, std::numeric_limits<std::uint64_t>::max() - announced) : announced;
}

bool TChunkFraming::Take(const char* data, std::size_t length)
{
    if (Run(data, length, nullptr) < length && state == TState::Ended)
        state = TState::Broken;
    return Sound();
}

std::size_t TChunkFraming::Decode(const char* bytes, std::size_t length, std::string& data)
{
    return Run(bytes, length, &data);
}

std::size_t TChunkFraming::Run(const char* bytes, std::size_t length, std::string* data)
{
    // The largest chunk size taken: far beyond any body the service reads, far below an overflow.
    constexpr std::uint64_t kLargest = std::uint64_t(1) << 60;
    std::size_t i = 0;
    for (; i < length && state != TState::Broken && state != TState::TooLong && state != TState::Ended; ++i) {
        const char c = bytes[i];
        // Each size line, its digits, extension and line end together, as a head's field line: a
        // line without end would otherwise be taken for as long as it comes.
        if (state <= TState::SizeLF && ++sizeLine > TRequestHeadReader::kMaxFieldLine) {
            state = TState::Broken;
            break;
        }
        if (state >= TState::TrailerStart && state <= TState::LastLF) {
            // Each trailer line, its line end included, and all of them together, as a head's.
            ++trailerLine;
            ++trailers;
            if (trailerLine > TRequestHeadReader::kMaxFieldLine || trailers > TRequestHeadReader::kMaxHead) {
                state = TState::Broken;
                break;
            }
        }
        switch (state) {
        case TState::Size:
            if (const int digit = HexValue(c); digit >= 0) {
                ++digits;
                // Checked before the shift: one more digit past the largest would wrap it.
                if (left > (kLargest - std::uint64_t(digit)) / 16) {
                    state = TState::Broken;
                    break;
                }
                left = left * 16 + std::uint64_t(digit);
                // Further digits only make the size larger: refused before the rest of its line.
                if (left > maxBody - announced)
                    state = TState::TooLong;
            } else if (digits == 0) {
                state = TState::Broken;
            } else {
                state = c == '\r' ? TState::SizeLF : c == ';' ? TState::Extension : IsSpaceOrTab(c) ? TState::SizeSpace
                                                                                                    : TState::Broken;
            }
            break;
        case TState::SizeSpace:
            state = c == ';' ? TState::Extension : IsSpaceOrTab(c) ? TState::SizeSpace : TState::Broken;
            break;
        case TState::Extension:
            state = c == '\r' ? TState::SizeLF : IsFieldChar(static_cast<unsigned char>(c)) ? TState::Extension
                                                                                               : TState::Broken;
            break;
        case TState::SizeLF:
            state = c != '\n' ? TState::Broken : left == 0 ? TState::TrailerStart : TState::Data;
            announced += left;
            trailerLine = 0;
            break;
        case TState::Data: {
            const std::size_t taken = std::size_t(std::min<std::uint64_t>(left, length - i));
            if (data)
                data->append(bytes + i, taken);
            left -= taken;
            i += taken - 1;
            if (left == 0)
                state = TState::DataCR;
            break;
        }
        case TState::DataCR:
            state = c == '\r' ? TState::DataLF : TState::Broken;
            break;
        case TState::DataLF:
            state = c == '\n' ? TState::Size : TState::Broken;
            digits = 0;
            sizeLine = 0;
            break;
        case TState::TrailerStart:
            // The empty line that ends the body, or a field's name: a line that begins with white
            // space would continue the field before it for one reader and not for another.
            state = c == '\r' ? TState::LastLF : IsTokenChar(static_cast<unsigned char>(c)) ? TState::TrailerName
                                                                                               : TState::Broken;
            break;
        case TState::TrailerName:
            state = c == ':' ? TState::TrailerValue : IsTokenChar(static_cast<unsigned char>(c)) ? TState::TrailerName
                                                                                                    : TState::Broken;
            break;
        case TState::TrailerValue:
            state = c == '\r' ? TState::TrailerLF : IsFieldChar(static_cast<unsigned char>(c)) ? TState::TrailerValue
                                                                                                  : TState::Broken;
            break;
        case TState::TrailerLF:
            state = c == '\n' ? TState::TrailerStart : TState::Broken;
            trailerLine = 0;
            break;
        case TState::LastLF:
            state = c == '\n' ? TState::Ended : TState::Broken;
            break;
        case TState::Ended:
        case TState::Broken:
        case TState::TooLong:
            break;
        }
    }
    return i;
}
