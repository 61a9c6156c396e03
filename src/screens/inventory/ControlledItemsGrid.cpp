/*
 * Holds a dialog's entries in a lookup and mirrors the filtered part of them into a three-column
 * table, where a table row number is an index into the filtered list. BuildGrid has to run before
 * SetEntries, because filling needs the table it creates. Typing in the search box filters and
 * fills again; a tap or a typed value changes the entry first, and the cells are then written from
 * the entry. The filling flag keeps those writes from being taken for typing.
 */
#include "screens/inventory/ControlledItemsGrid.h"

#include "app/MessageService.h"
#include "components/IconFont.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/RowDialogParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kControlledRowHeight = 50;
}

bool CompareControlledEntries(const TControlledEntry& a, const TControlledEntry& b)
{
    if (a.isControlled != b.isControlled)
        return a.isControlled;
    // The area counts only between two unticked rows. Two ticked rows go straight to the text, so
    // a ticked row of another area may stand before one of the control's own area.
    if (!a.isControlled && a.inControlArea != b.inControlArea)
        return a.inControlArea;
    return QString::localeAwareCompare(a.searchString, b.searchString) < 0;
}

TSubControllerControlledItemsBase::TSubControllerControlledItemsBase(QObject* owner) : TSubControllerBase(owner)
{
    layerClick = TLayerClick::Nothing;
    hasCancel = false;
    // The lookup keeps untyped pointers. The cast holds because SetEntries, the one place that
    // fills this private lookup, puts in nothing but TControlledEntry objects.
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        return static_cast<TControlledEntry*>(object.get())->searchString;
    };
}

void TSubControllerControlledItemsBase::BuildGrid(const QString& title, const QString& valueHeader)
{
    view->lblTitle->setText(title);
    view->lblTitle->setWordWrap(true);
    edtSearch = RowDialogParts::Edit(QStringLiteral("edtSearch"), view->content);
    edtSearch->setPlaceholderText(QStringLiteral("Search the Items"));
    edtSearch->setClearButtonEnabled(true);
    sgControlledItems = new QTableWidget(view->content);
    sgControlledItems->setObjectName(QStringLiteral("sgControlledItems"));
    sgControlledItems->setColumnCount(3);
    sgControlledItems->setHorizontalHeaderLabels({QStringLiteral("Ctl"), valueHeader, QStringLiteral("[Area] - Name")});
    sgControlledItems->verticalHeader()->hide();
    sgControlledItems->verticalHeader()->setDefaultSectionSize(kControlledRowHeight);
    sgControlledItems->setAlternatingRowColors(true);
    // This opens an editor on any trigger for the whole table; RefreshControlledItemsGrid takes
    // the editable flag from the cells that must not be typed in.
    sgControlledItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgControlledItems->setColumnWidth(0, 48);
    sgControlledItems->setColumnWidth(1, 90);
    sgControlledItems->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    QFont font = sgControlledItems->font();
    font.setPixelSize(RowDialogParts::kFontSize);
    sgControlledItems->setFont(font);
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(edtSearch);
    column->addWidget(sgControlledItems, 1);

    connectGuarded(edtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        itemLookup.Filter(text);
        RefreshControlledItemsGrid();
    });
    connectGuarded(sgControlledItems, &QTableWidget::cellClicked, this, [this](int row, int column) { CellTapped(row, column); });
    connectGuarded(sgControlledItems, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (!filling && cell && cell->column() == 1)
            ValueTyped(cell->row(), cell->text());
    });
}

void TSubControllerControlledItemsBase::SetEntries(std::vector<std::shared_ptr<TControlledEntry>> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return CompareControlledEntries(*a, *b); });
    itemLookup.SetItems(entries);
    RefreshControlledItemsGrid();
}

std::vector<std::shared_ptr<TControlledEntry>> TSubControllerControlledItemsBase::Entries() const
{
    std::vector<std::shared_ptr<TControlledEntry>> entries;
    for (const TItemLookupEntry& entry : itemLookup.UnFilteredList())
        entries.push_back(std::static_pointer_cast<TControlledEntry>(entry.object));
    return entries;
}

TControlledEntry* TSubControllerControlledItemsBase::EntryAt(int row) const
{
    const auto& shown = itemLookup.FilteredList();
    // The sign is tested before the cast to size_t, where -1 would turn into a huge index. Callers
    // get null for a row outside the filtered list.
    return row >= 0 && size_t(row) < shown.size() ? static_cast<TControlledEntry*>(shown[size_t(row)].object.get()) : nullptr;
}

void TSubControllerControlledItemsBase::RefreshControlledItemsGrid()
{
    filling = true;
    sgControlledItems->setUpdatesEnabled(false);
    // A file that may no longer change shows its values, and a tap on one says why it stays.
    const bool editable = OpenFileMayChange();
    sgControlledItems->setRowCount(itemLookup.FilterCount());
    for (int row = 0; row < itemLookup.FilterCount(); ++row) {
        const TControlledEntry& entry = *EntryAt(row);
        auto* tick = new QTableWidgetItem(entry.isControlled ? IconFont::Pictograms(QStringLiteral("U")) : QString());
        tick->setFont(IconFont::Font(24));
        tick->setTextAlignment(Qt::AlignCenter);
        // Enabled without editable: a tap still arrives as cellClicked, but no editor opens over
        // the tick.
        tick->setFlags(Qt::ItemIsEnabled);
        sgControlledItems->setItem(row, 0, tick);
        auto* value = new QTableWidgetItem(entry.ValueText());
        if (!editable)
            value->setFlags(Qt::ItemIsEnabled);
        sgControlledItems->setItem(row, 1, value);
        auto* name = new QTableWidgetItem(entry.searchString);
        name->setFlags(Qt::ItemIsEnabled);
        sgControlledItems->setItem(row, 2, name);
    }
    sgControlledItems->setUpdatesEnabled(true);
    filling = false;
}

void TSubControllerControlledItemsBase::CellTapped(int row, int column)
{
    TControlledEntry* entry = EntryAt(row);
    // The name column does nothing when tapped, and a tap that arrives after the dialog has closed
    // must not change an entry any more.
    if (!entry || column > 1 || IsClosed())
        return;
    // The tick and the value are the file's: a done file says why at the tap.
    if (RefuseChangeOfDoneFile() || column != 0)
        return;
    // The entry is changed in place and the grid refilled without sorting, so a row keeps its
    // position when ticked; the ticked-first order is made only in SetEntries.
    entry->isControlled = !entry->isControlled;
    RefreshControlledItemsGrid();
}

void TSubControllerControlledItemsBase::ValueTyped(int row, const QString& text)
{
    TControlledEntry* entry = EntryAt(row);
    if (!entry)
        return;
    if (!entry->SetValueText(text))
        MessageService().ShowMessage(RefusedValueMessage(text));
    // The cell shows what the row holds: the value as limited, or the old one when refused.
    filling = true;
    // Writing the text raises itemChanged again. Without the flag, the handler would call
    // ValueTyped for its own correction.
    if (QTableWidgetItem* cell = sgControlledItems->item(row, 1))
        cell->setText(entry->ValueText());
    filling = false;
}
