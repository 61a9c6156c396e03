/*
 * Converts a path between its point list, its text and a QPainterPath. A curve is stored as three
 * CurveTo points in a row, two control points and then the end point, and each conversion handles
 * those three as one group. FromText lets PathTextReader step through the text, taking a command
 * letter and then the pairs that letter calls for, and any error leaves by exception, so no
 * half-read path is returned.
 */
#include "components/PathData.h"

#include "platform/core/NumberFormat.h"

#include <cmath>

namespace {

void AppendPair(QString& out, TPointF p)
{
    out += numfmt::FormatGeneral(double(p.x));
    out += QLatin1Char(',');
    out += numfmt::FormatGeneral(double(p.y));
}

// Reads the path text token by token: command letters and numbers, separated by blanks or commas.
class PathTextReader {
public:
    explicit PathTextReader(const QString& text) : m_text(text) {}

    bool AtEnd()
    {
        SkipSeparators();
        return m_pos >= m_text.size();
    }
    // Needs a character to look at, so AtEnd must have returned false first. A non-letter gives a
    // null QChar, which FromText refuses: in "M1,2 3,4" the second pair has no letter of its own
    // and is an error.
    QChar PeekCommand()
    {
        SkipSeparators();
        const QChar c = m_text.at(m_pos);
        return c.isLetter() ? c : QChar();
    }
    void Advance() { ++m_pos; }
    // A braced list is evaluated from left to right, so x is read before y; ordinary call
    // arguments would not promise that order.
    TPointF Pair() { return {Number(), Number()}; }

private:
    void SkipSeparators()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos).isSpace() || m_text.at(m_pos) == QLatin1Char(',')))
            ++m_pos;
    }
    float Number()
    {
        SkipSeparators();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // A sign belongs to the number at its start or right after an exponent letter.
            // Elsewhere it begins the next number: "10-5" reads as 10 and then -5, while "1e-5"
            // stays whole.
            const bool exponentSign = (c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos > start
                && (m_text.at(m_pos - 1) == QLatin1Char('E') || m_text.at(m_pos - 1) == QLatin1Char('e'));
            if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('E') || c == QLatin1Char('e')
                  || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos == start) || exponentSign))
                break;
            ++m_pos;
        }
        double value = 0;
        // The test is made on the float, because 1e39 fits a double but becomes infinite as a
        // float. The position in the message counts from 1.
        if (!numfmt::ParseDouble(m_text.mid(start, m_pos - start), value) || !std::isfinite(float(value)))
            throw DrawingJsonError("The path text of a drawing element is not valid at position "
                                   + std::to_string(start + 1) + ".");
        return float(value);
    }

    // A reference, not a copy: the text must outlive the reader.
    const QString& m_text;
    qsizetype m_pos = 0;
};

}

QString TPathData::ToText() const
{
    QString out;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const Point& p = m_points[i];
        switch (p.kind) {
        case Kind::MoveTo: out += QLatin1Char('M'); AppendPair(out, p.point); break;
        case Kind::LineTo: out += QLatin1Char('L'); AppendPair(out, p.point); break;
        case Kind::CurveTo:
            out += QLatin1Char('C');
            AppendPair(out, p.point);
            // Advancing i here takes the whole curve in one pass of the outer loop, giving for
            // example "C1,2 3,4 5,6 ". The bound ends the text early when the list stops inside a
            // curve.
            for (int k = 1; k <= 2 && i + 1 < m_points.size(); ++k) {
                out += QLatin1Char(' ');
                AppendPair(out, m_points[++i].point);
            }
            break;
        case Kind::Close: out += QLatin1Char('Z'); break;
        }
        out += QLatin1Char(' ');
    }
    return out;
}

TPathData TPathData::FromText(const QString& text)
{
    TPathData path;
    PathTextReader reader(text);
    while (!reader.AtEnd()) {
        // Lower-case letters mean the same as upper-case ones, so "l5,5" is a line to the point
        // 5,5 and not an offset as in SVG.
        const QChar command = reader.PeekCommand().toUpper();
        reader.Advance();
        if (command == QLatin1Char('M')) {
            path.m_points.push_back({Kind::MoveTo, reader.Pair()});
        } else if (command == QLatin1Char('L')) {
            path.m_points.push_back({Kind::LineTo, reader.Pair()});
        } else if (command == QLatin1Char('C')) {
            for (int k = 0; k < 3; ++k)
                path.m_points.push_back({Kind::CurveTo, reader.Pair()});
        } else if (command == QLatin1Char('Z')) {
            path.m_points.push_back({Kind::Close, {}});
        } else {
            throw DrawingJsonError("The path text of a drawing element holds an unknown command.");
        }
    }
    return path;
}

QPainterPath TPathData::ToPainterPath() const
{
    QPainterPath out;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const QPointF p(m_points[i].point.x, m_points[i].point.y);
        switch (m_points[i].kind) {
        case Kind::MoveTo: out.moveTo(p); break;
        case Kind::LineTo: out.lineTo(p); break;
        case Kind::CurveTo:
            // A curve with fewer than three points left draws nothing. For a full one, i += 2 and
            // the loop's own step move past all three points.
            if (i + 2 < m_points.size()) {
                const TPointF& c2 = m_points[i + 1].point;
                const TPointF& end = m_points[i + 2].point;
                out.cubicTo(p, QPointF(c2.x, c2.y), QPointF(end.x, end.y));
                i += 2;
            }
            break;
        case Kind::Close: out.closeSubpath(); break;
        }
    }
    return out;
}
