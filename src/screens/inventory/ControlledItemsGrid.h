// What the two controlled-items dialogs share: a searchable grid of the rows a control may act on,
// ticked rows first, then the rows of the control's own area, then the rest by name; a tap on the
// first column ticks or unticks a row, the second column takes a number typed for the row. Done
// (the only way out) hands every row, filtered or not, to the dialog's own store.
#pragma once

#include "app/ItemLookup.h"
#include "screens/common/SubControllerBase.h"

#include <memory>
#include <vector>

class QLineEdit;
class QTableWidget;

// One row of the grid.
struct TControlledEntry {
    virtual ~TControlledEntry() = default;
    bool isControlled = false;
    QString searchString;  // "[area] - name": the row's text and search text
    bool inControlArea = false;
    // The second column's value, and what a typed text makes of it (false: refused, kept as it was).
    virtual QString ValueText() const = 0;
    virtual bool SetValueText(const QString& text) = 0;
};

// Ticked before unticked; of unticked rows those of the control's area first; else by text.
bool CompareControlledEntries(const TControlledEntry& a, const TControlledEntry& b);

class TSubControllerControlledItemsBase : public TSubControllerBase {
    Q_OBJECT
public:
    explicit TSubControllerControlledItemsBase(QObject* owner);

    QLineEdit* edtSearch = nullptr;
    QTableWidget* sgControlledItems = nullptr;

    // The rows in sorted order, filtered or not.
    std::vector<std::shared_ptr<TControlledEntry>> Entries() const;
    // The filtered row shown at a grid row.
    TControlledEntry* EntryAt(int row) const;
    void RefreshControlledItemsGrid();
    // A tap on a cell; a value typed into one (what the grid's editor does).
    void CellTapped(int row, int column);
    void ValueTyped(int row, const QString& text);

protected:
    // Builds the frame; `valueHeader` names the second column.
    void BuildGrid(const QString& title, const QString& valueHeader);
    // Sorts the entries and hands them to the lookup.
    void SetEntries(std::vector<std::shared_ptr<TControlledEntry>> entries);
    // What the dialog says when a typed value is refused.
    virtual QString RefusedValueMessage(const QString& text) const = 0;

private:
    TItemLookup itemLookup;
    bool filling = false;
};
