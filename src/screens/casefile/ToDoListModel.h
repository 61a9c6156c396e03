// The file's to-do list as an item model: open tasks first, then completed ones struck through,
// each in list order; column 0 is the task with its tick, column 1 its Edit cell. Ticking writes
// the task's Completed at once; a ticked row keeps its place until the list is filled again.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class TIBF_File;
class TIBF_ToDo;

// The indexes of the file's tasks in the order the list shows them.
std::vector<int> ToDoDisplayOrder(const TIBF_File& file);

class TToDoListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TaskColumn, EditColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the file's tasks afresh (none for null); a read-only file's rows take no edit, and a tick
    // answers the door's refusal.
    void Fill(std::shared_ptr<TIBF_File> file, bool readOnly);

    // The task a row shows and its index in the file's list.
    std::shared_ptr<TIBF_ToDo> TaskAt(int row) const;
    int ListIndexAt(int row) const;
    // Whether the row's Edit cell acts: the task is open and the file may be changed.
    bool CanEdit(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<TIBF_File> file;
    std::vector<int> order;
    bool readOnly = false;
};
