#include "cloud/ValueFiles.h"

#include "platform/core/NumberFormat.h"

namespace {

// A text as one field of a line: quoted, its quotation marks doubled, when it holds a comma or
// starts with a quotation mark, which the reader would otherwise split or take as a quote.
QString TextField(const QString& text)
{
    if (!text.contains(u',') && !text.startsWith(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The line of a value file for one item, by the mapping's column.
QString ValueLine(const TRVXModel_ValueListItem& item, const QString& columnName)
{
    if (columnName == u"FloatValue")
        return item.FloatValue.HasValue() ? numfmt::FormatGeneral(item.FloatValue.Value()) : QStringLiteral("0");
    if (columnName == u"IntegerValue")
        return QString::number(item.IntegerValue.GetValueOrDefault());
    return TextField(item.StringValue);
}

}

QByteArray ValueFileContent(const OwnedList<TRVXModel_ValueListItem>& items, const QString& columnName)
{
    QByteArray content;
    for (const auto& item : items)
        content += ValueLine(*item, columnName).toUtf8() + "\r\n";
    return content;
}
