#include "screens/clientbuilding/ClientInfo.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "components/PartNavigationHeader.h"
#include "screens/clientbuilding/EditorHost.h"
#include "screens/common/GuardedConnect.h"

#include <QScrollArea>
#include <QVBoxLayout>

TClientInfo::TClientInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClientInfo"));
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setFixedHeight(64);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    layGeneratedContent = new QWidget(page);
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    pageLayout->addWidget(layGeneratedContent);
    lblNoDetails = NewNoDetailsNote(QStringLiteral("This program asks for no client details."), page);
    pageLayout->addWidget(lblNoDetails);
    pageLayout->addStretch(1);
    VertScrollBox1->setWidget(page);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(NavigationHeader1);
    frame->addWidget(VertScrollBox1, 1);

    controller = std::make_unique<TControllerClientInfo>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::ClientInfo, controller.get());
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this,
                   [] { FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage()); });
}

TClientInfo::~TClientInfo() = default;
