#include "screens/inventory/SubControllerRecommendedInfo.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "components/DefaultViewController.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasuresEngine.h"
#include "screens/clientbuilding/EditorHost.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/InventoryDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TSubControllerRecommendedInfo::TSubControllerRecommendedInfo(QObject* owner) : TSubControllerBase(owner)
{
    hasCancel = false;
    layerClick = TLayerClick::Done;
}

TSubControllerRecommendedInfo::~TSubControllerRecommendedInfo()
{
    if (generatedViewController)
        generatedViewController->FreeView();
}

void TSubControllerRecommendedInfo::FillView()
{
    generatedViewController = std::make_unique<TDefaultViewController>();
    // An opener whose transformation is gone hands over no item: the dialog opens empty.
    if (!dto.jsonString.isEmpty())
        item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(dto.jsonString);
    view->lblTitle->setText(QStringLiteral("Recommended Info for\r\n%1").arg(item ? item->Name() : QString()));
    view->lblTitle->setWordWrap(true);

    auto* noteRow = new QWidget(view->content);
    noteRow->setFixedHeight(79);
    lblNote = new QLabel(QStringLiteral("Note"), noteRow);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFixedWidth(73);
    memNote = NewMemo(QStringLiteral("memNote"), noteRow, 70);
    auto* note = new QHBoxLayout(noteRow);
    note->setContentsMargins(0, 4, 0, 4);
    note->addWidget(lblNote);
    note->addWidget(memNote, 1);

    TEditorArea editorArea = BuildEditorArea(view->content);
    cbInventory = editorArea.cbInventory;
    layoutGeneratedContent = editorArea.layoutGeneratedContent;
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(noteRow);
    layout->addLayout(editorArea.column, 1);

    // A done or sent file is shown, never changed.
    readOnly = FOApplication().IsCurrentFileReadOnly();
    generatedViewController->SetBusinessObject(item.get(), true, dto.existingItem.get());
    HostEditor(*generatedViewController, layoutGeneratedContent, cbInventory, true, !readOnly);

    if (dto.isFlattened) {
        memNote->setPlainText(dto.originalNote);
        memNote->setReadOnly(true);
        lblNote->setText(QStringLiteral("Original Note"));
    } else {
        memNote->setPlainText(dto.note);
        // A done file's note is shown grey, and a tap on it says why it cannot be changed.
        EnableWhileFileMayChange(memNote);
    }
}

bool TSubControllerRecommendedInfo::Accept()
{
    // A done file's recommendation is shown, never changed: Done says why. The original item of a
    // flattened row is only ever shown.
    if (readOnly && !dto.isFlattened)
        RefuseChangeOfDoneFile();
    if (auto* edited = dynamic_cast<TIBF_AreaItem*>(generatedViewController->GetBO()); edited && !readOnly) {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemInfoClose(FOApplication().CurrentFile().get(), nullptr, edited, dto.existingItem.get(), changed);
        FOApplication().UpdateHash(edited, true, false);
        dto.jsonString = SerializeEntityToBase64(item);
    }
    generatedViewController->FreeView();
    generatedViewController.reset();
    if (!dto.isFlattened && !readOnly)
        dto.note = memNote->toPlainText();
    return true;
}

bool StoreRecommendedInfo(TMeasuresEngine& engine, const TSubControllerRecommendedInfoDTO& dto)
{
    TransformationV1* transformation = engine.GetTransformation(dto.measureID, dto.tranformationID);
    if (!transformation || !transformation->actionV1)
        return false;
    return ShownEditAnswer(CaseEdits().StoreEngineMeasures(FOApplication().CurrentFile(), [&] {
        // The note goes into the one transformation the dialog was opened for, so the parts of a
        // recommendation parted by area can keep notes of their own (the notes summary changes a
        // note that every part carries).
        transformation->actionV1->jsonObject = dto.jsonString;
        transformation->actionV1->note = dto.note;
        engine.UpdateFile();
    }));
}

TSubControllerRecommendedInfoDTO RecommendedInfoOf(const TMeasuresEngine& engine, const QString& measureID,
                                                   const QString& transformationID)
{
    TSubControllerRecommendedInfoDTO dto;
    if (const TransformationV1* transformation = engine.GetTransformation(measureID, transformationID);
        transformation && transformation->actionV1) {
        dto.jsonString = transformation->actionV1->jsonObject;
        dto.note = transformation->actionV1->note;
        dto.measureID = measureID;
        dto.tranformationID = transformationID;
    }
    return dto;
}
