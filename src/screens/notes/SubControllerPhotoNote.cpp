/*
 * Shows one photo with its caption in a memo and, on Done, hands the memo's text to CaseEdits,
 * which either stores it or answers with a refusal for the user.
 */
#include "screens/notes/SubControllerPhotoNote.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "screens/notes/PhotoView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

void TSubControllerPhotoNote::FillView()
{
    view->lblTitle->setText(QStringLiteral("Photo Note"));
    Memo1 = new QPlainTextEdit(view->content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(dto.text);
    Memo1->setReadOnly(dto.isReadOnly);
    Memo1->setFixedHeight(90);
    imgPhoto = new TPhotoView(view->content);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->SetImage(LoadPhoto(dto.photoPath));
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Note"), view->content));
    layout->addWidget(Memo1);
    layout->addWidget(new QLabel(QStringLiteral("Photo"), view->content));
    layout->addWidget(imgPhoto, 1);
}

bool TSubControllerPhotoNote::Accept()
{
    // Nothing is written for a read-only note, and isChanged keeps the value the caller passed in.
    if (dto.isReadOnly)
        return true;
    const TEditAnswer answer =
        CaseEdits().RecaptionNote(FOApplication().CurrentFile(), dto.target, dto.jsonID, Memo1->toPlainText(), true);
    // The caller reads the outcome from isChanged. Accept returns true after a refusal as well, so
    // the refusal is shown but does not hold Done back.
    dto.isChanged = answer.Done();
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}
