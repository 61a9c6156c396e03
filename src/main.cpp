// Program start: the application object, the main window and the message loop.
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/InstanceLock.h"
#include "app/MessageService.h"
#include "components/StyleBook.h"
#include "proposal/ProposalExtensions.h"
#include "proposal/SearchAreaItem.h"
#include "screens/ScreenFrames.h"
#include "shell/LayoutScale.h"
#include "shell/MessageDialog.h"
#include "shell/SoftwareDrawing.h"
#include "shell/ViewMain.h"
#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {
// Where the program keeps its data: the command line, else QIRA_DOCUMENTS_DIR, else the user's documents.
void ApplyDocumentsFolderOption(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QIRA"));
    parser.addHelpOption();
    const QCommandLineOption documents(QStringLiteral("documents-dir"),
                                       QStringLiteral("Keep the program's data in <folder> instead of the documents folder."),
                                       QStringLiteral("folder"));
    parser.addOption(documents);
    parser.process(app);
    if (parser.isSet(documents))
        SetDocumentsFolder(parser.value(documents));
}
}

int main(int argc, char* argv[])
{
    DrawScreensInSoftware();
    ApplyLayoutScaleBeforeStart(argc, argv);
    QApplication app(argc, argv);
    StyleBook::InstallApplicationLook();  // before any control copies the font it is made with
    ApplyDocumentsFolderOption(app);
    TDialogMessageService dialogs;
    InstallMessageService(&dialogs);
    TInstanceLock instance;
    if (!ClaimSingleInstance(instance)) {
        app.exec();  // until the user has read the message
        return 1;
    }
    TFOApplication application(std::make_unique<TAreaItemLookup>(ApplicationAreaItemLookupEnvironment()));
    InstallMeasuresEngineExtensions(application);
    try {
        TViewMain window(ScreenFrames(), nullptr, StyleBook::StyleSheet(), StartScreens());
        PlaceMainWindow(window);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        // The store could not be opened: say why, and end when the user has read it.
        MessageService().ShowMessage(QStringLiteral("QIRA cannot start: ") + QString::fromUtf8(e.what()));
        app.exec();
        return 1;
    }
}
