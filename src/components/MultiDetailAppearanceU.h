// The application's list row appearances: the multi-detail row (title, two detail lines, check
// box, a left button and three right buttons) with its two edit variants, the home row (title,
// three text lines, a tag row and three buttons), the item-count row and the assign-to-area row.
// Each names its objects, gives them their defaults and places them for the list's width; all six
// are entered in the appearance registry under their names.
#pragma once

#include "components/FOListItemObjects.h"

// The objects an appearance publishes; those it does not have stay null.
class TFOPresetItemObjects : public TFOItemAppearance {
public:
    using TFOItemAppearance::TFOItemAppearance;

    TFOBackgroundObjectAppearance* Background = nullptr;
    TFOObjectAppearance* MultiDetail1 = nullptr;
    TFOObjectAppearance* MultiDetail2 = nullptr;
    TFOObjectAppearance* TextBottom = nullptr;
    TFOObjectAppearance* ItemCount = nullptr;
    TFOActionButtonObjectAppearance* ActionButtonLeft = nullptr;
    TFOActionButtonObjectAppearance* ActionButtonMiddleLeft = nullptr;
    TFOActionButtonObjectAppearance* ActionButtonMiddleRight = nullptr;
    TFOActionButtonObjectAppearance* ActionButtonRight = nullptr;
    TFOActionButtonObjectAppearance* ActionButtonMultiplicity = nullptr;
    TFOActionButtonObjectAppearance* Checkbox = nullptr;
    TFOTagObjectAppearance* Tag = nullptr;

protected:
    TFOBackgroundObjectAppearance* NewBackground(qreal height, TTextAlign vertAlign = TTextAlign::Leading);
    TFOObjectAppearance* NewText(const QString& name, qreal height, TTextAlign vertAlign, TTextAlign textVertAlign);
    TFOActionButtonObjectAppearance* NewButton(const QString& name, qreal width, qreal height, TTextAlign vertAlign,
                                               TTextAlign textVertAlign = TTextAlign::Leading);
    // The platform image: 65 x 65, vertically centred, hidden.
    void AddImage();
    TFOTagObjectAppearance* NewTag(qreal height, TTextAlign vertAlign);
};

class TFOMultiDetailItemAppearance : public TFOPresetItemObjects {
public:
    TFOMultiDetailItemAppearance();

protected:
    TFOMultiDetailItemAppearance(const QString& className);
    void UpdateObjectLayout(qreal W, qreal Hs) override;
};

// Edit variants: only the glyph button's defaults differ (visible; delete or check box).
class TFOMultiDetailDeleteAppearance : public TFOMultiDetailItemAppearance {
public:
    TFOMultiDetailDeleteAppearance();
};

class TMultiDetailShowCheckAppearance : public TFOMultiDetailItemAppearance {
public:
    TMultiDetailShowCheckAppearance();
};

class TFOHomeListItemAppearance : public TFOPresetItemObjects {
public:
    TFOHomeListItemAppearance();
    // A row's height: taller on a narrow list (a phone held upright), where the tags and the counts
    // take the whole width under the buttons and the counts a second line.
    static int RowHeight(qreal contentWidth) { return IsNarrow(contentWidth) ? kNarrowHeight : kHeight; }
    static constexpr int kHeight = 120;
    static constexpr int kNarrowHeight = 140;

protected:
    void UpdateObjectLayout(qreal W, qreal Hs) override;

private:
    // Whether the texts beside the buttons of a row this wide would be too narrow to read.
    static bool IsNarrow(qreal contentWidth) { return TextWidth(contentWidth) < 300; }
    static qreal TextWidth(qreal contentWidth);
};

class TFOUpdateItemCountAppearance : public TFOPresetItemObjects {
public:
    TFOUpdateItemCountAppearance();

protected:
    void UpdateObjectLayout(qreal W, qreal Hs) override;
};

class TFOAssignToAreaAppearance : public TFOPresetItemObjects {
public:
    TFOAssignToAreaAppearance();

protected:
    void UpdateObjectLayout(qreal W, qreal Hs) override;
};

// Enters the six appearances in the registry (once; done when the program starts) and takes them out.
void RegisterMultiDetailAppearances();
void UnregisterMultiDetailAppearances();
