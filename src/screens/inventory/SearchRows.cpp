/*
 * Fills the inventory's search lists and turns a chosen row back into its data. SetSearchRows
 * wraps item groups or candidates into the lookup's objects, FillSearchList draws the filtered
 * entries followed by catalogue hits, and the SearchRow functions read an entry again. A row's Tag
 * links the two directions: tags below the number of filtered entries index the lookup, and higher
 * ones index the catalogue. The lookup and the catalogue therefore have to keep the same filter
 * from filling the list until a tag is resolved.
 */
#include "screens/inventory/SearchRows.h"

#include "app/FOApplication.h"
#include "app/ItemLookup.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "proposal/SearchAreaItem.h"
#include "screens/inventory/ItemDistinctions.h"
#include "screens/inventory/RowLooks.h"

// Null when the application has no lookup or one of another type, so callers test the result.
TAreaItemLookup* CatalogueLookup()
{
    return dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get());
}

namespace {

constexpr TAlphaColor kMatchFirst = 0x9B6CD468;
constexpr TAlphaColor kMatchSecond = 0xFF6CD468;

TAlphaColor Alternate(bool& alternate, bool match)
{
    // Matches use one green at two opacities and other rows the usual even and odd colours. Both
    // share the same flag, so the alternation runs on across a change from one kind to the other.
    const TAlphaColor color = match ? (alternate ? kMatchFirst : kMatchSecond) : (alternate ? kRowColorEven : kRowColorOdd);
    alternate = !alternate;
    return color;
}

}

namespace {

// One entry of a search list's lookup: exactly one of the two is set.
struct TSearchRowObject {
    std::shared_ptr<const TUniqueAreaItem> group;
    std::shared_ptr<TViewModelReplacementTableData> candidate;
    QString distinction;  // of a group whose name another group shows
};

// Search lists' lookups are filled by SetSearchRows only, so every entry is a TSearchRowObject.
const TSearchRowObject* SearchRowObject(const std::shared_ptr<void>& object)
{
    // The cast is unchecked: an object of another type in the lookup would be read as garbage.
    return static_cast<const TSearchRowObject*>(object.get());
}

// The member pointer chooses which field of the entry the rows go into, so groups and candidates
// share this code. Distinctions are matched by index, and rows beyond their end get none.
template <class T>
void SetSearchRowObjects(TItemLookup& lookup, const std::vector<std::shared_ptr<T>>& rows, std::shared_ptr<T> TSearchRowObject::*member,
                         const std::vector<QString>& distinctions = {})
{
    // Set before SetObjects, so any text the lookup asks for while taking the objects already
    // comes from here. The function captures nothing and therefore cannot outlive data it needs.
    lookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        const TSearchRowObject* row = SearchRowObject(object);
        return row && row->candidate ? RecommendationSearchText(*row->candidate)
               : row && row->group && !row->group->areaItems.empty() ? row->group->areaItems.front()->Name()
                                                                    : QString();
    };
    std::vector<std::shared_ptr<void>> objects;
    objects.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto object = std::make_shared<TSearchRowObject>();
        (*object).*member = rows[i];
        if (i < distinctions.size())
            object->distinction = distinctions[i];
        objects.push_back(std::move(object));
    }
    lookup.SetObjects(objects);
}

}

void SetSearchRows(TItemLookup& lookup, const std::vector<std::shared_ptr<const TUniqueAreaItem>>& groups)
{
    std::vector<TItemRowIdentity> identities;
    identities.reserve(groups.size());
    // Adds an identity even for a null or empty group, because the distinctions are assigned back
    // to the groups by position.
    for (const auto& group : groups) {
        const TIBF_AreaItem* first = group && !group->areaItems.empty() ? group->areaItems.front().get() : nullptr;
        identities.push_back({first ? first->Name() : QString(), group ? group->hash : QString(), first});
    }
    SetSearchRowObjects(lookup, groups, &TSearchRowObject::group, ItemDistinctions(identities));
}

void SetSearchRows(TItemLookup& lookup, const std::vector<std::shared_ptr<TViewModelReplacementTableData>>& candidates)
{
    SetSearchRowObjects(lookup, candidates, &TSearchRowObject::candidate);
}

// The pointer is owned by the entry's object and is valid only as long as that object; null for a
// candidate's entry.
const TUniqueAreaItem* SearchRowGroup(const TItemLookupEntry& entry)
{
    const TSearchRowObject* row = SearchRowObject(entry.object);
    return row ? row->group.get() : nullptr;
}

std::shared_ptr<TViewModelReplacementTableData> SearchRowCandidate(const TItemLookupEntry& entry)
{
    const TSearchRowObject* row = SearchRowObject(entry.object);
    return row ? row->candidate : nullptr;
}

QString SearchRowDistinction(const TItemLookupEntry& entry)
{
    const TSearchRowObject* row = SearchRowObject(entry.object);
    return row ? row->distinction : QString();
}

// Asks for the candidate first and falls back to the name of the group's first item; an entry with
// neither gives an empty title.
QString SearchRowTitle(const TItemLookupEntry& entry)
{
    if (const auto candidate = SearchRowCandidate(entry))
        return candidate->title;
    const TUniqueAreaItem* group = SearchRowGroup(entry);
    return group && !group->areaItems.empty() ? group->areaItems.front()->Name() : QString();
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
    // Ends the update on every way out, including the early return without a catalogue and an
    // exception passing through.
    struct EndUpdate {
        TFOListView& list;
        ~EndUpdate() { list.EndUpdate(); }
    } end{list};
    // The selection is dropped before the rows are cleared, so no index is left pointing at a
    // removed row.
    list.SetItemIndex(-1);
    list.Items().Clear();
    bool alternate = true;
    const auto addRow = [&](int tag, const QString& text, const QString& used, bool match) {
        TFOListViewItem& row = *list.Items().Add();
        row.Tag = tag;
        row.Text = text;
        SetRowBackground(row, Alternate(alternate, match));
        row.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
        row.SetData(QStringLiteral("ButtonMiddleLeft"), RowButton(QStringLiteral("Used"), used, true));
        row.SetData(QStringLiteral("ButtonMiddleRight"),
                    RowButton(spec.actionText, QStringLiteral("c"), true, spec.actionColor));
        // Added hidden, unlike the other two buttons.
        row.SetData(QStringLiteral("ButtonRight"),
                    RowButton(QStringLiteral("More..."), QStringLiteral("#"), false, 0xFF287D25, 0xFF000000, QString()));
        return &row;
    };
    const TItemLookupList& entries = lookup.FilteredList();
    // Each row is drawn as what its entry holds.
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto candidate = SearchRowCandidate(entries[i]);
        const TUniqueAreaItem* group = SearchRowGroup(entries[i]);
        // Candidates show their use count and groups their total item count.
        const int used = candidate ? candidate->useCount : group ? group->totalItemCount : 0;
        TFOListViewItem* row = addRow(int(i), SearchRowTitle(entries[i]), QString::number(used), candidate && candidate->isMatch);
        if (const QString distinction = SearchRowDistinction(entries[i]); !distinction.isEmpty())
            row->SetData(QStringLiteral("det2"), distinction);
    }
    TAreaItemLookup* catalogue = CatalogueLookup();
    if (!catalogue)
        return;
    try {
        // Runs before the list is read, so the rows below reflect the caller's filter; it stands
        // inside the try because the catalogue may still be unavailable.
        if (spec.filterCatalogue)
            spec.filterCatalogue();
        const TSearchItemList& found = catalogue->FilteredList();
        // A negative limit is raised to 0 before the cast, which would otherwise turn it into a
        // huge number. With 500 hits and a limit of 50 the first 50 are shown.
        const size_t shown = std::min(found.size(), size_t(std::max(spec.catalogueRows, 0)));
        for (size_t i = 0; i < shown; ++i)
            addRow(int(entries.size() + i), found[i]->objectCaption.toString(), QStringLiteral("0"), false);
    } catch (const EAreaItemLookupUnavailable&) {
        // Still loading: one row says so, and the list works on with what it has.
        TFOListViewItem& row = *list.Items().Add();
        // A negative tag marks a row without data, which CatalogueEntryOfRow answers with null.
        row.Tag = -1;
        row.Text = CatalogueLoadingText();
        SetRowBackground(row, Alternate(alternate, false));
    }
}

// Reverses the tags given by FillSearchList: with 3 filtered entries, tag 5 is catalogue hit 2,
// while tag 1 gives a negative index and so null, as it belongs to the lookup.
std::shared_ptr<const TBOSearchItem> CatalogueEntryOfRow(int rowTag, const TItemLookup& lookup)
{
    const int index = rowTag - lookup.FilterCount();
    TAreaItemLookup* catalogue = CatalogueLookup();
    // Availability is tested before FilteredList is called, because this function does not catch
    // the exception of a catalogue that is still loading.
    if (rowTag < 0 || index < 0 || !catalogue || !catalogue->IsListAvailable())
        return nullptr;
    const TSearchItemList& found = catalogue->FilteredList();
    return size_t(index) < found.size() ? found[size_t(index)] : nullptr;
}

// Makes a catalogue entry usable wherever a candidate row is expected. Only costs are filled in,
// not prices, and when the item is not found by id and class name the row is still returned, with
// its costs as created.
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
