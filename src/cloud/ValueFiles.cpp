#include "cloud/ValueFiles.h"

#include "platform/core/NumberFormat.h"

namespace {

// A text as one field of a line: quoted, its quotation marks doubled, when the reader would
// otherwise split it (a comma, a line break), cut a carriage return off it, take it as a quote
// (a leading quotation mark) or skip it (an empty line).
QString TextField(const QString& text)
{
    const bool plain = !text.isEmpty() && !text.startsWith(u'"') && !text.contains(u',') && !text.contains(u'\n')
                       && !text.contains(u'\r');
    if (plain)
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
