#include "screens/inventory/SubControllerItemInfo.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/CorvaneButton.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "model/MD5HashHelpers.h"
#include "platform/core/Guid.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/ItemOptions.h"
#include "proposal/MeasuresEngine.h"
#include "screens/clientbuilding/EditorHost.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/InventoryDialogParts.h"
#include "screens/inventory/ItemReplacementList.h"
#include "screens/inventory/RowDialogParts.h"
#include "shell/PartColors.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kAddNote = QStringLiteral("Add Note");
const QString kFinishNote = QStringLiteral("Done");

// The note's time as the user reads it: stored in UTC, shown in local time.
QString NoteTimeText(TDateTime utc)
{
    const QDateTime local = QDateTime(utc.Date(), utc.Time(), Qt::UTC).toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' + locale.toString(local.time(), QLocale::LongFormat);
}

// The listed areas of the file by compare id, the first of an id winning as FindAreaByCompareID
// finds it: one pass over the areas comparing ids, without spelling out every area's id.
QHash<QString, std::shared_ptr<TIBF_Area>> ItemInfoAreasByCompareID(const TIBF_File& file, const std::vector<QString>& listed)
{
    // A text that is not an id as the program spells it names no area.
    QHash<QUuid, QString> wanted;
    for (const QString& text : listed)
        if (const QUuid id = guid::FromText(text); guid::ToText(id) == text)
            wanted.insert(id, text);
    QHash<QString, std::shared_ptr<TIBF_Area>> areas;
    if (wanted.isEmpty())
        return areas;
    for (const auto& area : file.Areas().ToVector()) {
        const auto found = area ? wanted.constFind(area->CompareID().GetValueOrDefault()) : wanted.constEnd();
        if (found != wanted.constEnd() && !areas.contains(*found))
            areas.insert(*found, area);
    }
    return areas;
}

// The controls of a panel, found again by the next panel in the kept frame's content, and the
// editor of the last panel that closed, whose lines the next panel refills when they fit its item.
class TKeptItemInfoControls final : public QObject {
public:
    TKeptItemInfoControls(const TItemInfoControls& controls, QWidget* content) : QObject(content), controls(controls) {}

    static TKeptItemInfoControls& In(const QWidget& content)
    {
        for (QObject* child : content.children())
            if (auto* kept = dynamic_cast<TKeptItemInfoControls*>(child))
                return *kept;
        throw std::logic_error("Item info: the kept frame holds no controls");
    }

    const TItemInfoControls controls;
    std::unique_ptr<TDefaultViewController> editor;
};

}

const QString TSubControllerItemInfo::kAllAreasQuestion = QStringLiteral("Do you want to make this change in all areas?");

TSubControllerItemInfo::TSubControllerItemInfo(QObject* owner) : TSubControllerBase(owner)
{
    hasCancel = false;
    layerClick = TLayerClick::Done;
    keepsFrame = true;
    typingPause.setSingleShot(true);
    typingPause.setInterval(kTypingPauseMs);
    connect(&typingPause, &QTimer::timeout, this, [this] { RunGuarded([this] { FillRecommendationList(); }); });
}

TSubControllerItemInfo::~TSubControllerItemInfo()
{
    if (!generatedViewController)
        return;
    generatedViewController->ReleaseObject();
    // Left with the frame, which is kept for the next panel or goes with the editor's lines.
    if (background() && view)
        TKeptItemInfoControls::In(*view->content).editor = std::move(generatedViewController);
}

void TSubControllerItemInfo::FillView()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("Item info: no file is open");
    FindItem();
    view->lblTitle->setText(QStringLiteral("Item info for ") + areaItemObject->Name());
    if (IsRefill())
        TakeKeptControls();
    else
        BuildControls();
    if (!generatedViewController) {
        generatedViewController = std::make_unique<TDefaultViewController>();
        generatedViewController->LayoutGenerator().keepsLinesForRefill = true;
    }
    generatedViewController->SetBusinessObject(areaItemObject.get(), false, nullptr);

    // Only read: a look at the item leaves the stored text as it is, whatever form it has.
    noteHelper.FromJson(file->AreaItemNotes().GetValueOrDefault());
    ShowNotes();
    connectGuarded(btnAddNote, &QPushButton::clicked, this, [this] {
        if (writingNote)
            DoFinishNote();
        else
            DoAddNote();
    });

    TFOApplication& application = FOApplication();
    const bool fileReadOnly = application.IsCurrentFileReadOnly();
    btnAddNote->setEnabled(!fileReadOnly);
    // The lines the last panel made serve an item that needs the same ones: only their values change.
    const bool editable = !fileReadOnly && !dto.isReadOnly;
    if (generatedViewController->RefillView(layoutGeneratedContent, fileReadOnly)) {
        layoutGeneratedContent->setEnabled(editable);
    } else {
        generatedViewController->FreeView();
        generatedViewController->SetBusinessObject(areaItemObject.get(), false, nullptr);
        HostEditor(*generatedViewController, layoutGeneratedContent, cbInventory, fileReadOnly, editable);
    }
    AnswerTapsOnDoneFile(layoutGeneratedContent);

    // A replacement changes the file's measures: never offered on a file that is only shown.
    const bool canReplace = !fileReadOnly && dto.measureEngine;
    btnRecommendations->setVisible(canReplace && dto.isAllowRecommendation && !dto.isForceShowRecommendation);
    connectGuarded(btnRecommendations, &QPushButton::clicked, this, [this] { DoShowRecommendations(); });
    if (canReplace && dto.isForceShowRecommendation)
        DoShowRecommendations();
}

void TSubControllerItemInfo::BuildControls()
{
    TEditorArea editorArea = BuildEditorArea(view->content);
    cbInventory = editorArea.cbInventory;
    VertScrollBox1 = editorArea.VertScrollBox1;
    layoutGeneratedContent = editorArea.layoutGeneratedContent;

    rectNotesBackground = new QWidget(view->content);
    rectNotesBackground->setObjectName(QStringLiteral("rectNotesBackground"));
    rectNotesBackground->setAttribute(Qt::WA_StyledBackground);
    auto* lblNotes = new QLabel(QStringLiteral("Notes"), rectNotesBackground);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    memNote = NewMemo(QStringLiteral("memNote"), rectNotesBackground, 90);
    memNote->setMaximumHeight(150);  // the editor above gets the rest
    btnAddNote = NewDialogButton(QStringLiteral("btnAddNote"), kAddNote, rectNotesBackground);
    auto* notesHeader = new QHBoxLayout;
    notesHeader->addWidget(lblNotes);
    notesHeader->addStretch();
    notesHeader->addWidget(btnAddNote);
    auto* notes = new QVBoxLayout(rectNotesBackground);
    notes->setContentsMargins(4, 4, 4, 4);
    notes->addLayout(notesHeader);
    notes->addWidget(memNote);

    btnRecommendations = NewDialogButton(QStringLiteral("btnRecommendations"), QStringLiteral("Replace"), rectNotesBackground);
    notesHeader->insertWidget(2, btnRecommendations);
    // Its search box and list are made when it is first shown: most panels never show it.
    layRecommendations = new QWidget(view->content);
    layRecommendations->setObjectName(QStringLiteral("layRecommendations"));
    layRecommendations->hide();

    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(editorArea.column, 1);
    layout->addWidget(layRecommendations, 1);
    layout->addWidget(rectNotesBackground);
    new TKeptItemInfoControls(*this, view->content);
}

void TSubControllerItemInfo::TakeKeptControls()
{
    TKeptItemInfoControls& kept = TKeptItemInfoControls::In(*view->content);
    static_cast<TItemInfoControls&>(*this) = kept.controls;
    generatedViewController = std::move(kept.editor);
    if (layRecommendations->layout()) {
        const QObjectList searchAndList = layRecommendations->children();
        qDeleteAll(searchAndList);
    }
    layRecommendations->hide();
    btnRecommendations->setEnabled(true);
    // Done finishes a note being written before the panel closes; should that ever fail half-way,
    // the next panel still starts with no note being written.
    btnAddNote->setText(kAddNote);
    if (!rectNotesBackground->styleSheet().isEmpty())
        rectNotesBackground->setStyleSheet(QString());
}

void TSubControllerItemInfo::BuildRecommendationList()
{
    edtSearch = RowDialogParts::Edit(QStringLiteral("edtSearch"), layRecommendations);
    edtSearch->setPlaceholderText(QStringLiteral("Search for a Replacement"));
    edtSearch->setClearButtonEnabled(true);
    lvItems = new TFOListView(layRecommendations);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(*lvItems, 0xFFFFFFFF, 0xFFDCECFF, B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    lvItems->SetItemHeight(80);
    lvItems->SetItemEditHeight(80);
    lvItems->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoRecommendationButtonClick(*row, button->Name()); });
    };
    connectGuarded(edtSearch, &QLineEdit::textChanged, this, [this] { typingPause.start(); });
    auto* layout = new QVBoxLayout(layRecommendations);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(edtSearch);
    layout->addWidget(lvItems, 1);
}

// ---- Replacement list

void TSubControllerItemInfo::DoShowRecommendations()
{
    if (replacementList || !dto.measureEngine)
        return;
    replacementList = std::make_unique<TItemReplacementList>(*dto.measureEngine);
    BuildRecommendationList();
    layRecommendations->show();
    btnRecommendations->setEnabled(false);
    aiClassName = areaItemObject->ClassIdentifier();
    // Every edit of the item may change its identity, and with it the replacements on offer.
    generatedViewController->OnBOHadChanged = [this](TBOBaseObject*) {
        rebuildPending = true;
        typingPause.start();
    };
    rebuildPending = true;
    FillRecommendationList();
}

void TSubControllerItemInfo::FillRecommendationList()
{
    typingPause.stop();
    if (!replacementList)
        return;
    if (std::exchange(rebuildPending, false)) {
        // The list is built for the item as it reads now; an item as stored keeps its hash and its
        // stamps, so that looking at the list changes nothing.
        FOApplication().UpdateHash(areaItemObject.get(), false, false);
        replacementList->BuildReplacementTable(*areaItemObject);
    }
    replacementList->FillRecommendationList(*lvItems, edtSearch->text(), aiClassName);
}

void TSubControllerItemInfo::DoRecommendationButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    if (!replacementList || IsClosed())
        return;
    // The exchange is written for the item as it reads now, even when an edit has not yet redrawn the list.
    FOApplication().UpdateHash(areaItemObject.get(), true, false);
    if (replacementList->DoRecommendationButtonClick(row, buttonName, *areaItemObject, ReplacementTargets()))
        Done();
}

std::vector<std::pair<QString, int>> TSubControllerItemInfo::ReplacementTargets() const
{
    // Given by hash and areas, the panel stands for the item in every listed area, as the
    // All-Items row does: each area gets its copy's own count. The copies are read, not looked up
    // by hash: until Done they still carry the identity the item had before an edit.
    std::vector<std::shared_ptr<TIBF_AreaItem>> standsFor = affectedItems;
    if (dto.aiWithOptions || standsFor.empty())
        standsFor = {areaItemObject};
    std::vector<std::pair<QString, int>> targets;
    for (const auto& item : standsFor) {
        const auto area = item ? item->Area() : nullptr;
        if (!area)
            continue;
        const QString id = CompareIDText(*area);
        if (std::none_of(targets.begin(), targets.end(), [&](const auto& target) { return target.first == id; }))
            targets.emplace_back(id, std::max(item->ItemCount().GetValueOrDefault(), 1));
    }
    return targets;
}

void TSubControllerItemInfo::FindItem()
{
    const auto& file = FOApplication().CurrentFile();
    if (dto.aiWithOptions) {
        areaItemObject = dto.aiWithOptions->areaItem;
        if (!areaItemObject)
            throw std::logic_error("Item info: item not found");
        originalHash = areaItemObject->AreaItemHashID();
    } else {
        const auto areas = ItemInfoAreasByCompareID(*file, dto.areaIDs);
        const auto area = dto.areaIDs.empty() ? nullptr : areas.value(dto.areaIDs.front());
        const auto found = area ? GetAreaItemsByHash(area.get(), dto.areaItemHash) : decltype(GetAreaItemsByHash(nullptr, {})){};
        if (found.empty())
            throw std::logic_error("Item info: item not found");
        areaItemObject = found.front();
        originalHash = dto.areaItemHash;
        // The item's copies, one per listed area (an area listed twice gives its copy twice).
        for (const QString& areaID : dto.areaIDs)
            if (const auto other = areas.value(areaID))
                if (const auto copies = GetAreaItemsByHash(other.get(), dto.areaItemHash); !copies.empty())
                    affectedItems.push_back(copies.front());
    }
}

// ---- Notes

void TSubControllerItemInfo::ShowNotes()
{
    const auto notes = noteHelper.GetTextNotesForHash(originalHash);
    QStringList lines;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
        lines << QStringLiteral("%1 by %2:").arg(NoteTimeText((*it)->lastChangedDateTime), (*it)->userName) << (*it)->text;
    memNote->setPlainText(lines.join(u'\n'));
    memNote->setPlaceholderText(QString());
    memNote->setReadOnly(true);
}

void TSubControllerItemInfo::DoAddNote()
{
    writingNote = true;
    // The note starts empty: what is typed is the note, the hint is no part of it.
    memNote->clear();
    memNote->setPlaceholderText(QStringLiteral("New Note"));
    btnAddNote->setText(kFinishNote);
    memNote->setReadOnly(false);
    rectNotesBackground->setStyleSheet(QStringLiteral("#rectNotesBackground { background-color: %1; }").arg(CssColor(0xFFFFD777)));
    memNote->setFocus();
}

void TSubControllerItemInfo::DoFinishNote()
{
    if (!memNote->toPlainText().isEmpty()) {
        noteHelper.AddTextNote(originalHash, memNote->toPlainText());
        // Shown with its time and author as kept: it is, at once, whatever becomes of the panel.
        ShownEditAnswer(CaseEdits().StoreItemNotes(FOApplication().CurrentFile(), *areaItemObject, noteHelper.ToJson()));
    }
    writingNote = false;
    btnAddNote->setText(kAddNote);
    rectNotesBackground->setStyleSheet(QString());
    ShowNotes();
}

// ---- Done

bool TSubControllerItemInfo::Accept()
{
    if (answered) {
        FinishDone();
        return true;
    }
    if (questionOpen)  // the answer finishes Done
        return false;
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    if (!OpenFileMayChange()) {
        // A done file is only shown: its fields answer their taps with the refusal and nothing in
        // the panel changes it, so Done just closes, storing and stamping nothing.
        generatedViewController->ReleaseObject();
        return true;
    }
    if (writingNote)
        DoFinishNote();
    TModifiedProperties changed;
    TExpressionEngine::HandleOnItemInfoClose(file.get(), areaItemObject->Area().get(), areaItemObject.get(), nullptr, changed);
    // What keeps the panel open is checked before the question: nothing is stored until the answer
    // makes the change whole. A panel whose editor is read-only cannot rename the item.
    if (!dto.isReadOnly)
        if (const QString taken = TCaseEdits::ItemIdentityRefusal(*areaItemObject); !taken.isEmpty()) {
            MessageService().ShowMessage(taken);
            return false;
        }
    // Opened for one area's row, the panel stands for that item alone; given by hash and areas,
    // for its copies in the listed areas. Copies elsewhere follow only when the answer is Yes.
    const std::vector<std::shared_ptr<TIBF_AreaItem>> standsFor =
        dto.aiWithOptions ? std::vector<std::shared_ptr<TIBF_AreaItem>>{} : affectedItems;
    std::vector<std::shared_ptr<TIBF_AreaItem>> stillOld;
    if (MD5HashHelpers::CalculateItemHash(*areaItemObject) != originalHash) {
        stillOld = GetFileAreaItemsByHash(file.get(), originalHash);
        std::erase(stillOld, areaItemObject);
    }
    const bool ask = std::any_of(stillOld.begin(), stillOld.end(), [&](const auto& item) {
        return std::find(standsFor.begin(), standsFor.end(), item) == standsFor.end();
    });
    if (!ask) {
        if (!Store(standsFor))
            return false;
        FinishDone();
        return true;
    }
    insideAccept = true;
    questionOpen = true;
    view->setEnabled(false);
    // A dismissed question answers No, as the box's escape button does.
    MessageService().Confirm(kAllAreasQuestion, [this, stillOld, standsFor](bool yes) {
        questionOpen = false;
        view->setEnabled(true);
        bool stored = false;
        RunGuarded([&] { stored = Store(yes ? stillOld : standsFor); });
        if (!stored)
            return;  // the panel stays open, as after a refused Done
        answered = true;
        if (!insideAccept)
            Done();
    });
    insideAccept = false;
    return answered;  // otherwise the answer finishes Done
}

bool TSubControllerItemInfo::Store(const std::vector<std::shared_ptr<TIBF_AreaItem>>& copies)
{
    TItemIdentityCarry carry{originalHash, copies, {}};
    if (TMeasuresEngine* engine = dto.measureEngine)
        carry.carryInMeasures = [engine](const TItemHashMoves& moves) {
            engine->MoveItemHashes(moves);
            // Into the file in the same save as the item's new identity: a kill must not leave
            // the measures on the old one.
            engine->UpdateFile();
        };
    const TEditAnswer answer =
        CaseEdits().StoreItemInfo(FOApplication().CurrentFile(), *areaItemObject, noteHelper.ToJson(), !dto.isReadOnly, carry);
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return answer.Done();
}

void TSubControllerItemInfo::FinishDone()
{
    // Everything the panel changed is stored by now, the identity carried with its answer: the
    // editor no longer changes the item.
    generatedViewController->ReleaseObject();
}
