/*
 * Lists the areas that hold one item and hands back the one the user picks. FillView builds the
 * list view once and FillList fills it from dto.areaIDs, while rowAreaIDs records which area each
 * shown row stands for. A click on "-> Area" goes through ChooseArea, which puts the id in
 * chosenAreaID before it calls Done, and Accept then moves that id into dto.returnAreaID. The
 * caller therefore has to fill the dto before the view is filled, and reads the answer after
 * Accept.
 */
#include "screens/inventory/SubControllerAllItemsExistingAreas.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListItemObjects.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "screens/common/FilteredList.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {
std::unique_ptr<TFOActionButtonInstanceData> Button(const QString& text, const QString& glyph, bool visible = true)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = text;
    button->BackgroundGlyph = visible ? QStringLiteral("C") : QString();
    button->ForegroundGlyph = glyph;
    button->BackgroundGlyphColor = visible ? 0xFFEEEEEE : 0xFF287D25;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}
}

TSubControllerAllItemsExistingAreas::TSubControllerAllItemsExistingAreas(QObject* owner) : TSubControllerBase(owner)
{
    layerClick = TLayerClick::Done;
    hasCancel = false;
}

void TSubControllerAllItemsExistingAreas::FillView()
{
    QFont font = view->lblTitle->font();
    font.setPixelSize(16);
    view->lblTitle->setFont(font);
    view->lblTitle->setText(QStringLiteral("Areas for\r\n%1").arg(dto.title));
    lvAreas = new TFOListView(view->content);
    lvAreas->setObjectName(QStringLiteral("lvAreas"));
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(*lvAreas, 0xFFFFFFFF, 0xFFDCECFF,
                          B::ActionButtonLeft | B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    lvAreas->SetItemHeight(80);
    lvAreas->SetItemEditHeight(80);
    lvAreas->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        if (row && button && button->Name() == QLatin1String("ButtonMiddleRight"))
            ChooseArea(row->Index());
    };
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lvAreas);
    FillList();
}

void TSubControllerAllItemsExistingAreas::FillList()
{
    const auto& file = FOApplication().CurrentFile();
    lvAreas->BeginUpdate();
    lvAreas->SetItemIndex(-1);
    lvAreas->Items().Clear();
    // Cleared together with the rows, because ChooseArea uses a row's index to look up this list.
    rowAreaIDs.clear();
    for (int i = 0; i < dto.areaIDs.size(); ++i) {
        const auto area = FindAreaByCompareID(file.get(), dto.areaIDs[i]);
        if (!area)
            continue;
        // Counts only the rows added so far, so an area that is not found leaves no gap. With ids
        // A, B, C and B not found, C has i = 2 but row index 1, and rowAreaIDs[1] is C.
        const int rowIndex = int(rowAreaIDs.size());
        rowAreaIDs << dto.areaIDs[i];
        TFOListViewItem& row = *lvAreas->Items().Add();
        row.Tag = i;
        row.Text = area->Name();
        auto background = NewRowBackground(rowIndex);
        background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
        background->borderSides = Qt::BottomEdge;
        row.SetData(QStringLiteral("Background"), std::move(background));
        row.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
        // Indexed by i, the place in the dto, and not by the row index. A shorter areaCounts gives
        // 0, which the "Used" button below raises to 1.
        const int count = size_t(i) < dto.areaCounts.size() ? dto.areaCounts[size_t(i)] : 0;
        row.SetData(QStringLiteral("ButtonLeft"), AreaCountButton(area->AreaCount().GetValueOrDefault()));
        row.SetData(QStringLiteral("ButtonMiddleLeft"), Button(QStringLiteral("Used"), QString::number(std::max(count, 1))));
        row.SetData(QStringLiteral("ButtonMiddleRight"), Button(QStringLiteral("-> Area"), QStringLiteral("q")));
        row.SetData(QStringLiteral("ButtonRight"), Button(QStringLiteral("More..."), QStringLiteral("#"), false));
    }
    lvAreas->EndUpdate();
}

void TSubControllerAllItemsExistingAreas::ChooseArea(int row)
{
    if (row < 0 || row >= rowAreaIDs.size())
        return;
    chosenAreaID = rowAreaIDs[row];
    Done();
}

bool TSubControllerAllItemsExistingAreas::Accept()
{
    // The exchange empties chosenAreaID, so an id picked earlier is not returned again by a later
    // plain Done.
    dto.returnAreaID = std::exchange(chosenAreaID, QString());
    return true;
}
