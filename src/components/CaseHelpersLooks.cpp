/*
 * Sets the looks of the case lists, image buttons and client header, and reads ticks back from
 * list rows. The two list setups choose an appearance class, set the heights, then style the row
 * and the edit-row appearance in turn through the shared SetupTexts and StandardButtonLook. These
 * helpers restore defaults first, so any deviation for one button has to follow them. The side-bar
 * styles likewise share one glyph helper and differ in text colour and background.
 */
#include "components/CaseHelpersLooks.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"

namespace {
// The foreground glyph by which IsAnyListItemChecked recognises a ticked checkbox; a different
// glyph for the tick would make it report nothing checked.
const QString kTicked = QStringLiteral("U");

// No family is named, so the application's default one applies; the size is in pixels, not points.
QFont DefaultFamilyFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The look every row button starts from.
void StandardButtonLook(TFOActionButtonObjectAppearance* button)
{
    // Must come first, as it would undo the settings below. Callers make their own changes after
    // this function for the same reason.
    button->RestoreDefaults();
    button->Width = 60;
    button->Height = 60;
    button->VertAlign = TTextAlign::Center;
    button->Visible = true;
    TFOActionButtonAppearanceData& data = button->AppearanceData;
    data.BackgroundColor = 0xFFEEEEEE;
    data.TextColor = 0xFF5F5F5F;
    data.ShowText = true;
    data.BackGroundGlyphSize = 48;
    data.ForeGroundGlyphSize = 28;
    data.GlyphMargins = TBounds(0, -8, 0, 0);
    data.ShowBackground = false;
    data.Shape = TFOActionButtonShape::Round;
    data.TextPosition = TFOActionButtonTextPosition::bottom;
    data.Font = DefaultFamilyFont(10, false);
    data.showBorder = true;
    data.borderColor = 0xFF4D4D4D;
    data.borderStrokeDash = Qt::DotLine;
}

void Hide(TFOActionButtonObjectAppearance* button)
{
    button->Visible = false;
}

// Gives the row or edit-row appearance as the application's own type. A missing appearance and one
// of another type both end in the exception, so ChooseAppearance has to run before the setups use
// this.
TFOPresetItemObjects& Preset(TFOListView& listview, bool edit)
{
    auto* appearance = dynamic_cast<TFOPresetItemObjects*>(edit ? listview.ItemEditAppearance() : listview.ItemAppearance());
    if (!appearance)
        throw std::logic_error("The list has no row appearance of the application");
    return *appearance;
}

// Chooses the appearance for rows and edit rows; the image shows in both until the table hides it.
void ChooseAppearance(TFOListView& listview, const QString& className)
{
    // Registration precedes the choice because the appearances are then picked by class name.
    RegisterMultiDetailAppearances();
    listview.SetItemAppearance(className);
    listview.SetItemEditAppearance(className);
    listview.SetHeaderAppearance(QStringLiteral("TFOListHeaderObjects"));
    listview.SetFooterAppearance(QStringLiteral("TFOListHeaderObjects"));
    Preset(listview, false).Image->Visible = true;
    Preset(listview, true).Image->Visible = true;
    listview.SetCanSwipeDelete(false);
}

void SetHeights(TFOListView& listview, int height)
{
    // Both heights change within one update, so the list does not have to react to each
    // separately.
    listview.BeginUpdate();
    listview.SetItemHeight(height);
    listview.SetItemEditHeight(height);
    listview.EndUpdate();
}
}

// Styles what both list setups have in common, for one appearance at a time. It reads the two tag
// line colours from the object, so they must be set before it runs; the constructors do that in
// their initialiser lists. Text, Image and Tag must exist in the appearance.
void TGenericListViewSetup::SetupTexts(TFOPresetItemObjects& appearance) const
{
    TFOObjectAppearance* title = appearance.Text;
    title->RestoreDefaults();
    title->TextColor = 0xFF000000;
    title->Font = DefaultFamilyFont(15, true);
    for (TFOObjectAppearance* detail : {appearance.MultiDetail1, appearance.MultiDetail2, appearance.TextBottom}) {
        // An appearance class may lack some of these detail lines; those it lacks are skipped.
        if (!detail)
            continue;
        detail->RestoreDefaults();
        detail->Visible = true;
        detail->TextColor = 0xFF5F5F5F;
        detail->Font = DefaultFamilyFont(12, false);
    }
    TFOObjectAppearance* image = appearance.Image;
    image->RestoreDefaults();
    image->Width = 60;
    image->Height = 60;
    image->VertAlign = TTextAlign::Center;
    // Overrides the visibility ChooseAppearance gave the image; its 60 by 60 size stays set while
    // it is hidden.
    image->Visible = false;
    TFOTagObjectAppearance* tag = appearance.Tag;
    tag->RestoreDefaults();
    tag->Visible = true;
    tag->Font = DefaultFamilyFont(10, false);
    TFOTagAppearanceData& data = tag->AppearanceData;
    data.TextAlign = TTextAlign::Leading;
    data.Trimming = TTextTrimming::Character;
    data.BackgroundAppearance = TFOTagObjectBackgroundAppearance::Rectangle;
    data.Gap = 8;
    data.EdgeRadius = 0;
    data.BackgroundLineColor = tagLineColor;
    data.BackgroundLineColorSelected = tagLineColorSelected;
}

// Builds the general list: rows 90 high, with the buttons named in displayedButtons shown and the
// others hidden. The flags are tested one by one, so any combination works, and row and edit row
// get the same buttons.
TGenericListViewSetup::TGenericListViewSetup(TFOListView& listview, TAlphaColor tagLineColor,
                                             TAlphaColor tagLineColorSelected, TGenericListViewSetupButtons displayedButtons)
    : tagLineColor(tagLineColor), tagLineColorSelected(tagLineColorSelected)
{
    ChooseAppearance(listview, QStringLiteral("TFOMultiDetailItemAppearance"));
    listview.SetEditMode(false);
    SetHeights(listview, 90);
    for (const bool edit : {false, true}) {
        TFOPresetItemObjects& appearance = Preset(listview, edit);
        appearance.BeginUpdate();
        SetupTexts(appearance);
        using B = TGenericListViewSetupButton;
        if (displayedButtons & B::Checkbox) {
            StandardButtonLook(appearance.Checkbox);
            // The checkbox is drawn smaller than the standard button: its background glyph goes
            // from 48 to 24 and its foreground glyph from 28 to 22.
            appearance.Checkbox->AppearanceData.BackGroundGlyphSize = 24;
            appearance.Checkbox->AppearanceData.ForeGroundGlyphSize = 22;
            appearance.Checkbox->AppearanceData.TextVertAlign = TTextAlign::Leading;
        } else {
            Hide(appearance.Checkbox);
        }
        if (displayedButtons & B::ActionButtonLeft) {
            TFOActionButtonObjectAppearance* left = appearance.ActionButtonLeft;
            StandardButtonLook(left);
            TFOActionButtonAppearanceData& data = left->AppearanceData;
            // The left button carries its text in the centre, over a glyph as large as its
            // background (48), without a border. Only the pixel size of the standard font changes,
            // from 10 to 18.
            data.TextPosition = TFOActionButtonTextPosition::center;
            data.Font.setPixelSize(18);
            data.BackgroundColor = 0xFFEEEEEE;
            data.TextColor = 0xFF000000;
            data.showBorder = false;
            data.ForeGroundGlyphSize = 48;
            left->Visible = true;
            // Drops the standard -8 shift, which makes room for a text at the bottom; here the
            // text is centred.
            data.GlyphMargins = TBounds();
        } else {
            Hide(appearance.ActionButtonLeft);
        }
        if (displayedButtons & B::ActionButtonMiddleLeft) {
            StandardButtonLook(appearance.ActionButtonMiddleLeft);
            TFOActionButtonAppearanceData& data = appearance.ActionButtonMiddleLeft->AppearanceData;
            data.TextVertAlign = TTextAlign::Leading;
            data.useStandardFontForForegroundGlyph = true;
            data.ForeGroundGlyphSize = 18;
        } else {
            Hide(appearance.ActionButtonMiddleLeft);
        }
        // The two right-hand buttons differ only in their flag, so one loop treats both.
        for (const auto& [flag, button] : {std::pair{B::ActionButtonMiddleRight, appearance.ActionButtonMiddleRight},
                                           std::pair{B::ActionButtonRight, appearance.ActionButtonRight}}) {
            if (displayedButtons & flag) {
                StandardButtonLook(button);
                button->AppearanceData.TextVertAlign = TTextAlign::Leading;
            } else {
                Hide(button);
            }
        }
        // The edit row moves its content aside and shows the glyph button. The image starts at 30
        // and is 60 wide, so it ends at 90, and the texts at 95 leave a gap of 5.
        if (edit) {
            appearance.Image->PlaceOffset.setX(30);
            for (TFOObjectAppearance* text : {appearance.Text, appearance.MultiDetail1, appearance.MultiDetail2})
                text->PlaceOffset.setX(95);
            appearance.GlyphButton->Visible = true;
        }
        appearance.EndUpdate();
    }
    // No row is selected once the setup is done.
    listview.SetItemIndex(-1);
}

// The base constructor used here takes only the colours, so none of the general list's layout
// runs. Home rows are 120 high, use their own appearance class, and always show the three buttons
// below, in the edit row too.
THomeListViewSetup::THomeListViewSetup(TFOListView& listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected)
    : TGenericListViewSetup(tagLineColor, tagLineColorSelected)
{
    ChooseAppearance(listview, QStringLiteral("TFOHomeListItemAppearance"));
    SetHeights(listview, 120);
    for (const bool edit : {false, true}) {
        TFOPresetItemObjects& appearance = Preset(listview, edit);
        appearance.BeginUpdate();
        SetupTexts(appearance);
        for (TFOActionButtonObjectAppearance* button :
             {appearance.ActionButtonRight, appearance.ActionButtonMiddleRight, appearance.ActionButtonMiddleLeft}) {
            StandardButtonLook(button);
            button->AppearanceData.TextVertAlign = TTextAlign::Leading;
        }
        appearance.EndUpdate();
    }
    listview.SetItemIndex(-1);
}

// Text and middle glyph are emptied, so a button used differently before shows only its background
// and foreground glyphs.
void StyleActionImageButton(TCorvaneImageButton& button)
{
    button.setVisible(true);
    button.setText(QString());
    button.SetBackGroundGlyph(QStringLiteral("C"));
    button.SetMiddleGlyph(QString());
    button.SetForegoundGlyph(QStringLiteral("q"));
    button.SetBackgroundGlyphColor(0xFFD3D3D3);
    button.SetForegroundColor(0xFF000000);
    button.SetBackgroundColor(0xFF000000);
}

namespace {
// The glyph sizes and black glyph colours every side-bar button shares, on its own background glyph.
void SidebarGlyphs(TCorvaneImageButton& button, const QString& backgroundGlyph = QStringLiteral("p"),
                   TAlphaColor backgroundGlyphColor = 0xFFFFFFFF)
{
    // Text colour and the button's own background colour are not touched here; each style sets
    // what it needs of them.
    button.SetBackGroundGlyph(backgroundGlyph);
    button.SetBackgroundGlyphColor(backgroundGlyphColor);
    button.SetMiddleGlyphColor(0xFF000000);
    button.SetForegroundColor(0xFF000000);
    button.SetBackgroundGlyphSize(48);
    button.SetForegroundGlyphSize(32);
}
}

// The one side-bar style that also sets the button's background colour, black behind white text.
void StyleSidebarImageButton(TCorvaneImageButton& button)
{
    button.SetBackgroundColor(0xFF000000);
    SidebarGlyphs(button);
    button.SetTextColor(0xFFFFFFFF);
}

// The button's background colour stays as it was; only the glyphs and the text colour change.
void StyleSidebarImageButtonBlackText(TCorvaneImageButton& button)
{
    SidebarGlyphs(button);
    button.SetTextColor(0xFF000000);
}

// Replaces the helper's default white background glyph with a light grey one of another shape.
void StyleSidebarImageButtonLight(TCorvaneImageButton& button)
{
    SidebarGlyphs(button, QStringLiteral("C"), 0xFFEEEEEE);
    button.SetTextColor(0xFF000000);
}

// Stops at the first ticked row. An empty list gives false, and a row without a checkbox object,
// or whose checkbox has no instance data, counts as not ticked.
bool IsAnyListItemChecked(TFOListView& listview)
{
    for (int i = 0; i < listview.Items().Count(); ++i) {
        auto* box = dynamic_cast<TFOListItemActionButton*>(listview.Items()[i]->FindObject(QStringLiteral("Checkbox")));
        const TFOActionButtonInstanceData* data = box ? box->InstanceData() : nullptr;
        if (data && data->ForegroundGlyph == kTicked)
            return true;
    }
    return false;
}

// Without a current file, or with a file that has no client, the subtitle is emptied, so the
// company shown before does not linger.
void ShowClientTitle(TNavigationHeader& header)
{
    header.lblTitle->setText(QStringLiteral("Client"));
    const auto& file = FOApplication().CurrentFile();
    const auto client = file ? file->ClientInfo() : nullptr;
    header.lblSubTitle->setText(client ? client->Company() : QString());
}
