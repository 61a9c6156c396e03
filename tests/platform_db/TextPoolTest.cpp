#include "platform/db/TextPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString PoolText(db::TextPool& pool, db::TextPool::Column& column, const QByteArray& utf8)
{
    return pool.Text(column, utf8.constData(), utf8.size());
}

// Texts read again after the pool grew many times and let go of texts nobody holds are still the
// copies given out first; a text let go of reads equal again.
TEST(TextPool, EqualBytesGiveTheCopyGivenOutFirst)
{
    db::TextPool pool;
    db::TextPool::Column& column = pool.ColumnsOf(&pool, 1)[0];
    std::vector<QString> held;
    for (int n = 0; n < 20000; ++n) {
        const QByteArray bytes = QStringLiteral("Lüfter %1").arg(n).toUtf8();
        const QString first = PoolText(pool, column, bytes);
        EXPECT_EQ(PoolText(pool, column, bytes).constData(), first.constData());
        if (n % 2 == 0)
            held.push_back(first);
    }
    for (int n = 0; n < 20000; ++n) {
        const QString expected = QStringLiteral("Lüfter %1").arg(n);
        const QString again = PoolText(pool, column, expected.toUtf8());
        EXPECT_EQ(again, expected);
        if (n % 2 == 0) {
            EXPECT_EQ(again.constData(), held[size_t(n / 2)].constData()) << n;
        }
    }
    EXPECT_EQ(PoolText(pool, column, "T8"), QStringLiteral("T8"));
    EXPECT_NE(PoolText(pool, column, "T8"), QStringLiteral("T5"));
    EXPECT_TRUE(PoolText(pool, column, "").isEmpty());
}

// Names numbered per item never repeat: their column stops being pooled, while another column's
// repeated values are still shared.
TEST(TextPool, AColumnWhoseTextsNeverRepeatIsNoLongerPooled)
{
    db::TextPool pool;
    auto& columns = pool.ColumnsOf(&pool, 2);
    db::TextPool::Column& names = columns[0];
    db::TextPool::Column& lamps = columns[1];
    for (int n = 0; n < 2000; ++n) {
        PoolText(pool, names, QStringLiteral("Item %1").arg(n).toUtf8());
        PoolText(pool, lamps, "T8 fluorescent");
    }
    EXPECT_NE(PoolText(pool, names, "Item 1").constData(), PoolText(pool, names, "Item 1").constData());
    EXPECT_EQ(PoolText(pool, lamps, "T8 fluorescent").constData(), PoolText(pool, lamps, "T8 fluorescent").constData());
}

}
