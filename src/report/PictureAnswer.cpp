/*
 * Streams a picture as JSON text whose length is known before any of it is read. The total comes
 * from the picture's size alone, so a caller can ask for any range: Read walks the head, the
 * Base64 text and the tail, copying the part that falls within the range. For the middle it seeks
 * to the picture bytes behind the wanted lines and encodes those anew, so no call depends on an
 * earlier one.
 */
#include "report/PictureAnswer.h"

#include "platform/core/Base64.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kPictureHead = R"({"identifier":"","photo":")";
constexpr std::string_view kPictureTail = R"("})";
constexpr std::string_view kEscapedLineBreak = R"(\r\n)";
// A line of Base64: 57 bytes give 76 characters.
constexpr std::uint64_t kBytesPerLine = 57;
constexpr std::uint64_t kCharsPerLine = 76;
constexpr std::uint64_t kLineStep = kCharsPerLine + kEscapedLineBreak.size();

class TPictureAnswerBody final : public TStreamedBody {
public:
    // The members are initialized in the order of their declaration, each from the ones before it,
    // so that order must stay. 58 bytes make 2 lines and 80 + 4 = 84 characters; an empty picture
    // makes 0, kept apart because lines - 1 would wrap.
    explicit TPictureAnswerBody(std::unique_ptr<QIODevice> picture)
        : picture(std::move(picture)), bytes(std::uint64_t(this->picture->size())),
          lines((bytes + kBytesPerLine - 1) / kBytesPerLine),
          base64Length(lines == 0 ? 0 : (bytes + 2) / 3 * 4 + (lines - 1) * kEscapedLineBreak.size())
    {
    }

    std::uint64_t Length() const override { return kPictureHead.size() + base64Length + kPictureTail.size(); }

    bool Read(std::uint64_t offset, std::size_t most, std::string& piece) override
    {
        const std::uint64_t end = std::min(Length(), offset + most);
        const std::uint64_t base64Start = kPictureHead.size();
        const std::uint64_t tailStart = base64Start + base64Length;
        while (offset < end) {
            std::string_view part;
            if (offset < base64Start) {
                part = kPictureHead.substr(offset);
            } else if (offset < tailStart) {
                if (!EncodeLinesFrom(offset - base64Start, end - offset))
                    return false;
                part = encoded;
            } else {
                part = kPictureTail.substr(offset - tailStart);
            }
            // Whole lines are encoded, so the part may run past the range.
            part = part.substr(0, end - offset);
            piece.append(part);
            offset += part.size();
        }
        return true;
    }

private:
    // Fills `encoded` with the Base64 text from the position on, at least `wanted` characters of
    // it where the text holds that many; false when the picture cannot be read.
    bool EncodeLinesFrom(std::uint64_t position, std::uint64_t wanted)
    {
        const std::uint64_t first = position / kLineStep;
        const std::uint64_t skip = position % kLineStep;
        const std::uint64_t count = std::min(lines - first, (skip + wanted + kLineStep - 1) / kLineStep);
        const std::uint64_t from = first * kBytesPerLine;
        const std::uint64_t length = std::min(count * kBytesPerLine, bytes - from);
        raw.resize(length);
        if (!picture->seek(qint64(from)) || picture->read(raw.data(), qint64(length)) != qint64(length))
            return false;
        encoded.clear();
        for (std::uint64_t line = 0; line < count; ++line) {
            const std::string_view lineBytes = std::string_view(raw).substr(line * kBytesPerLine, kBytesPerLine);
            AppendBase64(encoded, lineBytes, Base64LineBreaks::Between);
            if (first + line + 1 < lines)
                encoded += kEscapedLineBreak;
        }
        encoded.erase(0, skip);
        return true;
    }

    const std::unique_ptr<QIODevice> picture;
    const std::uint64_t bytes;
    const std::uint64_t lines;
    const std::uint64_t base64Length;
    std::string raw;
    std::string encoded;
};

}

std::shared_ptr<TStreamedBody> PictureAnswerBody(std::unique_ptr<QIODevice> picture)
{
    return std::make_shared<TPictureAnswerBody>(std::move(picture));
}
