#include "platform/db/TextPool.h"

#include <QHashFunctions>

#include <algorithm>

namespace db {

namespace {

// Longer texts (notes, histories, measures) are rarely equal and would only cost their hashing.
constexpr qsizetype kLongestPooledBytes = 64;
// A column is judged once this many of its texts were looked up: it stays pooled when at least
// one in eight was found.
constexpr quint32 kColumnTrial = 1024;
constexpr quint32 kFoundPerLookedAtLeast = 8;

// Whether the text is the one those UTF-8 bytes stand for; ASCII is compared letter by letter.
bool PooledTextEquals(const QString& text, const char* utf8, qsizetype bytes)
{
    const ushort* letters = text.utf16();
    if (text.size() > bytes)
        return false;
    for (qsizetype i = 0; i < bytes; ++i) {
        const auto byte = uchar(utf8[i]);
        if (byte >= 0x80)
            return text == QString::fromUtf8(QByteArrayView(utf8, bytes));
        if (i >= text.size() || letters[i] != byte)
            return false;
    }
    return text.size() == bytes;
}

}

std::vector<TextPool::Column>& TextPool::ColumnsOf(const void* rowKind, size_t columnCount)
{
    std::vector<Column>& columns = m_columns[rowKind];
    columns.resize(std::max(columns.size(), columnCount));
    return columns;
}

QString TextPool::Text(Column& counts, const char* utf8, qsizetype bytes)
{
    if (bytes == 0 || bytes > kLongestPooledBytes || !counts.pooled)
        return QString::fromUtf8(QByteArrayView(utf8, bytes));
    if (++counts.looked == kColumnTrial && counts.found * kFoundPerLookedAtLeast < kColumnTrial)
        counts.pooled = false;

    const auto hash = quint32(qHashBits(utf8, size_t(bytes)));
    if (m_slots.empty())
        Rebuild(1024, false);
    Slot& slot = SlotFor(hash, utf8, bytes);
    if (slot.text) {
        ++counts.found;
        return m_texts[slot.text - 1];
    }
    if (m_texts.size() < m_lookAt && (m_texts.size() + 1) * 2 <= m_slots.size())
        return Add(slot, hash, utf8, bytes);
    if (m_texts.size() >= m_lookAt)
        Rebuild(m_slots.size(), true);
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        Rebuild(m_slots.size() * 2, false);
    return Add(SlotFor(hash, utf8, bytes), hash, utf8, bytes);
}

TextPool::Slot& TextPool::SlotFor(quint32 hash, const char* utf8, qsizetype bytes)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.text || (slot.hash == hash && PooledTextEquals(m_texts[slot.text - 1], utf8, bytes)))
            return slot;
    }
}

QString TextPool::Add(Slot& slot, quint32 hash, const char* utf8, qsizetype bytes)
{
    Place(slot, hash, QString::fromUtf8(QByteArrayView(utf8, bytes)));
    return m_texts.back();
}

void TextPool::Place(Slot& slot, quint32 hash, const QString& text)
{
    m_texts.push_back(text);
    slot = {hash, quint32(m_texts.size())};
}

void TextPool::Rebuild(size_t slotCount, bool letGo)
{
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    std::vector<QString> texts;
    texts.swap(m_texts);
    if (letGo) {
        // Held only here and by the old list: no object holds it any more.
        for (QString& text : texts)
            if (text.isDetached())
                text = QString();
    }
    const size_t mask = m_slots.size() - 1;
    for (const Slot& placed : old) {
        if (!placed.text || texts[placed.text - 1].isNull())
            continue;
        size_t i = placed.hash & mask;
        while (m_slots[i].text)
            i = (i + 1) & mask;
        Place(m_slots[i], placed.hash, texts[placed.text - 1]);
    }
    if (letGo)
        m_lookAt = std::max<size_t>(4096, m_texts.size() * 2);
}

}
