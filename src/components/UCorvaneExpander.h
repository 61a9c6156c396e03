// One display group of a detail editor: a header with a caption, a fold area, badges and an
// optional check box, above a content area that holds the group's lines and is hidden while the
// group is folded. Folding remembers the height; unfolding restores it.
#pragma once

#include "components/StyleObjects.h"

#include <QImage>
#include <QWidget>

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

    bool ShowValidation() const { return FShowValidationRectangle; }
    void SetShowValidation(bool value);
    TAlphaColor ValidationColor() const { return FValidationRectangleColor; }
    void SetValidationColor(TAlphaColor value);
    int ValidationCount() const { return FValidationCount; }
    void SetValidationCount(int value);
    bool ShowListCount() const { return FShowListCountRectangle; }
    void SetShowListCount(bool value);
    TAlphaColor ListCountColor() const { return FListCountRectangleColor; }
    void SetListCountColor(TAlphaColor value);
    QString ListBadgeText() const { return FListBadgeText; }
    void SetListBadgeText(const QString& value);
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
    TStyleText* ValidationText() const { return FValidationText; }
    TStyleRectangle* ValidationRectangle() const { return FValidationRectangle; }
    TStyleImage* ValidationIcon() const { return FValidationIcon; }
    TStyleRectangle* ListCountRectangle() const { return FListCountRectangle; }
    TStyleText* ListCountText() const { return FListCountText; }
    TStyleImage* ListBadgeIcon() const { return FListBadgeIcon; }
    TStyleCheckBox* CheckBox() const { return FCheck; }
    TStyleImage* Image() const { return FImage; }
    TStyleObject* FindStyleObject(const QString& name) const { return style.Find<TStyleObject>(name); }

    // Persisted with a form: the content's height.
    int ContentSize() const;
    void SetContentSize(int value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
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
    TStyleRectangle* FValidationRectangle = nullptr;
    TStyleText* FValidationText = nullptr;
    TStyleRectangle* FListCountRectangle = nullptr;
    TStyleText* FListCountText = nullptr;
    bool FShowValidationRectangle = false;
    TAlphaColor FValidationRectangleColor = 0;
    int FValidationCount = 0;
    TStyleImage* FValidationIcon = nullptr;
    bool FShowListCountRectangle = false;
    TAlphaColor FListCountRectangleColor = 0;
    QString FListBadgeText;
    TStyleImage* FListBadgeIcon = nullptr;
    TStyleObject* pressed = nullptr;
    bool realigning = false;
};
