// One display group of a detail editor: a header with a caption, a fold area, badges and an
// optional check box, above a content area that holds the group's lines and is hidden while the
// group is folded. Folding remembers the height; unfolding restores it.
#pragma once

#include "components/StyleObjects.h"

#include <QImage>
#include <QWidget>

// One header badge: a filled circle with a number or text, and an icon beside it shown with it. It
// keeps its values and pushes them into the style's objects while the style is applied.
struct TExpanderBadge {
    bool Show = false;
    TAlphaColor Color = 0;  // fully transparent until set
    QString Text;
    TStyleRectangle* Rectangle = nullptr;
    TStyleText* Label = nullptr;
    TStyleImage* Icon = nullptr;

    // Finds the style's objects of these names (each only when it has that class) and fills them.
    void Attach(const TStyleHost& style, const QString& rectangle, const QString& label, const QString& icon);
    void Forget();
    // Each does nothing when the value is unchanged; true when the header needs repainting.
    bool SetShow(bool value);
    bool SetColor(TAlphaColor value);
    bool SetText(const QString& value);
};

class TCorvaneExpander : public QWidget {
    Q_OBJECT
public:
    explicit TCorvaneExpander(QWidget* parent = nullptr);

    // The header caption.
    QString Text() const { return FText; }
    void SetText(const QString& value);

    bool IsExpanded() const { return FIsExpanded; }
    void SetIsExpanded(bool value);
    // Applies the folding state again after the height was set from outside.
    void RestoreExpanded();
    // Kept for the callers that ask for it: the group does not glow.
    void HighlightExpander() {}

    bool ShowCheck() const { return FShowCheck; }
    void SetShowCheck(bool value);
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool value);
    TNotifyEvent OnCheckChange;

    bool ShowValidation() const { return FValidationBadge.Show; }
    void SetShowValidation(bool value) { Repaint(FValidationBadge.SetShow(value)); }
    TAlphaColor ValidationColor() const { return FValidationBadge.Color; }
    void SetValidationColor(TAlphaColor value) { Repaint(FValidationBadge.SetColor(value)); }
    int ValidationCount() const { return FValidationCount; }
    void SetValidationCount(int value);
    bool ShowListCount() const { return FListBadge.Show; }
    void SetShowListCount(bool value) { Repaint(FListBadge.SetShow(value)); }
    TAlphaColor ListCountColor() const { return FListBadge.Color; }
    void SetListCountColor(TAlphaColor value) { Repaint(FListBadge.SetColor(value)); }
    QString ListBadgeText() const { return FListBadge.Text; }
    void SetListBadgeText(const QString& value) { Repaint(FListBadge.SetText(value)); }
    // The header picture; a copy is kept.
    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& value);

    // The group's height (fixed, so that layouts keep it).
    int Height() const { return height(); }
    void SetHeight(int value);
    // The area the group's lines go into; AddObject puts a widget there.
    QWidget* Content() const { return FContent; }
    void AddObject(QWidget* child);
    // The remembered height of the expanded group (0 until folded once).
    qreal OldHeight() const { return FOldHeight; }

    // Builds the style's objects anew and pushes the values into them.
    void ApplyStyleLookup();
    // Applies the style when it is not applied yet.
    void EnsureStyle();
    bool StyleApplied() const { return style.Applied(); }
    // The style's objects while it is applied, else null.
    TStyleText* ValidationText() const { return FValidationBadge.Label; }
    TStyleRectangle* ValidationRectangle() const { return FValidationBadge.Rectangle; }
    TStyleImage* ValidationIcon() const { return FValidationBadge.Icon; }
    TStyleRectangle* ListCountRectangle() const { return FListBadge.Rectangle; }
    TStyleText* ListCountText() const { return FListBadge.Label; }
    TStyleImage* ListBadgeIcon() const { return FListBadge.Icon; }
    TStyleCheckBox* CheckBox() const { return FCheck; }
    TStyleImage* Image() const { return FImage; }
    TStyleObject* FindStyleObject(const QString& name) const { return style.Find<TStyleObject>(name); }

    // Persisted with a form: the content's height.
    int ContentSize() const;
    void SetContentSize(int value);

    // Form streaming: the published values in their order, then "ContentSize" (the content's height
    // as decimal text). Colours are written $AARRGGBB, flags True or False.
    QList<std::pair<QString, QString>> StreamedProperties() const;
    // Reads streamed values in order. Meanwhile the control is loading: folding does not apply the
    // style and the content is not realigned. A "TabOrder" value is read and ignored. Returns the
    // names whose value was not understood (unknown name, or a value that does not parse); those
    // properties keep what they held.
    QStringList LoadStreamedProperties(const QList<std::pair<QString, QString>>& values);
    bool IsLoading() const { return loading; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Repaint(bool needed)
    {
        if (needed)
            update();
    }
    void Fold();
    void FreeStyle();
    void Realign();
    void RedrawHeaderImage();
    void CheckBoxChanged(bool checked);
    void StartTriggers();
    qreal FoldedHeight() const;

    TStyleHost style{QStringLiteral("corvaneexpanderstyle")};
    QString FText;
    TStyleImage* FImage = nullptr;
    bool FShowCheck = false;
    bool FIsChecked = true;
    QImage FBitmap;
    qreal FOldHeight = 0;
    TStyleObject* FGlowAnimation = nullptr;
    bool FIsExpanded = true;
    QWidget* FContent = nullptr;
    TStyleExpanderButton* FButton = nullptr;
    TStyleCheckBox* FCheck = nullptr;
    // The validation badge shows FValidationCount as decimal text.
    TExpanderBadge FValidationBadge{.Text = QStringLiteral("0")};
    int FValidationCount = 0;
    TExpanderBadge FListBadge;
    TStyleObject* pressed = nullptr;
    bool realigning = false;
    bool loading = false;
};
