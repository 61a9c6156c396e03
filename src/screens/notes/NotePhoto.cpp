/*
 * Lays out a photo with its caption box, close button and build number in one column, then makes
 * the controller and registers it for the NotePhoto view. The widgets are children of the frame,
 * which frees them, while the controller is held by a unique pointer.
 */
#include "screens/notes/NotePhoto.h"

#include "app/BuildInfo.h"
#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "screens/notes/PhotoView.h"
#include "shell/ToolHeaders.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TNotePhoto::TNotePhoto(QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = new TToolHeader(this);
    btnClose = new TCorvaneButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Close"));
    btnClose->setFixedSize(140, 50);
    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    memPhoto = new QPlainTextEdit(this);
    memPhoto->setObjectName(QStringLiteral("memPhoto"));
    memPhoto->setFixedHeight(100);
    lblBuildNumber = new QLabel(GetBuildString(), this);
    lblBuildNumber->setObjectName(QStringLiteral("lblBuildNumber"));
    lblBuildNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolHeader1);
    layout->addWidget(btnClose, 0, Qt::AlignHCenter);
    // The only stretch factor in the column, so the photo takes the height the other widgets
    // leave.
    layout->addWidget(imgPhoto, 1);
    layout->addWidget(new QLabel(QStringLiteral("Add a caption to this photo (optional)."), this));
    layout->addWidget(memPhoto);
    layout->addWidget(lblBuildNumber);

    // Made last, since the controller receives the finished frame and may reach for its widgets.
    controller = std::make_unique<TControllerNotePhoto>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::NotePhoto, controller.get());
}

TNotePhoto::~TNotePhoto() = default;
