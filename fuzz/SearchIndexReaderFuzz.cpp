// libFuzzer target: the catalogue search index reader must turn any bytes into items and counted
// malformed lines: no crash, no exception, no sanitizer report, and every item well formed.
#include "proposal/SearchIndexFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SearchIndexReader reader;
    TSearchItemList items;
    if (!reader.Read(buffer, items))
        std::abort();  // nothing asked it to stop
    if ((reader.badLines == 0) != (reader.firstBadLine == 0) || reader.badLines < 0)
        std::abort();
    for (const auto& item : items)
        if (!item || item->filterString.Utf8().contains(">><<") || item->LowerClassUtf8().isEmpty() != item->_className.isEmpty() ||
            !item->filterString.Utf8().isValidUtf8())
            std::abort();
    return 0;
}
