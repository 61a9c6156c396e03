// A vector path of move-to, line-to and curve points with its SVG-like path text ("M10,20 L15.5,20 ").
#pragma once

#include "components/DrawingJson.h"

#include <QPainterPath>
#include <QString>
#include <vector>

class TPathData {
public:
    enum class Kind { MoveTo, LineTo, CurveTo, Close };
    struct Point {
        Kind kind;
        TPointF point;
        friend bool operator==(const Point&, const Point&) = default;
    };

    void MoveTo(TPointF p) { m_points.push_back({Kind::MoveTo, p}); }
    void LineTo(TPointF p) { m_points.push_back({Kind::LineTo, p}); }
    void Clear() { m_points.clear(); }
    bool IsEmpty() const { return m_points.empty(); }
    int Count() const { return int(m_points.size()); }
    const std::vector<Point>& Points() const { return m_points; }

    // Path text: each point as its command letter, x, a comma, y and one blank; a curve is "C"
    // followed by its three pairs, a closed figure "Z".
    QString ToText() const;
    // Throws DrawingJsonError for a text that is not such a path.
    static TPathData FromText(const QString& text);

    QPainterPath ToPainterPath() const;

private:
    std::vector<Point> m_points;
};
