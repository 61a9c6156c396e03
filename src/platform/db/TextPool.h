// The short texts read from the store, one copy of each shared by every object that reads it.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace db {

// Equal short texts read share one copy: an inventory repeats the same values (a fixture type, its
// lamp, its wattage) over many items in many areas. A column whose texts are seldom equal (names
// numbered per item) stops being pooled, so its texts cost no lookups and no room here. Texts no
// object holds any more are let go whenever the pool has doubled since it last looked.
class TextPool {
public:
    // How the texts of one column fared so far.
    struct Column {
        quint32 looked = 0;
        quint32 found = 0;
        bool pooled = true;
    };
    // The columns of one kind of row (any address that stands for it), made on its first read;
    // valid until the next call.
    std::vector<Column>& ColumnsOf(const void* rowKind, size_t columnCount);
    // The text of those UTF-8 bytes, read from that column; a short one is the copy given out
    // before for equal bytes, found without converting them.
    QString Text(Column& column, const char* utf8, qsizetype bytes);

private:
    struct Slot {
        quint32 hash = 0;
        quint32 text = 0;  // index + 1 into m_texts; 0 for a free slot
    };
    // The slot holding an equal text, else the free slot where it belongs.
    Slot& SlotFor(quint32 hash, const char* utf8, qsizetype bytes);
    // The text of the bytes, made and placed in the free slot.
    QString Add(Slot& slot, quint32 hash, const char* utf8, qsizetype bytes);
    void Place(Slot& slot, quint32 hash, const QString& text);
    // Places every text anew in a table of that many slots, after dropping those no object holds
    // when `letGo` is set.
    void Rebuild(size_t slotCount, bool letGo);

    std::vector<Slot> m_slots;  // open addressing, at most half full
    std::vector<QString> m_texts;
    QHash<const void*, std::vector<Column>> m_columns;
    size_t m_lookAt = 4096;
};

}
