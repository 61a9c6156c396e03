// The named objects a style is made of: rectangles, texts, layouts, pictures, a check box and a
// fold button. A control builds the tree of its style from the style book, looks its objects up by
// name and class, pushes its property values into them, lays them out in its own rectangle and
// paints them. The objects belong to the style; the control only holds pointers while it is applied.
#pragma once

#include "components/ControlTypes.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;

enum class TAlignLayout {
    None,       // placed by Position and Size, or by the anchors below
    Client,     // the room the other aligned siblings leave
    Contents,   // the whole parent, ignoring siblings
    Top,
    Bottom,
    Left,
    Right,
};

class TStyleObject : public QObject {
    Q_OBJECT
public:
    explicit TStyleObject(const QString& name = QString(), TStyleObject* parent = nullptr);

    TAlignLayout Align = TAlignLayout::None;
    TBounds Margins;
    TBounds Padding;
    QPointF Position;
    QSizeF Size;
    bool AnchorRight = false;   // with Align None: kept at the parent's right edge
    bool AnchorBottom = false;  // with Align None: kept at the parent's bottom edge
    bool Visible = true;
    bool HitTest = false;
    qreal Opacity = 1;

    // The rectangle the last layout gave the object, in the control's coordinates.
    QRectF Bounds() const { return bounds; }
    TStyleObject* ParentObject() const;

    // Places the object in the rectangle given to it, then its children.
    void Layout(const QRectF& rect);
    void Paint(QPainter& painter) const;
    // The innermost visible hit-testable object at the point, or null.
    TStyleObject* HitAt(const QPointF& point);

    // Starts the object's trigger animation of a state ("IsExpanded", "IsFocused"): the state is
    // drawn at once.
    virtual void StartTriggerAnimation(const QString& trigger, bool value) {}

protected:
    virtual void PaintSelf(QPainter& painter) const {}

private:
    QRectF bounds;
};

enum class TBrushKind { None, Solid };

class TStyleRectangle : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;

    TAlphaColor FillColor = 0xFFFFFFFF;
    TBrushKind FillKind = TBrushKind::Solid;
    TAlphaColor StrokeColor = 0xFF000000;
    TBrushKind StrokeKind = TBrushKind::Solid;
    qreal StrokeThickness = 1;
    qreal CornerRadius = 0;
    bool TopCornersOnly = false;
    Qt::Edges Sides = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;

protected:
    void PaintSelf(QPainter& painter) const override;
};

class TStyleText : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;

    QString Text;
    QString FontFamily;  // empty: the control's font; kIconFontFamily: the text is glyph letters
    qreal FontSize = 12;
    bool Bold = false;
    TAlphaColor Color = 0xFF000000;
    TTextAlign HorzTextAlign = TTextAlign::Center;
    TTextAlign VertTextAlign = TTextAlign::Center;
    bool WordWrap = false;
    bool AutoSize = false;
    QFont BaseFont;  // the control's font, set by the control

protected:
    void PaintSelf(QPainter& painter) const override;
};

class TStyleLayout : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;
};

// A picture scaled to fit and centred, or a named pictogram of the icon font.
class TStyleImage : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;

    QImage Bitmap;
    QString Pictogram;  // a name of IconFont::NamedPictogram
    TAlphaColor PictogramColor = 0xFF000000;

protected:
    void PaintSelf(QPainter& painter) const override;
};

class TStyleCheckBox : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;
    bool IsChecked = false;

protected:
    void PaintSelf(QPainter& painter) const override;
};

// The fold button of an expander: a chevron pointing down when expanded, right when folded.
class TStyleExpanderButton : public TStyleObject {
    Q_OBJECT
public:
    using TStyleObject::TStyleObject;
    bool IsExpanded = true;
    void StartTriggerAnimation(const QString& trigger, bool value) override;

protected:
    void PaintSelf(QPainter& painter) const override;
};

// Holds the style tree of one control: built from the style book by the control's style name,
// looked up by name and class, laid out and painted.
class TStyleHost {
public:
    explicit TStyleHost(QString styleLookup) : lookup(std::move(styleLookup)) {}

    const QString& StyleLookup() const { return lookup; }
    void SetStyleLookup(const QString& name) { lookup = name; }

    // Builds the tree anew; false (and nothing held) when the style book has no such style.
    bool Build();
    void Free();
    bool Applied() const { return root != nullptr; }

    // The object of that name when it is of class T, else null.
    template <class T>
    T* Find(const QString& name) const
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return qobject_cast<T*>(root.get());
        return qobject_cast<T*>(root->findChild<TStyleObject*>(name));
    }

    void Layout(const QRectF& rect);
    void Paint(QPainter& painter) const;
    TStyleObject* HitAt(const QPointF& point);

private:
    QString lookup;
    std::unique_ptr<TStyleObject> root;
};
