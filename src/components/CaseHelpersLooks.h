// The one look of every list and the standard looks of the image buttons: the list setups that
// choose a list's row appearance and configure each of its objects, the image-button looks of the
// side bars and action buttons, the test for a ticked row, and the client's name in a header.
#pragma once

#include "components/ControlTypes.h"

#include <QFlags>

class TFOListView;
class TFOPresetItemObjects;
class TCorvaneImageButton;
class TNavigationHeader;

enum class TGenericListViewSetupButton {
    Checkbox = 1,
    ActionButtonLeft = 2,
    ActionButtonMiddleLeft = 4,
    ActionButtonMiddleRight = 8,
    ActionButtonRight = 16,
};
Q_DECLARE_FLAGS(TGenericListViewSetupButtons, TGenericListViewSetupButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGenericListViewSetupButtons)

// The multi-detail rows of the inventory lists, item dialogs and checklists, 90 high, with the
// buttons of the set shown.
class TGenericListViewSetup {
public:
    TGenericListViewSetup(TFOListView& listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected,
                          TGenericListViewSetupButtons displayedButtons);
    virtual ~TGenericListViewSetup() = default;

    TAlphaColor tagLineColor;
    TAlphaColor tagLineColorSelected;

protected:
    // Only for the home setup: the colours, nothing configured.
    TGenericListViewSetup(TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected)
        : tagLineColor(tagLineColor), tagLineColorSelected(tagLineColorSelected) {}
    // The title, detail lines, picture and tag row as every list shows them.
    void SetupTexts(TFOPresetItemObjects& appearance) const;
};

// The file list of the home screen: home rows, 120 high, with the three right buttons.
class THomeListViewSetup : public TGenericListViewSetup {
public:
    THomeListViewSetup(TFOListView& listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected);
};

void StyleActionImageButton(TCorvaneImageButton& button);
void StyleSidebarImageButton(TCorvaneImageButton& button);
void StyleSidebarImageButtonBlackText(TCorvaneImageButton& button);
void StyleSidebarImageButtonLight(TCorvaneImageButton& button);

// True at the first row whose "Checkbox" object shows the ticked glyph "U".
bool IsAnyListItemChecked(TFOListView& listview);
// The header's title becomes "Client" and its subtitle the current file's client company.
void ShowClientTitle(TNavigationHeader& header);
