#include "screens/notes/SubControllerTextNote.h"

#include "app/FOApplication.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/MeasuresEngine.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void TSubControllerTextNote::FillView()
{
    view->lblTitle->setText(QStringLiteral("Text Note"));
    Memo1 = new QPlainTextEdit(view->content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(dto.text);
    Memo1->setReadOnly(dto.isReadOnly);
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

bool TSubControllerTextNote::Accept()
{
    if (!dto.isReadOnly) {
        dto.isChanged = true;
        const QString text = Memo1->toPlainText();
        if (dto.target != TNotesTargetType::nttRecommendedItem) {
            ChangeNoteText(dto.target, dto.jsonID, text, false);
        } else if (dto.me) {
            TransformationV1* transformation = dto.me->GetTransformation(dto.measureID, dto.tranformationID);
            if (transformation && transformation->actionV1) {
                transformation->actionV1->note = text;
                dto.me->UpdateFile();
            }
        }
    }
    FOApplication().SaveAnchor();
    return true;
}
