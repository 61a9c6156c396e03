// libFuzzer target of the drawings document reader: any text either fails with the reader's error
// or reads into a document that writes and reads back to itself, paths included.
#include "components/DrawingJson.h"
#include "components/PathData.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto document = drawingjson::Read(text);
        if (!document)
            return 0;
        const auto again = drawingjson::Read(drawingjson::Write(*document));
        if (!again || !(*again == *document))
            std::abort();
        for (const TDrawingDTO& drawing : document->drawings)
            for (const TPathDataDTO& element : drawing.data)
                TPathData::FromText(element.pathData).ToPainterPath();
    } catch (const DrawingJsonError&) {
    }
    return 0;
}
