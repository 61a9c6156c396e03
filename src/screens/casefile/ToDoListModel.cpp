/*
 * Presents a file's to-do tasks as a Qt table model. Fill records the display order as a list of
 * positions, and each row is resolved through it to the task itself, so text and tick are read
 * whenever the view asks while the order stays as filled. A tick goes through the shared edit
 * service, which may refuse it; the refusal is then shown and no change is announced.
 */
#include "screens/casefile/ToDoListModel.h"

#include "app/CaseEdits.h"
#include "app/MessageService.h"
#include "model/Entities.h"

#include <QColor>
#include <QFont>

std::vector<int> ToDoDisplayOrder(const TIBF_File& file)
{
    const auto tasks = file.ToDo().ToVector();
    std::vector<int> order;
    order.reserve(tasks.size());
    // Two passes keep the list order inside each group: tasks that are done, open, done, open give
    // 1, 3, 0, 2.
    for (bool completed : {false, true})
        for (int index = 0; index < int(tasks.size()); ++index)
            if (tasks[size_t(index)]->Completed() == completed)
                order.push_back(index);
    return order;
}

void TToDoListModel::Fill(std::shared_ptr<TIBF_File> value, bool isReadOnly)
{
    // The reset makes the view drop its old indexes, so file, flag and order must all change
    // before it ends.
    beginResetModel();
    file = std::move(value);
    readOnly = isReadOnly;
    order = file ? ToDoDisplayOrder(*file) : std::vector<int>();
    endResetModel();
}

std::shared_ptr<TIBF_ToDo> TToDoListModel::TaskAt(int row) const
{
    if (!file || row < 0 || row >= int(order.size()))
        return nullptr;
    // A display row is not a list position: with the order 1, 3, 0, 2, row 0 is the file's second
    // task.
    return file->ToDo().At(order[size_t(row)]);
}

int TToDoListModel::ListIndexAt(int row) const
{
    return row >= 0 && row < int(order.size()) ? order[size_t(row)] : -1;
}

bool TToDoListModel::CanEdit(int row) const
{
    const auto task = TaskAt(row);
    return task && !readOnly && !task->Completed();
}

int TToDoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order.size());
}

int TToDoListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TToDoListModel::data(const QModelIndex& index, int role) const
{
    const auto task = TaskAt(index.row());
    if (!task)
        return {};
    if (index.column() == EditColumn) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("Edit");
        if (role == Qt::ForegroundRole)
            return QColor::fromRgba(CanEdit(index.row()) ? 0xFF287D25 : 0xFFB3B3B3);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // Leaving here for the other roles keeps the check box and the strike-through out of the
        // Edit column.
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return task->Task();
    case Qt::CheckStateRole:
        return task->Completed() ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(15);
        font.setStrikeOut(task->Completed());
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeading | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TToDoListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto task = TaskAt(index.row());
    // A done file's tick still asks the door, which tells why it stays as it is.
    if (!task || index.column() != TaskColumn || role != Qt::CheckStateRole)
        return false;
    if (const TEditAnswer answer = CaseEdits().TickToDo(file, *task, value.toInt() == Qt::Checked); !answer) {
        MessageService().ShowMessage(answer.refusal);
        return false;
    }
    // The range spans both columns because a tick also changes the Edit cell's colour and whether
    // it is enabled.
    emit dataChanged(this->index(index.row(), TaskColumn), this->index(index.row(), EditColumn));
    return true;
}

Qt::ItemFlags TToDoListModel::flags(const QModelIndex& index) const
{
    if (!TaskAt(index.row()))
        return Qt::NoItemFlags;
    if (index.column() == EditColumn)
        return CanEdit(index.row()) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}
