// The named objects of a list row. An object appearance holds what all rows of a list share for one
// object name (size, alignment, place, fonts and its appearance data); the row keeps each object's
// data under the name (a text, the data of a button, of the background or a pill list) and owns it.
// Besides the standard text, image and glyph-button objects there are three kinds of our own:
// the action button (glyphs of the icon font and an optional caption, a touch target), the tag row
// (coloured pills packed from the left and from the right) and the background (fill and border
// lines, changing colour while the row is selected).
#pragma once

#include "components/ControlTypes.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TFOListView;
class TFOListViewItem;
class TFOListItemActionButton;

// ---- Row data, created by the screens and stored on a row ----

class TFOActionButtonInstanceData {
public:
    bool Visible = false;
    QString Text;
    QString BackgroundGlyph;
    QString ForegroundGlyph;
    TAlphaColor BackgroundGlyphColor = 0;
    TAlphaColor ForegroundGlyphColor = 0;
    qreal OverrideForegroundGlyphSize = 0;
    bool IsOverrideTextColor = false;
    TAlphaColor TextColor = 0;
};

class TFOBackgroundInstanceData {
public:
    TAlphaColor Color = 0;
    TAlphaColor SelectedColor = 0;
    TAlphaColor borderColor = 0;
    TAlphaColor borderSelectedColor = 0;
    Qt::Edges borderSides;
};

// Colours of the inventory lists: rows alternate white and light grey from a white first row; the
// selected row is pale yellow.
inline constexpr TAlphaColor kRowColorEven = 0xFFFFFFFF;
inline constexpr TAlphaColor kRowColorOdd = 0xFFF5F5F5;
inline constexpr TAlphaColor kRowColorSelected = 0xFFFFFABD;
std::unique_ptr<TFOBackgroundInstanceData> NewRowBackground(int rowIndex);

class TFOTagInstanceDataBase {
public:
    virtual ~TFOTagInstanceDataBase() = default;
    TAlphaColor BackgroundColor = 0;
    TTextAlign align = TTextAlign::Leading;
};

class TFOTagInstanceDataTag : public TFOTagInstanceDataBase {
public:
    QString Text;
    TAlphaColor TextColor = 0;
    const QFont* FontOverride = nullptr;  // not owned
};

class TFOTagInstanceDataImage : public TFOTagInstanceDataBase {
public:
    const QImage* Bitmap = nullptr;  // not owned
};

// The pills of a tag row, drawn in list order; the list owns its entries.
using TFOTagList = std::vector<std::unique_ptr<TFOTagInstanceDataBase>>;

// ---- Appearance data, one per object appearance, shared by the object on every row ----

enum class TFOActionButtonShape { Round, Rect };
enum class TFOActionButtonTextPosition { right, center, bottom };
enum class TFOTagObjectBackgroundAppearance { Rectangle, RoundedRectangle, Circle };

class TFOActionButtonAppearanceData {
public:
    explicit TFOActionButtonAppearanceData(const QFont& font) : Font(font) {}
    TAlphaColor TextColor = 0;
    TFOActionButtonShape Shape = TFOActionButtonShape::Round;
    bool ShowText = false;
    TFOActionButtonTextPosition TextPosition = TFOActionButtonTextPosition::right;
    TAlphaColor BackgroundColor = 0;
    bool ShowBackground = false;
    QFont Font;
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    bool showBorder = false;
    TAlphaColor borderColor = 0;
    Qt::PenStyle borderStrokeDash = Qt::SolidLine;
    qreal BackGroundGlyphSize = 0;
    qreal ForeGroundGlyphSize = 0;
    TBounds GlyphMargins;
    qreal CTextHeightBottom = 16;
    qreal CTextWidthRight = 100;
    bool useStandardFontForForegroundGlyph = false;
};

class TFOTagAppearanceData {
public:
    explicit TFOTagAppearanceData(QFont& font) : Font(&font) {}
    QFont* Font;  // the object appearance's own font
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    TFOTagObjectBackgroundAppearance BackgroundAppearance = TFOTagObjectBackgroundAppearance::Rectangle;
    qreal Gap = 0;
    qreal EdgeRadius = 0;
    TAlphaColor BackgroundLineColor = 0;
    TAlphaColor BackgroundLineColorSelected = 0;
};

class TFOBackgroundAppearanceData {};

// ---- Object appearances ----

// The settings an object appearance shares with all rows; a setup can restore the defaults.
struct TFOObjectSettings {
    qreal Width = 0;   // 0: the width the item appearance's layout gives
    qreal Height = 0;  // 0: the internal height the layout gives
    TTextAlign Align = TTextAlign::Leading;
    TTextAlign VertAlign = TTextAlign::Leading;
    bool Visible = true;
    QPointF PlaceOffset;  // a coordinate that is not 0 wins over the layout's
    QFont Font;
    TAlphaColor TextColor = 0xFF000000;
    TTextAlign TextAlign = TTextAlign::Leading;
    TTextAlign TextVertAlign = TTextAlign::Center;
    bool WordWrap = false;
    TTextTrimming Trimming = TTextTrimming::None;
};

enum class TFOObjectKind { Text, Image, GlyphButton, ActionButton, Tag, Background };

// How a row is being drawn.
struct TFODrawState {
    qreal SelectionProgress = 0;  // 0 not selected .. 1 selected
    qreal ListWidth = 0;
    // Edit mode: the room the glyph button takes at the left of the row, and how far the objects
    // have slid right into it (the room times the edit-mode transition, 0 outside edit mode).
    qreal EditOffset = 0;
    qreal EditShift = 0;
    // While the row shows its Delete button: the left edge of that button, where the row's buttons
    // end; negative otherwise.
    qreal DeleteCutOff = -1;
};

class TFOListItemObject;

class TFOObjectAppearance : public TFOObjectSettings {
public:
    TFOObjectAppearance(TFOObjectKind kind, const QString& name);
    virtual ~TFOObjectAppearance() = default;

    const TFOObjectKind Kind;
    const QString Name;

    // The present settings become the defaults.
    void MarkDefaults() { defaults = *this; }
    void RestoreDefaults() { static_cast<TFOObjectSettings&>(*this) = defaults; }
    const TFOObjectSettings& Defaults() const { return defaults; }

    // Written by the item appearance's layout.
    QPointF LayoutOffset;
    qreal LayoutWidth = 0;
    qreal LayoutHeight = 0;
    void SetPlace(qreal x, qreal y) { LayoutOffset = QPointF(x, y); }
    // 0 when hidden, else the explicit width, else the layout's.
    qreal EffectiveWidth() const { return !Visible ? 0 : Width != 0 ? Width : LayoutWidth; }
    QPointF EffectiveOffset() const
    {
        return QPointF(PlaceOffset.x() != 0 ? PlaceOffset.x() : LayoutOffset.x(),
                       PlaceOffset.y() != 0 ? PlaceOffset.y() : LayoutOffset.y());
    }
    // The object's rectangle in a row whose objects sit in `content` (the row less its item spaces).
    virtual QRectF LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const;
    virtual void Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState& state) const;
    virtual std::unique_ptr<TFOListItemObject> CreateObject(TFOListViewItem& item) const;

private:
    TFOObjectSettings defaults;
};

class TFOActionButtonObjectAppearance : public TFOObjectAppearance {
public:
    explicit TFOActionButtonObjectAppearance(const QString& name);
    TFOActionButtonAppearanceData AppearanceData;
    // Called with the row's button object when it is tapped.
    std::function<void(TFOListItemActionButton*)> OnClick;

    QRectF LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const override;
    void Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState& state) const override;
    std::unique_ptr<TFOListItemObject> CreateObject(TFOListViewItem& item) const override;
};

class TFOTagObjectAppearance : public TFOObjectAppearance {
public:
    explicit TFOTagObjectAppearance(const QString& name);
    TFOTagAppearanceData AppearanceData{Font};

    QRectF LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const override;
    void Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState& state) const override;
    std::unique_ptr<TFOListItemObject> CreateObject(TFOListViewItem& item) const override;
};

// The edit-mode glyph at the left of a row: a delete sign that offers the row's Delete button, or a
// check box that ticks the row.
enum class TFOGlyphButtonType { Delete, Checkbox };

class TFOGlyphButtonObjectAppearance : public TFOObjectAppearance {
public:
    explicit TFOGlyphButtonObjectAppearance(const QString& name);
    TFOGlyphButtonType ButtonType = TFOGlyphButtonType::Delete;

    // In the edit room at the left of the content, sliding in with the objects.
    QRectF LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const override;
    void Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState& state) const override;
};

class TFOBackgroundObjectAppearance : public TFOObjectAppearance {
public:
    explicit TFOBackgroundObjectAppearance(const QString& name);
    TFOBackgroundAppearanceData AppearanceData;

    QRectF LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const override;
    void Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState& state) const override;
    std::unique_ptr<TFOListItemObject> CreateObject(TFOListViewItem& item) const override;
};

// ---- List item objects, one per row and object, owned by the row ----

class TFOListItemObject {
public:
    TFOListItemObject(TFOListViewItem& item, const TFOObjectAppearance& appearance) : item(item), appearance(appearance) {}
    virtual ~TFOListItemObject() = default;
    const QString& Name() const { return appearance.Name; }
    TFOListViewItem& Item() const { return item; }
    const TFOObjectAppearance& Appearance() const { return appearance; }

private:
    TFOListViewItem& item;
    const TFOObjectAppearance& appearance;
};

class TFOListItemActionButton : public TFOListItemObject {
public:
    using TFOListItemObject::TFOListItemObject;
    // The row's data under the button's name, or null when it keeps none of that type.
    TFOActionButtonInstanceData* InstanceData() const;
    const TFOActionButtonAppearanceData& AppearanceData() const;
    // The press and release of a tap: calls the object appearance's OnClick with this object.
    void Click();
};

class TFOListItemTag : public TFOListItemObject {
public:
    using TFOListItemObject::TFOListItemObject;
    TFOTagList* Pills() const;
};

class TFOListItemBackground : public TFOListItemObject {
public:
    using TFOListItemObject::TFOListItemObject;
    TFOBackgroundInstanceData* InstanceData() const;
};

// ---- The item appearance, base of the appearances of the rows ----

class TFOItemAppearance {
public:
    TFOItemAppearance(const QString& className, const QString& group);
    virtual ~TFOItemAppearance();

    const QString ClassName;
    const QString Group;  // rows switched within one group keep their objects

    TFOObjectAppearance* Text;         // the title, filled from the row's Text
    TFOObjectAppearance* Image;        // the row's picture
    TFOGlyphButtonObjectAppearance* GlyphButton;  // the edit-mode glyph button
    // The objects created on every row, in creation and drawing order.
    const std::vector<TFOObjectAppearance*>& RowObjects() const { return rowObjects; }
    // Any object appearance of this appearance by name, also those not created on rows.
    TFOObjectAppearance* Find(const QString& name) const;

    // Lays the objects out for the content width W and the item spaces' height Hs.
    void Layout(qreal W, qreal Hs);
    // Settings changed between these reach the list once, at the last EndUpdate.
    void BeginUpdate() { ++updateCount; }
    void EndUpdate();
    TFOListView* Owner = nullptr;

    // Draws the row's objects in their order; in edit mode the visible glyph button as well.
    virtual void PaintRow(QPainter& painter, const QRectF& row, const QRectF& content, TFOListViewItem& item,
                          const TFODrawState& state) const;

protected:
    template <class T>
    T* Own(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        owned.push_back(std::move(object));
        raw->MarkDefaults();
        return raw;
    }
    void AddToRow(TFOObjectAppearance* object) { rowObjects.push_back(object); }
    virtual void UpdateObjectLayout(qreal W, qreal Hs) = 0;

private:
    std::vector<std::unique_ptr<TFOObjectAppearance>> owned;
    std::vector<TFOObjectAppearance*> rowObjects;
    int updateCount = 0;
};

// Channel by channel from c0 towards c1 by a (0..1), each channel rounded to the nearest integer,
// halves to the even one.
TAlphaColor BlendColor(TAlphaColor c0, TAlphaColor c1, qreal a);
