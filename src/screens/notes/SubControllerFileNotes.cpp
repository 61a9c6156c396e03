#include "screens/notes/SubControllerFileNotes.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/ControlTypes.h"
#include "model/Entities.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/GridMarks.h"
#include "screens/notes/NoteStores.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kNewNote = QStringLiteral("New Note");

QTableWidgetItem* NoteCell(const QString& text, TAlphaColor color = 0xFF000000)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setForeground(QColor::fromRgba(color));
    return cell;
}


}

TSubControllerFileNotes::TSubControllerFileNotes(QObject* owner) : TSubControllerBase(owner)
{
    deferTimer.setSingleShot(true);
    deferTimer.setInterval(10);
    connectGuarded(&deferTimer, &QTimer::timeout, this, [this] { RebuildGrid(rowToSelect); });
}

TSubControllerFileNotes::~TSubControllerFileNotes() = default;

void TSubControllerFileNotes::FillView()
{
    view->lblTitle->setText(QStringLiteral("Notes for %1").arg(dto.title));
    sgNotes = new QTableWidget(0, 4, view->content);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setHorizontalHeaderLabels({QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only")});
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    sgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNotes->verticalHeader()->hide();
    sgNotes->verticalHeader()->setDefaultSectionSize(TGridMarkDelegate::kCellSide);
    sgNotes->horizontalHeader()->setSectionResizeMode(GlyphColumn, QHeaderView::Fixed);
    sgNotes->setColumnWidth(GlyphColumn, TGridMarkDelegate::kCellSide);
    sgNotes->setItemDelegateForColumn(GlyphColumn, new TGridMarkDelegate(sgNotes));
    sgNotes->setColumnWidth(DateColumn, 100);
    sgNotes->setColumnWidth(ReadOnlyColumn, 80);
    sgNotes->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    Memo1 = new QPlainTextEdit(view->content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(120);
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Notes"), view->content));
    layout->addWidget(sgNotes, 1);
    layout->addWidget(new QLabel(QStringLiteral("Note"), view->content));
    layout->addWidget(Memo1);

    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("no file is open");
    // Only read: a look at the notes leaves the stored text as it is, whatever form it has.
    noteHelper.FromJson(NotesText(*file, TNotesTargetType::nttFile));
    textNotes = noteHelper.GetTextNotes();
    RebuildGrid(-1);

    attached = true;
    connectGuarded(sgNotes, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (attached)
            CellClick(column, row);
    });
    // Any way the selection moves (a tap on any cell, the keys) brings the memo along.
    connectGuarded(sgNotes->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (attached && !rebuilding)
            ShowSelectedNote();
    });
    Memo1->installEventFilter(this);
}

bool TSubControllerFileNotes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusOut && attached)
        RunGuarded([this] { MemoExit(); });
    return TSubControllerBase::eventFilter(watched, event);
}

TAreaItemTextNote& TSubControllerFileNotes::NoteAt(int row) const
{
    return IsStored(row) ? *textNotes[size_t(row)] : *textNotesAdded[size_t(row) - textNotes.size()];
}

TAreaItemTextNote* TSubControllerFileNotes::NoteShownAt(int row) const
{
    return row >= 0 && row < shownNoteCount && row < NoteCount() ? &NoteAt(row) : nullptr;
}

int TSubControllerFileNotes::RowOf(const TAreaItemTextNote* note) const
{
    for (int row = 0; row < NoteCount(); ++row)
        if (&NoteAt(row) == note)
            return row;
    return -1;
}

int TSubControllerFileNotes::GridSelectedRow() const
{
    const auto selected = sgNotes->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TSubControllerFileNotes::CellClick(int column, int row)
{
    // The row as the grid shows it: a note just made of typed text is not in it before the rebuild.
    if (row < 0 || row > shownNoteCount)
        return;
    if (column != GlyphColumn) {
        if (GridSelectedRow() != row)
            sgNotes->selectRow(row);
        ShowSelectedNote();
        return;
    }
    // What was typed goes to its note before a note comes or goes.
    MemoExit();
    TAreaItemTextNote* note = NoteShownAt(row);
    if (!note) {
        AddNote(kNewNote);
        ShowInMemo(textNotesAdded.back().get());
        // The default text stands selected in the box, so that what is typed replaces it.
        Memo1->setFocus();
        Memo1->selectAll();
    } else if (IsStored(row)) {
        MessageService().ShowMessage(QStringLiteral("This is a read-only note. It could not be edited."));
        rowToSelect = -1;
        ShowInMemo(nullptr);
    } else {
        std::erase_if(textNotesAdded, [note](const auto& added) { return added.get() == note; });
        rowToSelect = -1;
        ShowInMemo(nullptr);
    }
    deferTimer.start();
}

void TSubControllerFileNotes::ShowInMemo(TAreaItemTextNote* note)
{
    memoNote = note;
    memoSettled = note ? note->text : QString();
    Memo1->setPlainText(memoSettled);
}

void TSubControllerFileNotes::ShowSelectedNote()
{
    TAreaItemTextNote* selected = NoteShownAt(GridSelectedRow());
    MemoExit();
    // A grid waiting to be rebuilt keeps the row just chosen.
    if (deferTimer.isActive())
        rowToSelect = selected ? RowOf(selected) : -1;
    ShowInMemo(selected);
}

void TSubControllerFileNotes::MemoExit()
{
    // Only text typed since the box last showed a note or gave its text to one goes anywhere, and
    // only into the note whose text the box showed: once taken, a tap that moves or clears the
    // selection and Done must neither add it again as a new note nor write it into another note.
    const QString text = Memo1->toPlainText();
    if (text == memoSettled)
        return;
    memoSettled = text;
    if (memoNote) {
        memoNote->text = text;
        // A grid waiting to be rebuilt takes the text then.
        if (const int row = RowOf(memoNote); row >= 0 && !deferTimer.isActive())
            sgNotes->item(row, TextColumn)->setText(text);
    } else if (!text.isEmpty()) {
        // The grid takes the new note after the tap that left the box, so that the rows do not
        // move under the finger.
        AddNote(text);
        memoNote = textNotesAdded.back().get();
        deferTimer.start();
    }
}

void TSubControllerFileNotes::AddNote(const QString& text)
{
    auto note = std::make_unique<TAreaItemTextNote>();
    note->text = text;
    textNotesAdded.push_back(std::move(note));
    rowToSelect = NoteCount() - 1;
}

void TSubControllerFileNotes::RebuildGrid(int select)
{
    deferTimer.stop();
    const QScopedValueRollback quiet(rebuilding, true);
    shownNoteCount = NoteCount();
    sgNotes->setUpdatesEnabled(false);
    sgNotes->clearContents();
    sgNotes->setRowCount(NoteCount() + 1);
    for (int row = 0; row < NoteCount(); ++row) {
        const TAreaItemTextNote& note = NoteAt(row);
        sgNotes->setItem(row, GlyphColumn, NoteCell(kDeleteMark, 0xFFBF4343));
        sgNotes->setItem(row, TextColumn, NoteCell(note.text));
        const bool stored = IsStored(row);
        sgNotes->setItem(row, DateColumn, NoteCell(stored ? ShortDateText(note.lastChangedDateTime) : QString()));
        sgNotes->setItem(row, ReadOnlyColumn, NoteCell(stored ? QStringLiteral("X") : QString()));
    }
    sgNotes->setItem(NoteCount(), GlyphColumn, NoteCell(kAddMark, 0xFF287D25));
    sgNotes->setItem(NoteCount(), TextColumn, NoteCell(QString()));
    sgNotes->clearSelection();
    if (select >= 0 && select < NoteCount())
        sgNotes->selectRow(select);
    sgNotes->setUpdatesEnabled(true);
}

void TSubControllerFileNotes::Detach()
{
    attached = false;
    deferTimer.stop();
}

bool TSubControllerFileNotes::Accept()
{
    // Text still being typed counts as if the memo had been left.
    MemoExit();
    Detach();
    // A store that fails leaves the dialog as it was, so that Done can be tried again.
    auto reattach = qScopeGuard([this] { attached = true; });
    std::vector<std::pair<QString, QString>> added;
    for (const auto& note : textNotesAdded)
        added.emplace_back(note->hash, note->text);
    const TEditAnswer answer =
        CaseEdits().StoreTextNotes(FOApplication().CurrentFile(), TNotesTargetType::nttFile, noteHelper, added);
    reattach.dismiss();
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}

void TSubControllerFileNotes::Discard()
{
    Detach();
}
