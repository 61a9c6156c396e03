/*
 * Lists the additional materials of the file's last stage, each with a tick, a lost quantity and a
 * reason. FillView keeps the tick and loss data as opened and adds the rows; MirrorRow keeps rows
 * with the same name alike, because ticks and losses are stored by name. Accept applies the grid
 * to fresh copies of the opened data and stores both together, but only when something differs.
 * Whether the file may change is settled at opening, and a locked list is never written.
 */
#include "screens/casefile/SubControllerMaterialList.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"
#include "screens/casefile/CaseFileTexts.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kMaterialRowHeight = 44;

QTableWidgetItem* MaterialCell(const QString& text, bool editable)
{
    auto* cell = new QTableWidgetItem(text);
    // The fixed cells are enabled but not editable, so the grid's edit triggers have no effect on
    // them.
    cell->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    return cell;
}

// A lost entry's cell of a file that may not change: drawn grey like the row's tick, and taking
// neither the focus nor typing.
QTableWidgetItem* LockedCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::NoItemFlags);
    cell->setBackground(QColor(0xE6, 0xE6, 0xE6));
    return cell;
}

// The grid, able to take what a cell being edited holds before Done reads the cells; a press on a
// locked cell, which the grid itself passes over, is told to the dialog.
class TMaterialGrid final : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    void CommitEditing()
    {
        // An open editor is the focused widget inside the viewport. Its text reaches the cell only
        // through commitData, so without this Accept could read the value from before the typing.
        // With no such editor nothing happens.
        QWidget* editor = QApplication::focusWidget();
        if (state() == EditingState && editor && viewport()->isAncestorOf(editor))
            commitData(editor);
    }
    std::function<void()> onLockedCellPressed;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        // LockedCell's flags are told apart from those of MaterialCell, which include at least
        // ItemIsEnabled. An index outside the rows has no flags either, so isValid must be asked
        // first.
        if (index.isValid() && index.flags() == Qt::NoItemFlags && onLockedCellPressed)
            RunGuarded(onLockedCellPressed);
        QTableWidget::mousePressEvent(event);
    }
};

template <class Model>
std::unique_ptr<Model> ReadModel(const QString& text)
{
    return jsonmodel::FromJson<Model>(text);
}

}

TSubControllerMaterialList::TSubControllerMaterialList(QObject* owner) : TSubControllerBase(owner)
{
    hasCancel = false;
    layerClick = TLayerClick::Nothing;
}

TSubControllerMaterialList::~TSubControllerMaterialList() = default;

QCheckBox* TSubControllerMaterialList::CheckBoxAt(int row) const
{
    // The grid does not exist before FillView. The cell widget is the holder that centres the box,
    // so the box is looked for among its children.
    QWidget* holder = sgItems ? sgItems->cellWidget(row, scCheck) : nullptr;
    return holder ? holder->findChild<QCheckBox*>() : nullptr;
}

void TSubControllerMaterialList::FillView()
{
    const auto& file = dto.currentFile;
    if (!file)
        throw std::logic_error("the material list needs a file");
    view->lblTitle->setText(QStringLiteral("Material List for %1").arg(CompanyOf(*file)));
    readOnly = !OpenFileMayChange();

    sgItems = new TMaterialGrid(0, ColumnCount, view->content);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    sgItems->setHorizontalHeaderLabels({QString(), QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Name"),
                                        QStringLiteral("Bin Loc."), QStringLiteral("SKU"), QStringLiteral("Location"),
                                        QStringLiteral("Lost Qty"), QStringLiteral("Reason")});
    sgItems->verticalHeader()->hide();
    sgItems->verticalHeader()->setDefaultSectionSize(kMaterialRowHeight);
    // A cell opens its editor as soon as it becomes current, so a single tap is enough to begin
    // typing.
    sgItems->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                                            | QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // The 0 marks the name column, which gets no fixed width and stretches over what the others
    // leave; together those take 544.
    const int widths[ColumnCount] = {44, 50, 50, 0, 70, 70, 80, 70, 110};
    for (int column = 0; column < ColumnCount; ++column)
        if (widths[column] > 0)
            sgItems->setColumnWidth(column, widths[column]);
    sgItems->horizontalHeader()->setMinimumSectionSize(40);
    sgItems->horizontalHeader()->setSectionResizeMode(scName, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sgItems);

    fileHistoryItems = JSONModel_FileHistoryItems::FromString(file->History().GetValueOrDefault());
    // historyItem is one entry within fileHistoryItems. Accept changes this entry and then writes
    // out the whole history, so the other stages' entries go back with it.
    historyItem = fileHistoryItems->GetEnsuredStage(FOApplication().GetLastFileStageID());
    if (!historyItem->lostMaterial)
        historyItem->lostMaterial = std::make_unique<JSONModel_LostMaterials>();
    // Taken from the parsed model and not from the stored text, so that Accept compares two texts
    // written by the same code. A difference in layout of the stored JSON alone is then no change.
    lostMaterialsText = jsonmodel::ToJson(*historyItem->lostMaterial);
    const auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    // config lives only until the end of this method. The rows copy the texts they show, and
    // nothing may hold on to configItem or its materials.
    const JSONModel_FileConfigItem* configItem = config->GetEnsuredStage(config->GetLastStageID());
    const auto state = GetFileState(*file);
    checkStatesText = state ? state->InstallationCheckListState().GetValueOrDefault() : QString();
    // Serves only to set the ticks. Whatever GetOrAddState adds is dropped with it, since Accept
    // parses checkStatesText again.
    auto checkStates = ReadModel<TMaterialCheckStates>(checkStatesText);

    if (configItem->additionalMaterials)
        for (const auto& material : configItem->additionalMaterials->items)
            if (material)
                AddRow(*material, checkStates->GetOrAddState(material->name),
                       historyItem->lostMaterial->GetLostMaterial(material->name));
    // Connected after the rows are in, because filling a cell also raises itemChanged and would
    // set off the mirroring.
    connectGuarded(sgItems, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { MirrorRow(item->row(), item->column()); });
    static_cast<TMaterialGrid*>(sgItems)->onLockedCellPressed = [] { RefuseChangeOfDoneFile(); };
}

void TSubControllerMaterialList::AddRow(const JSONModel_AdditionalMaterial& material, bool ticked, const JSONModel_LostMaterial* lost)
{
    const int row = sgItems->rowCount();
    sgItems->insertRow(row);
    // The tick takes the whole cell, large enough for a finger.
    auto* holder = new QWidget;
    auto* check = new QCheckBox(holder);
    check->setObjectName(QStringLiteral("chkMaterial"));
    check->setChecked(ticked);
    // One entry for each row, in row order. Accept compares by row number, so rows must not be
    // sorted or removed while the dialog is open.
    openedTicks.push_back(ticked);
    EnableWhileFileMayChange(check);
    check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 28px; height: 28px; }"));
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(check, 0, Qt::AlignCenter);
    sgItems->setCellWidget(row, scCheck, holder);
    connectGuarded(check, &QCheckBox::toggled, this, [this, check] {
        // The row is looked up when the box is toggled, so the connection holds no row number that
        // could go stale.
        for (int r = 0; r < sgItems->rowCount(); ++r)
            if (CheckBoxAt(r) == check)
                MirrorRow(r, scCheck);
    });

    sgItems->setItem(row, scQty, MaterialCell(numfmt::FormatGeneral(material.quantity), false));
    sgItems->setItem(row, scUnit, MaterialCell(material.funit, false));
    sgItems->setItem(row, scName, MaterialCell(material.name, false));
    sgItems->setItem(row, scLoc, MaterialCell(material.binLocation, false));
    sgItems->setItem(row, scSKU, MaterialCell(material.sku, false));
    sgItems->setItem(row, scLocation, MaterialCell(material.location, false));
    // Without a lost entry both cells stay empty rather than showing 0, because Accept takes two
    // empty cells to mean that nothing was lost.
    const QString lostQty = lost ? numfmt::FormatGeneral(lost->quantity) : QString();
    const QString reason = lost ? lost->reason : QString();
    sgItems->setItem(row, scLostQty, readOnly ? LockedCell(lostQty) : MaterialCell(lostQty, true));
    sgItems->setItem(row, scLostReason, readOnly ? LockedCell(reason) : MaterialCell(reason, true));
}

void TSubControllerMaterialList::MirrorRow(int row, int column)
{
    // The setChecked and setText calls below raise the same signals again, and the flag keeps them
    // from starting another round. A row of -1 belongs to an item that is not in the table.
    if (mirroring || row < 0 || !(column == scCheck || column == scLostQty || column == scLostReason))
        return;
    mirroring = true;
    // With two rows named "Pipe", a Lost Qty of 2 typed into the first shows in the second at
    // once. Otherwise Accept, which goes from top to bottom and stores by name, would let the
    // untouched lower row overwrite or delete the entry.
    const QString name = sgItems->item(row, scName)->text();
    for (int other = 0; other < sgItems->rowCount(); ++other) {
        if (other == row || sgItems->item(other, scName)->text() != name)
            continue;
        if (column == scCheck)
            CheckBoxAt(other)->setChecked(CheckBoxAt(row)->isChecked());
        else
            sgItems->item(other, column)->setText(sgItems->item(row, column)->text());
    }
    mirroring = false;
}

bool TSubControllerMaterialList::Accept()
{
    // A done file's list is only shown: its ticks and lost entries said why at a tap, and a look
    // closes quietly.
    if (readOnly)
        return true;
    // A cell still being edited counts with what it holds.
    static_cast<TMaterialGrid*>(sgItems)->CommitEditing();
    // Begins with the opened data, not with empty models, so entries for names outside the grid
    // are kept. As these are copies, a Done that stops at a bad number leaves historyItem
    // untouched, and the next one starts afresh.
    auto checkStates = ReadModel<TMaterialCheckStates>(checkStatesText);
    auto lostMaterials = ReadModel<JSONModel_LostMaterials>(lostMaterialsText);
    for (int row = 0; row < sgItems->rowCount(); ++row) {
        const QString name = sgItems->item(row, scName)->text();
        checkStates->SetOrAddState(name, CheckBoxAt(row)->isChecked());
        const QString lostQty = sgItems->item(row, scLostQty)->text().trimmed();
        const QString reason = sgItems->item(row, scLostReason)->text();
        // Clearing both cells is how a lost entry is taken back. The quantity is trimmed, so
        // blanks count as empty there, but not in the reason. A reason without a quantity goes on
        // to the number check.
        if (lostQty.isEmpty() && reason.isEmpty()) {
            lostMaterials->DeleteMaterial(name);
            continue;
        }
        double quantity = 0;
        // The first bad number ends the whole Done. Rows above it have changed only the local
        // copies, so nothing is half stored.
        if (!numfmt::ParseDouble(lostQty, quantity)) {
            MessageService().ShowMessage(QStringLiteral("The value for Lost Qty is not a valid number. Valid numbers are for example "
                                                        "\"1\", \"1.7\". Please correct the number for ")
                                         + name);
            return false;
        }
        lostMaterials->SetOrAddMaterial(name, quantity, reason);
    }
    bool ticksChanged = false;
    // Compared box by box and not as text, because SetOrAddState ran for each row and may have
    // added entries for names without a stored state; those alone are no change by the user.
    for (int row = 0; row < sgItems->rowCount(); ++row)
        ticksChanged = ticksChanged || CheckBoxAt(row)->isChecked() != openedTicks[size_t(row)];
    const bool lostChanged = jsonmodel::ToJson(*lostMaterials) != lostMaterialsText;
    // A visit that changed nothing leaves the file as it was, so it is not sent again for nothing.
    if (!ticksChanged && !lostChanged)
        return true;

    // Must come before the call below, where fileHistoryItems->ToString() writes the entry as it
    // then stands. lostMaterials is empty from here on, which is why lostChanged was worked out
    // earlier.
    historyItem->lostMaterial = std::move(lostMaterials);
    if (const TEditAnswer answer =
            CaseEdits().StoreMaterialList(dto.currentFile, jsonmodel::ToJson(*checkStates), fileHistoryItems->ToString());
        !answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}
