/*
 * Lays out the page around a generated editor, builds the editor into it and turns its raw change
 * events into finished edits. StoreCompletedEdits and ShowNoDetailsNote look at the fields and
 * bindings that HostEditor has created, so they have to run after it. A typed change can finish in
 * two ways, by completing the field or by pausing, and both share one flag so that it is stored
 * once.
 */
#include "screens/clientbuilding/EditorHost.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "components/DefaultViewController.h"
#include "components/KeyboardRoom.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/FieldCompletion.h"
#include "screens/common/GuardedConnect.h"

#include "components/DetailViewLayoutGenerator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <utility>

TEditorPage NewEditorPage(QWidget* frame)
{
    TEditorPage page;
    page.header = new TNavigationHeader(frame);
    page.header->setFixedHeight(64);
    page.header->btnRight->hide();
    page.header->btnLeft->SetBackgroundGlyphColor(0xFF287D25);

    page.scrollBox = new QScrollArea(frame);
    page.scrollBox->setObjectName(QStringLiteral("VertScrollBox1"));
    page.scrollBox->setWidgetResizable(true);
    page.scrollBox->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    page.column = new QVBoxLayout(content);
    page.column->setContentsMargins(0, 0, 0, 0);
    page.column->setSpacing(0);
    page.generatedContent = new QWidget(content);
    page.generatedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    page.column->addWidget(page.generatedContent);
    page.scrollBox->setWidget(content);
    KeyboardRoom::ShowScrollBarOnlyForContent(*page.scrollBox);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page.header);
    layout->addWidget(page.scrollBox, 1);
    connectGuarded(page.header->btnLeft, &QPushButton::clicked, frame,
                   [] { FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage()); });
    return page;
}

void HostEditor(TViewControllerBase& editor, QWidget* container, bool readOnly)
{
    // viewMode and enabled are opposites here: a read-only file passes true and false.
    HostEditor(editor, container, nullptr, readOnly, !readOnly);
}

void HostEditor(TViewControllerBase& editor, QWidget* container, QComboBox* inventoryComboBox, bool viewMode, bool enabled)
{
    // isHidden tells whether the container itself is hidden, not whether it is on screen, so a
    // container in a page not yet shown can still count as shown.
    const bool shown = !container->isHidden();
    container->hide();
    const auto showAgain = qScopeGuard([&] { container->setVisible(shown); });
    CreateViewInHost(editor, container, inventoryComboBox, viewMode, enabled);
    // A field that takes nothing prompts for nothing; on a done file a tap on one says why.
    if (!enabled)
        for (QLineEdit* field : container->findChildren<QLineEdit*>())
            field->setPlaceholderText(QString());
    AnswerTapsOnDoneFile(container);
}

void StoreCompletedEdits(TViewControllerBase& editor, QWidget* container, const std::function<void()>& store)
{
    // A change typed into a field waits for the field to be completed; the field's modified flag
    // tells typing from a choice made while the field keeps the focus.
    auto typed = std::make_shared<bool>(false);
    // Worked out afresh at each change: a line edit of this container that has the focus and was
    // modified by the user means typing, so the store waits; otherwise it runs at once.
    editor.OnBOChanged = [container, typed, store](TBOBaseObject*) {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        *typed = field && container->isAncestorOf(field) && field->isModified();
        if (!*typed)
            store();
    };
    const QList<QLineEdit*> fields = container->findChildren<QLineEdit*>();
    for (QLineEdit* field : fields)
        connectGuarded(field, &QLineEdit::editingFinished, container, [field, typed, store] {
            // Cleared so that a later choice, made while this field keeps the focus after Return,
            // is not taken for typing.
            field->setModified(false);
            // The exchange takes the flag down before storing, so editingFinished for Return and
            // again for the loss of focus gives one store, and an unchanged field gives none.
            if (std::exchange(*typed, false))
                store();
        });
    // Leaving the field after a pause has stored does not store again unless more was typed.
    OnTypingPause(fields, container, [typed, store] {
        if (std::exchange(*typed, false))
            store();
    });
}

QLabel* NewNoDetailsNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("lblNoDetails"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setContentsMargins(16, 24, 16, 24);
    note->setStyleSheet(QStringLiteral("color: #808080; font-size: 16px;"));
    note->hide();
    return note;
}

void ShowNoDetailsNote(QLabel& note, const TDefaultViewController& editor)
{
    const auto* adapter = editor.LayoutGenerator().GetBOEditorAdapter();
    // An editor without an adapter counts as empty, as does one whose adapter bound no field.
    note.setVisible(!adapter || adapter->Bindings().empty());
}
