/*
 * Builds the row looks of the app's lists: each constructor creates a row's background, texts,
 * buttons and image with their sizes and vertical alignment, and UpdateObjectLayout later sets the
 * horizontal places and text widths for the actual row width. The New... helpers create or fetch
 * an object, set it up and mark its values as defaults. Layout runs in a fixed order, because
 * later places are computed from the offsets and widths of objects placed before them. At program
 * start the six appearances are entered in TFOAppearanceRegistry, each with a factory that makes a
 * fresh instance.
 */
#include "components/MultiDetailAppearanceU.h"

#include "components/FOListView.h"

namespace {
const QString kUnitName = QStringLiteral("MultiDetailAppearanceU");

// The detail lines' look before a list setup gives its own.
void DetailTextStyle(TFOObjectAppearance* text)
{
    text->Font.setPixelSize(12);
    text->TextColor = 0xFF808080;
}

// A missing object counts as 0 wide, so the layout sums below need no null checks of their own.
// They use the effective width, not the Width property that the constructors set.
qreal Width(const TFOObjectAppearance* object)
{
    return object ? object->EffectiveWidth() : 0;
}
}

// ---- Object construction ----

TFOBackgroundObjectAppearance* TFOPresetItemObjects::NewBackground(qreal height, TTextAlign vertAlign)
{
    // Own takes over the unique_ptr and hands back a plain pointer, so pointers kept in members
    // such as Background do not own their object and must not be deleted.
    auto* background = Own(std::make_unique<TFOBackgroundObjectAppearance>(QStringLiteral("Background")));
    background->Height = height;
    background->VertAlign = vertAlign;
    background->MarkDefaults();
    AddToRow(background);
    return background;
}

// Sets up one text of the row. The name "Text" stands for the title object that already exists, so
// it is configured in place and not created or owned a second time; any other name makes a new
// object.
TFOObjectAppearance* TFOPresetItemObjects::NewText(const QString& name, qreal height, TTextAlign vertAlign,
                                                   TTextAlign textVertAlign)
{
    TFOObjectAppearance* text = name == QLatin1String("Text")
                                    ? Text
                                    : Own(std::make_unique<TFOObjectAppearance>(TFOObjectKind::Text, name));
    text->Height = height;
    text->VertAlign = vertAlign;
    text->TextVertAlign = textVertAlign;
    // Only the new detail texts get the small detail style; the title keeps the font and colour it
    // already has.
    if (text != Text)
        DetailTextStyle(text);
    // Comes after the height, alignment and style are set, so that they count as the defaults. A
    // caller that changes a default value afterwards has to call MarkDefaults again, as the
    // constructors below do.
    text->MarkDefaults();
    AddToRow(text);
    return text;
}

TFOActionButtonObjectAppearance* TFOPresetItemObjects::NewButton(const QString& name, qreal width, qreal height,
                                                                 TTextAlign vertAlign, TTextAlign textVertAlign)
{
    auto* button = Own(std::make_unique<TFOActionButtonObjectAppearance>(name));
    button->Width = width;
    button->Height = height;
    button->VertAlign = vertAlign;
    button->TextVertAlign = textVertAlign;
    button->MarkDefaults();
    // Every button raises the list's OnButtonClick with the row's button object.
    button->OnClick = [](TFOListItemActionButton* object) { object->Item().ListView().RaiseButtonClick(object); };
    AddToRow(button);
    return button;
}

void TFOPresetItemObjects::AddImage()
{
    Image->Width = 65;
    Image->Height = 65;
    Image->VertAlign = TTextAlign::Center;
    Image->MarkDefaults();
    // Set after MarkDefaults on purpose: the image starts hidden while its defaults still say
    // visible.
    Image->Visible = false;
    AddToRow(Image);
}

// Unlike the other helpers, this one does not add its object to the row. The caller decides: the
// home row calls AddToRow for its tag, the multi-detail row does not.
TFOTagObjectAppearance* TFOPresetItemObjects::NewTag(qreal height, TTextAlign vertAlign)
{
    auto* tag = Own(std::make_unique<TFOTagObjectAppearance>(QStringLiteral("TagObject")));
    tag->Height = height;
    tag->VertAlign = vertAlign;
    tag->TextVertAlign = TTextAlign::Leading;
    tag->MarkDefaults();
    return tag;
}

// ---- Multi-detail row ----

TFOMultiDetailItemAppearance::TFOMultiDetailItemAppearance()
    : TFOMultiDetailItemAppearance(QStringLiteral("TFOMultiDetailItemAppearance"))
{
}

// Derived rows pass their own class name here, while the second name given to the base stays the
// same for all of them.
TFOMultiDetailItemAppearance::TFOMultiDetailItemAppearance(const QString& className)
    : TFOPresetItemObjects(className, QStringLiteral("TFOMultiDetailItemAppearance"))
{
    const TTextAlign trailing = TTextAlign::Trailing;
    const TTextAlign leading = TTextAlign::Leading;
    Background = NewBackground(90);
    constexpr qreal titleTop = 81;
    constexpr qreal detailTop = 43;
    NewText(QStringLiteral("Text"), titleTop, trailing, leading);
    // A long title wraps, but only down to the first detail line: it ends where that line begins.
    Text->Height = titleTop - detailTop;
    // The texts are aligned to the row's bottom, so a negative y lifts them. The title box is 81 -
    // 43 = 38 high and raised by 43: it reaches from 81 down to 43 above the bottom, which is
    // where det1 starts.
    Text->PlaceOffset.setY(-detailTop);
    Text->WordWrap = true;
    Text->Trimming = TTextTrimming::Character;
    Text->MarkDefaults();
    MultiDetail1 = NewText(QStringLiteral("det1"), detailTop, trailing, leading);
    MultiDetail2 = NewText(QStringLiteral("det2"), 29, trailing, leading);
    for (TFOObjectAppearance* detail : {MultiDetail1, MultiDetail2}) {
        detail->Trimming = TTextTrimming::Character;
        // Repeated because NewText marked the defaults before the trimming was set.
        detail->MarkDefaults();
    }
    ActionButtonLeft = NewButton(QStringLiteral("ButtonLeft"), 69, 69, trailing);
    ActionButtonRight = NewButton(QStringLiteral("ButtonRight"), 65, 65, trailing);
    ActionButtonMiddleRight = NewButton(QStringLiteral("ButtonMiddleRight"), 65, 65, trailing);
    ActionButtonMiddleLeft = NewButton(QStringLiteral("ButtonMiddleLeft"), 65, 65, trailing);
    Checkbox = NewButton(QStringLiteral("Checkbox"), 36, 36, trailing);
    Checkbox->Visible = false;  // hidden after creation; its defaults say visible
    AddImage();
    // Owned, but no row gets a tag row or a glyph button object.
    Tag = NewTag(22, trailing);
    GlyphButton->ButtonType = TFOGlyphButtonType::Checkbox;
    GlyphButton->Visible = false;
    GlyphButton->MarkDefaults();
}

// Places the row from both ends: checkbox, left button and texts from the left, the three other
// buttons from the right edge inwards. The texts then get the width that remains between the two
// sides.
void TFOMultiDetailItemAppearance::UpdateObjectLayout(qreal W, qreal)
{
    const bool hasLeft = Width(ActionButtonLeft) != 0;
    // With a left button, the button moves 3 to the left and the texts keep 16 clear of it;
    // without one, both corrections are 0.
    const qreal leftShift = hasLeft ? -3 : 0;
    const qreal titleGap = hasLeft ? 16 : 0;
    Checkbox->SetPlace(0, 5);
    ActionButtonLeft->SetPlace(Width(Checkbox) + leftShift, 0);
    ActionButtonRight->SetPlace(W - Width(ActionButtonRight), 0);
    // Each button is placed from the offset of the one to its right, so the right button has to
    // come first. With W = 400 and buttons 65 wide the three stand at 335, 265 and 195.
    ActionButtonMiddleRight->SetPlace(ActionButtonRight->LayoutOffset.x() - Width(ActionButtonRight) - 5, 0);
    ActionButtonMiddleLeft->SetPlace(ActionButtonMiddleRight->LayoutOffset.x() - Width(ActionButtonMiddleRight) - 5, 0);

    const qreal leftX = ActionButtonLeft->EffectiveOffset().x();
    // Without a left button the texts start after the width of the glyph button instead. With a
    // left button 69 wide whose effective x is -3, they start at -3 + 69 + 16 = 82.
    const qreal titleX = Width(ActionButtonLeft) > 0 ? leftX + Width(ActionButtonLeft) + titleGap : leftX + Width(GlyphButton);
    for (TFOObjectAppearance* text : {Text, MultiDetail1, MultiDetail2})
        text->SetPlace(titleX, text->LayoutOffset.y());

    // Reads the title's offset, so it must follow the SetPlace loop above.
    qreal titleWidth = W - Text->EffectiveOffset().x();
    // The right button's width decides for all three. The 20 covers the two gaps of 5 and leaves
    // 10 before the first button: with W = 400 and texts at 82, the width is 318 - 195 - 20 = 103,
    // so they end at 185 and the middle-left button begins at 195.
    if (Width(ActionButtonRight) > 0)
        titleWidth -= Width(ActionButtonRight) + Width(ActionButtonMiddleRight) + Width(ActionButtonMiddleLeft) + 20;
    // On a row too narrow for its buttons the difference can be zero or negative; the texts keep a
    // width of at least 1.
    titleWidth = std::max<qreal>(titleWidth, 1);
    for (TFOObjectAppearance* text : {Text, MultiDetail1, MultiDetail2})
        text->LayoutWidth = titleWidth;

    Tag->SetPlace(-3, Tag->LayoutOffset.y());
    Tag->LayoutWidth = W;
}

TFOMultiDetailDeleteAppearance::TFOMultiDetailDeleteAppearance()
    : TFOMultiDetailItemAppearance(QStringLiteral("TFOMultiDetailDeleteAppearance"))
{
    // The base constructor has already made the glyph button a hidden checkbox. This body runs
    // after it, so the new type and visibility win, and the second MarkDefaults makes them the
    // defaults.
    GlyphButton->ButtonType = TFOGlyphButtonType::Delete;
    GlyphButton->Visible = true;
    GlyphButton->MarkDefaults();
}

TMultiDetailShowCheckAppearance::TMultiDetailShowCheckAppearance()
    : TFOMultiDetailItemAppearance(QStringLiteral("TMultiDetailShowCheckAppearance"))
{
    // Only the visibility changes; the button type stays the checkbox set by the base constructor.
    GlyphButton->Visible = true;
    GlyphButton->MarkDefaults();
}

// ---- Home row ----

TFOHomeListItemAppearance::TFOHomeListItemAppearance()
    : TFOPresetItemObjects(QStringLiteral("TFOHomeListItemAppearance"), QStringLiteral("TFOHomeListItemAppearance"))
{
    const TTextAlign trailing = TTextAlign::Trailing;
    const TTextAlign leading = TTextAlign::Leading;
    Background = NewBackground(120);
    NewText(QStringLiteral("Text"), 105, trailing, leading);
    MultiDetail1 = NewText(QStringLiteral("det1"), 83, trailing, leading);
    MultiDetail2 = NewText(QStringLiteral("det2"), 69, trailing, leading);
    TextBottom = NewText(QStringLiteral("TextBottom"), 30, trailing, leading);
    Tag = NewTag(48, trailing);
    AddToRow(Tag);
    ActionButtonRight = NewButton(QStringLiteral("ButtonRight"), 65, 65, trailing);
    ActionButtonMiddleRight = NewButton(QStringLiteral("ButtonMiddleRight"), 65, 65, trailing);
    ActionButtonMiddleLeft = NewButton(QStringLiteral("ButtonMiddleLeft"), 65, 65, trailing);
    AddImage();
    GlyphButton->VertAlign = TTextAlign::Center;
    GlyphButton->Visible = false;
    GlyphButton->MarkDefaults();
    AddToRow(GlyphButton);
}

// Gives the same width as UpdateObjectLayout when the right and middle-left buttons are 65 wide: a
// content width of 400 gives 400 - 20 - 65 - 65 - 8 = 242. The sizes are written out here, so a
// change to those buttons or to the margins has to be made in both places.
qreal TFOHomeListItemAppearance::TextWidth(qreal contentWidth)
{
    // Three buttons of 65 with their gaps; the middle-right one is not subtracted: a long title runs
    // under it.
    return std::max<qreal>(contentWidth - 20 - 65 - 65 - 8, 1);
}

void TFOHomeListItemAppearance::UpdateObjectLayout(qreal W, qreal)
{
    qreal width = W - 20;
    if (Width(ActionButtonRight) > 0)
        width -= Width(ActionButtonRight) + Width(ActionButtonMiddleLeft) + 8;
    width = std::max<qreal>(width, 1);
    // On a narrow row the buttons stand beside the name and address only, and the tags and the
    // counts below them take the whole row, on two lines each where one is too short: the visit
    // date and the counts are shown nowhere else on Home. The row is taller by `extra` then, and
    // everything but the counts keeps its distance from the row's top.
    const bool narrow = IsNarrow(W);
    const qreal extra = narrow ? kNarrowHeight - kHeight : 0;
    // The buttons are centred in the row: half the extra height keeps them at the same distance from the top.
    const qreal buttonsY = narrow ? -27 - extra / 2 : -12;
    ActionButtonRight->SetPlace(W - Width(ActionButtonRight), buttonsY);
    ActionButtonMiddleRight->SetPlace(ActionButtonRight->LayoutOffset.x() - Width(ActionButtonRight) - 5, buttonsY);
    ActionButtonMiddleLeft->SetPlace(ActionButtonMiddleRight->LayoutOffset.x() - Width(ActionButtonMiddleRight) - 5, buttonsY);
    // These texts hang from the row's bottom, so lifting them by the extra height keeps their
    // distance from the top. TextBottom stays at 0 and so keeps its distance from the bottom.
    for (TFOObjectAppearance* text : {Text, MultiDetail1, MultiDetail2})
        text->SetPlace(20, -extra);
    TextBottom->SetPlace(20, 0);
    // Leaves 20 on the left and 10 on the right. With W = 360 this is 330, against 202 for the
    // texts beside buttons 65 wide.
    const qreal wholeRow = std::max<qreal>(W - 20 - 10, 1);
    for (TFOObjectAppearance* text : {Text, MultiDetail1, MultiDetail2})
        text->LayoutWidth = width;
    TextBottom->LayoutWidth = narrow ? wholeRow : width;
    // Assigned in both cases, not just switched on, so a row that becomes wide again returns to a
    // single line.
    TextBottom->WordWrap = narrow;
    Tag->SetPlace(Text->LayoutOffset.x(), -extra);
    // The tags end where the texts do: the buttons' captions share their line. On a narrow row
    // they wrap onto the line below instead of running under the captions.
    Tag->LayoutWidth = width;
    Tag->AppearanceData.WordWrap = narrow;
}

// ---- Item-count row ----

TFOUpdateItemCountAppearance::TFOUpdateItemCountAppearance()
    : TFOPresetItemObjects(QStringLiteral("TFOUpdateItemCountAppearance"), QStringLiteral("TFOUpdateItemCountAppearance"))
{
    const TTextAlign center = TTextAlign::Center;
    Background = NewBackground(90, center);
    NewText(QStringLiteral("Text"), 60, center, center);
    ItemCount = NewText(QStringLiteral("itemcount"), 29, center, center);
    ItemCount->Width = 50;
    ItemCount->TextAlign = TTextAlign::Center;
    ItemCount->MarkDefaults();
    ActionButtonMultiplicity = NewButton(QStringLiteral("ButtonMultiplicity"), 19, 29, center, center);
    ActionButtonLeft = NewButton(QStringLiteral("ButtonLeft"), 29, 29, center, center);
    ActionButtonMiddleLeft = NewButton(QStringLiteral("ButtonMiddleLeft"), 19, 29, center, center);
    ActionButtonMiddleRight = NewButton(QStringLiteral("ButtonMiddleRight"), 19, 29, center, center);
    ActionButtonRight = NewButton(QStringLiteral("ButtonRight"), 29, 29, center, center);
}

// Works from the right edge inwards with p as the running left edge; the title gets what is left.
// With W = 300 and the constructor's widths, the right button stands at 271, the middle-right one
// at 237 and the left one at 103.
void TFOUpdateItemCountAppearance::UpdateObjectLayout(qreal W, qreal Hs)
{
    ActionButtonMultiplicity->SetPlace(0, 0);
    qreal p = W - Width(ActionButtonRight);
    ActionButtonRight->SetPlace(p, 0);
    p = p - Width(ActionButtonRight) - 5;
    ActionButtonMiddleRight->SetPlace(p, 0);
    p = p - Width(ItemCount) - 5;
    // The 5 is added back so that the count ends exactly where the middle-right button begins: p
    // is 182, the count starts at 187 and, being 50 wide, ends at 237.
    ItemCount->SetPlace(p + 5, ItemCount->LayoutOffset.y());
    p = p - Width(ItemCount) - 5;
    ActionButtonMiddleLeft->SetPlace(p, 0);
    p = p - Width(ActionButtonMiddleLeft) - 5;
    ActionButtonLeft->SetPlace(p, 0);
    // The title ends where the left button begins.
    Text->SetPlace(Width(ActionButtonMultiplicity) + 5, 0);
    // The title box takes the full row height, so its centred text sits in the middle of the row
    // whatever the height is.
    Text->LayoutHeight = Hs;
    // p now holds the left button's x. In the example above the title starts at 24 and is 103 - 19
    // - 5 = 79 wide.
    Text->LayoutWidth = std::max<qreal>(p - Width(ActionButtonMultiplicity) - 5, 1);
    ItemCount->LayoutWidth = Width(ItemCount);
}

// ---- Assign-to-area row ----

TFOAssignToAreaAppearance::TFOAssignToAreaAppearance()
    : TFOPresetItemObjects(QStringLiteral("TFOAssignToAreaAppearance"), QStringLiteral("TFOAssignToAreaAppearance"))
{
    const TTextAlign center = TTextAlign::Center;
    Background = NewBackground(90, center);
    NewText(QStringLiteral("Text"), 60, center, center);
    Checkbox = NewButton(QStringLiteral("Checkbox"), 36, 36, center, center);
    ActionButtonMultiplicity = NewButton(QStringLiteral("ButtonMultiplicity"), 19, 29, center, center);
    Checkbox->Visible = false;
}

// Runs from left to right, each object starting 5 after the one before. With the checkbox counted
// as 36 wide, the multiplicity button stands at 41 and the title at 41 + 19 + 5 = 65; in a row of
// 300 the title is 230 wide and ends 5 before the edge.
void TFOAssignToAreaAppearance::UpdateObjectLayout(qreal W, qreal Hs)
{
    Checkbox->SetPlace(0, 0);
    qreal p = Width(Checkbox) + 5;
    ActionButtonMultiplicity->SetPlace(p, 0);
    p = p + Width(ActionButtonMultiplicity) + 5;
    Text->SetPlace(p, 0);
    Text->LayoutHeight = Hs;
    Text->LayoutWidth = std::max<qreal>(W - p - 5, 1);
}

// ---- Registration ----

namespace {
// Registers T under its display name and class name. The factory captures nothing and returns a
// new object on each call, so instances share no state through it.
template <class T>
void Enter(const QString& registeredName, const QString& className, TFOAppearanceOption option)
{
    TFOAppearanceRegistry::Register(registeredName, className, option, kUnitName, [] { return std::make_unique<T>(); });
}

// The order matters: RegisterMultiDetailAppearances pairs these names with the classes by index.
// The list also has to stay above registeredAtStart, since objects in one source file are
// initialised from top to bottom and the registration reads it.
const QStringList kClassNames{
    QStringLiteral("TFOMultiDetailItemAppearance"), QStringLiteral("TFOMultiDetailDeleteAppearance"),
    QStringLiteral("TMultiDetailShowCheckAppearance"), QStringLiteral("TFOHomeListItemAppearance"),
    QStringLiteral("TFOUpdateItemCountAppearance"), QStringLiteral("TFOAssignToAreaAppearance"),
};

// Module start-up: the appearances are there as soon as the program runs.
const bool registeredAtStart = [] {
    RegisterMultiDetailAppearances();
    return true;
}();
}

void RegisterMultiDetailAppearances()
{
    // The first class name stands for the whole set, which makes a second call harmless: the
    // start-up call has normally done the work already.
    if (TFOAppearanceRegistry::IsRegistered(kClassNames[0]))
        return;
    const TFOAppearanceOption item = TFOAppearanceOption::Item;
    const TFOAppearanceOption edit = TFOAppearanceOption::ItemEdit;
    Enter<TFOMultiDetailItemAppearance>(QStringLiteral("MultiDetailItem"), kClassNames[0], item);
    Enter<TFOMultiDetailDeleteAppearance>(QStringLiteral("MultiDetailItemDelete"), kClassNames[1], edit);
    Enter<TMultiDetailShowCheckAppearance>(QStringLiteral("MultiDetailItemShowCheck"), kClassNames[2], edit);
    Enter<TFOHomeListItemAppearance>(QStringLiteral("HomeListItem"), kClassNames[3], item);
    Enter<TFOUpdateItemCountAppearance>(QStringLiteral("UpdateItemCountListItem"), kClassNames[4], item);
    Enter<TFOAssignToAreaAppearance>(QStringLiteral("AssignToAreaItem"), kClassNames[5], item);
}

// Removes all six names, including the one the guard in RegisterMultiDetailAppearances tests, so
// the set can be registered again afterwards.
void UnregisterMultiDetailAppearances()
{
    for (const QString& className : kClassNames)
        TFOAppearanceRegistry::Unregister(className);
}
