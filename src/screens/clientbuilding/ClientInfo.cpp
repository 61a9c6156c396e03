/*
 * Builds the client page from the shared editor frame, adds the note for an editor without fields
 * below the content, then creates the controller and registers it.
 */
#include "screens/clientbuilding/ClientInfo.h"

#include "app/FOApplication.h"
#include "screens/clientbuilding/EditorHost.h"
#include "screens/common/FieldCompletion.h"

#include <QLabel>
#include <QVBoxLayout>

TClientInfo::TClientInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClientInfo"));
    const TEditorPage page = NewEditorPage(this);
    NavigationHeader1 = page.header;
    VertScrollBox1 = page.scrollBox;
    layGeneratedContent = page.generatedContent;
    lblNoDetails = NewNoDetailsNote(QStringLiteral("This program asks for no client details."), layGeneratedContent->parentWidget());
    page.column->addWidget(lblNoDetails);
    page.column->addStretch(1);

    controller = std::make_unique<TControllerClientInfo>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::ClientInfo, controller.get());
}

TClientInfo::~TClientInfo()
{
    // Done here because the content widget still exists; Qt deletes it afterwards, in the QWidget
    // destructor.
    ForgetFieldCompletions(layGeneratedContent, layGeneratedContent);
}
