// The site-drawings document kept in a case file's FileDrawings text: its records and the exact
// JSON text they map to (compact, ASCII only, singles in the general number format, colours as
// signed 32-bit integers, points, sizes and rectangles as arrays).
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <stdexcept>
#include <vector>

// Single-precision geometry of the drawing records; a rectangle is not normalised (a shape keeps its
// press point as top-left even when it was dragged up or left).
struct TPointF {
    float x = 0;
    float y = 0;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};
struct TSizeF {
    float width = 0;
    float height = 0;
    friend bool operator==(const TSizeF&, const TSizeF&) = default;
};
struct TRectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    TPointF TopLeft() const { return {left, top}; }
    TPointF BottomRight() const { return {right, bottom}; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

// A 32-bit ARGB colour ($AARRGGBB).
using TAlphaColor = quint32;

enum class TPathDataEntryType { path, line, rect, ellipse, text };

struct TPathDataDTO {
    TPathDataEntryType pathType = TPathDataEntryType::path;
    QString pathData;
    TAlphaColor foreGroundColor = 0;
    TAlphaColor BackGroundColor = 0;
    float LineThickness = 0;
    bool NoFill = false;
    TRectF BoundingRectangle;
    friend bool operator==(const TPathDataDTO&, const TPathDataDTO&) = default;
};

struct TLinkAreaDTO {
    QString areaCompareID;
    QString name;
    TPointF position;
    TSizeF scale;
    friend bool operator==(const TLinkAreaDTO&, const TLinkAreaDTO&) = default;
};

struct TDrawingDTO {
    QString title;
    QString id;
    std::vector<TPathDataDTO> data;
    std::vector<TLinkAreaDTO> areaLinks;
    TSizeF targetSize;
    friend bool operator==(const TDrawingDTO&, const TDrawingDTO&) = default;
};

struct TDrawingDTOs {
    std::vector<TDrawingDTO> drawings;
    friend bool operator==(const TDrawingDTOs&, const TDrawingDTOs&) = default;
};

// A drawings text that cannot be read; the stored text stays as it is.
class DrawingJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace drawingjson {
QString Write(const TDrawingDTOs& document);
// The document of a text; none for the text null or a blank text. Throws DrawingJsonError for
// anything else that is not a drawings document.
std::unique_ptr<TDrawingDTOs> Read(const QString& text);
}
