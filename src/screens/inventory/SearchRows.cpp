#include "screens/inventory/SearchRows.h"

#include "app/FOApplication.h"
#include "app/ItemLookup.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "proposal/SearchAreaItem.h"
#include "screens/inventory/RowLooks.h"

TAreaItemLookup* CatalogueLookup()
{
    return dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get());
}

namespace {

constexpr TAlphaColor kMatchFirst = 0x9B6CD468;
constexpr TAlphaColor kMatchSecond = 0xFF6CD468;

TAlphaColor Alternate(bool& alternate, bool match)
{
    const TAlphaColor color = match ? (alternate ? kMatchFirst : kMatchSecond) : (alternate ? kRowColorEven : kRowColorOdd);
    alternate = !alternate;
    return color;
}

}

QString CatalogueLoadingText() { return QStringLiteral("The catalogue is loading; its items will be listed shortly."); }

std::unique_ptr<TFOActionButtonInstanceData> RowButton(const QString& text, const QString& glyph, bool visible,
                                                       TAlphaColor background, TAlphaColor foreground,
                                                       const QString& backgroundGlyph)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = text;
    button->BackgroundGlyph = backgroundGlyph;
    button->ForegroundGlyph = glyph;
    button->BackgroundGlyphColor = background;
    button->ForegroundGlyphColor = foreground;
    return button;
}

void SetRowBackground(TFOListViewItem& row, TAlphaColor color)
{
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    background->Color = color;
    background->SelectedColor = kRowColorSelected;
    background->borderColor = kRowBorder;
    background->borderSelectedColor = kRowBorder;
    background->borderSides = Qt::BottomEdge;
    row.SetData(QStringLiteral("Background"), std::move(background));
}

void FillSearchList(TFOListView& list, const TItemLookup& lookup, const TSearchListSpec& spec)
{
    list.BeginUpdate();
    struct EndUpdate {
        TFOListView& list;
        ~EndUpdate() { list.EndUpdate(); }
    } end{list};
    list.SetItemIndex(-1);
    list.Items().Clear();
    bool alternate = true;
    const bool existing = spec.kind == TSearchListSpec::Kind::Existing;
    const auto addRow = [&](int tag, const QString& text, const QString& used, bool match) {
        TFOListViewItem& row = *list.Items().Add();
        row.Tag = tag;
        row.Text = text;
        SetRowBackground(row, Alternate(alternate, match));
        row.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
        row.SetData(QStringLiteral("ButtonMiddleLeft"), RowButton(QStringLiteral("Used"), used, true));
        row.SetData(QStringLiteral("ButtonMiddleRight"),
                    RowButton(spec.actionText, QStringLiteral("c"), true, existing ? 0xFFEEEEEE : spec.actionColor));
        row.SetData(QStringLiteral("ButtonRight"),
                    RowButton(QStringLiteral("More..."), QStringLiteral("#"), false, 0xFF287D25, 0xFF000000, QString()));
        return &row;
    };
    const TItemLookupList& entries = lookup.FilteredList();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (existing) {
            const auto& group = *static_cast<const TUniqueAreaItem*>(entries[i].object.get());
            addRow(int(i), group.areaItems.empty() ? QString() : group.areaItems.front()->Name(),
                   QString::number(group.totalItemCount), false);
        } else {
            const auto& candidate = *static_cast<const TViewModelReplacementTableData*>(entries[i].object.get());
            addRow(int(i), candidate.title, QString::number(candidate.useCount), candidate.isMatch);
        }
    }
    TAreaItemLookup* catalogue = CatalogueLookup();
    if (!catalogue)
        return;
    try {
        if (spec.filterCatalogue)
            spec.filterCatalogue();
        const TSearchItemList& found = catalogue->FilteredList();
        const size_t shown = std::min(found.size(), size_t(std::max(spec.catalogueRows, 0)));
        for (size_t i = 0; i < shown; ++i)
            addRow(int(entries.size() + i), found[i]->objectCaption.toString(), QStringLiteral("0"), false);
    } catch (const EAreaItemLookupUnavailable&) {
        // Still loading: one row says so, and the list works on with what it has.
        TFOListViewItem& row = *list.Items().Add();
        row.Tag = -1;
        row.Text = CatalogueLoadingText();
        SetRowBackground(row, Alternate(alternate, false));
    }
}

std::shared_ptr<const TBOSearchItem> CatalogueEntryOfRow(int rowTag, const TItemLookup& lookup)
{
    const int index = rowTag - lookup.FilterCount();
    TAreaItemLookup* catalogue = CatalogueLookup();
    if (rowTag < 0 || index < 0 || !catalogue || !catalogue->IsListAvailable())
        return nullptr;
    const TSearchItemList& found = catalogue->FilteredList();
    return size_t(index) < found.size() ? found[size_t(index)] : nullptr;
}

std::shared_ptr<TViewModelReplacementTableData> CatalogueCandidate(const TBOSearchItem& entry)
{
    auto row = std::make_shared<TViewModelReplacementTableData>();
    row->itemType = TViewModelReplacementTableDataType::fromCatalog;
    row->title = entry.objectCaption.toString();
    row->catalogID = entry.itemID;
    row->catalogClassName = entry._className.toString();
    row->needsManualDelete = true;
    if (const auto item = FindCatalogItemInCsv(entry.itemID, row->catalogClassName)) {
        row->UnitCost = item->MaterialCost().GetValueOrDefault();
        row->InstallationCost = item->LaborCost().GetValueOrDefault();
    }
    return row;
}
