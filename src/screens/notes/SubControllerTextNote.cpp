/*
 * Shows one text note in a memo and, on Done, writes it to the place its target calls for: the
 * notes kept through RecaptionNote, or the measures engine for a recommended item.
 */
#include "screens/notes/SubControllerTextNote.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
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
    // A read-only note is not written, and isChanged stays as the caller set it.
    if (dto.isReadOnly)
        return true;
    const QString text = Memo1->toPlainText();
    const auto& file = FOApplication().CurrentFile();
    TEditAnswer answer;
    if (dto.target != TNotesTargetType::nttRecommendedItem) {
        answer = CaseEdits().RecaptionNote(file, dto.target, dto.jsonID, text, false);
    } else {
        // The change runs inside the callback given to StoreEngineMeasures. UpdateFile follows
        // only when SetRecommendationNote returns true, and without an engine in dto.me the
        // callback does nothing.
        answer = CaseEdits().StoreEngineMeasures(file, [&] {
            if (dto.me && dto.me->SetRecommendationNote(dto.measureID, dto.tranformationID, text))
                dto.me->UpdateFile();
        });
    }
    // Both branches report through the same answer, so a refusal is shown in the same way for
    // either target.
    dto.isChanged = answer.Done();
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}
