/*
 * Lays out the camera preview screen: tool header, a centred button, the picture and the build
 * number from top to bottom. The constructor then makes the controller and registers it for the
 * PhotoDevice view. The controller fills imgPhoto and switches btnClose, so this code decides only
 * how they look.
 */
#include "screens/notes/PhotoDevice.h"

#include "app/BuildInfo.h"
#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "screens/notes/PhotoView.h"
#include "shell/ToolHeaders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TPhotoDevice::TPhotoDevice(QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = new TToolHeader(this);
    ToolHeader1->setFixedHeight(32);
    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(50);
    btnClose = new TCorvaneButton(buttonRow);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Add Photo"));
    btnClose->setFixedSize(140, 50);
    // Changing a copy of the button's own font keeps its family and style and alters the size
    // alone.
    QFont font = btnClose->font();
    font.setPointSize(16);
    btnClose->setFont(font);
    auto* buttons = new QHBoxLayout(buttonRow);
    // Equal stretches on both sides keep the button in the middle at any width.
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addStretch();
    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    lblBuildNumber = new QLabel(GetBuildString(), this);
    lblBuildNumber->setObjectName(QStringLiteral("lblBuildNumber"));
    lblBuildNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolHeader1);
    layout->addWidget(buttonRow);
    // The preview takes the height the other rows leave.
    layout->addWidget(imgPhoto, 1);
    layout->addWidget(lblBuildNumber);

    // Both widgets the controller drives must exist before it is made.
    controller = std::make_unique<TControllerPhotoDevice>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::PhotoDevice, controller.get());
}

TPhotoDevice::~TPhotoDevice() = default;
