// Writes search index files into a temporary folder, one catalogue line at a time.
#pragma once

#include "proposal/SearchItem.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

struct IndexLine {
    IndexLine(QString filter, QString className = QStringLiteral("Lighting"), bool recommended = false,
              QString caption = {}, QString filterProperty = {})
        : filter(std::move(filter)), className(std::move(className)), recommended(recommended),
          caption(std::move(caption)), filterProperty(std::move(filterProperty))
    {
    }
    QString filter;
    QString className;
    bool recommended;
    QString caption;
    QString filterProperty;
    QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();

    // Quoted where a field needs it, as the catalogue writes fields with commas.
    QByteArray Text() const
    {
        auto field = [](const QString& text) {
            return text.contains(u',') ? QStringLiteral("\"") + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"'
                                       : text;
        };
        const QString caption = this->caption.isEmpty() ? filter : this->caption;
        return QStringList{field(filter), field(className), id, QStringLiteral("False"), field(caption),
                           QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), recommended ? "True" : "False",
                           field(filterProperty)}
            .join(u',')
            .toUtf8();
    }
};

inline QByteArray Lines(std::initializer_list<IndexLine> lines)
{
    QByteArray text;
    for (const IndexLine& line : lines)
        text += line.Text() + "\n";
    return text;
}

// n lines "item <i>" of class Lighting.
inline QByteArray NumberedLines(int n, const QString& prefix = QStringLiteral("item"))
{
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += IndexLine{prefix + QStringLiteral(" %1").arg(i)}.Text() + "\n";
    return text;
}

class IndexFolder {
public:
    QString Path() const { return dir.filePath(QStringLiteral("searchIndex.csv")); }
    void Write(const QByteArray& content, const QString& name = QStringLiteral("searchIndex.csv")) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Puts a new file in place as a download does: written aside, then renamed over the old one.
    void Replace(const QByteArray& content) const
    {
        Write(content, QStringLiteral("download.tmp"));
        ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("download.tmp"))).constData(),
                           QFile::encodeName(Path()).constData()),
                  0);
    }

private:
    QTemporaryDir dir;
};

// The filter texts of search results, in their order.
inline QStringList Filters(const TSearchItemList& items)
{
    QStringList filters;
    for (const auto& item : items)
        filters << item->filterString;
    return filters;
}
