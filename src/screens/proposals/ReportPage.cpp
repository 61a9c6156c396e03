#include "screens/proposals/ReportPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <stdexcept>

namespace {

using TNewReportPageView = TReportPage* (*)(QWidget* parent);

// Next to the program, where it is installed; else where the build left it.
TNewReportPageView LoadReportPageLibrary()
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qira_reportpage")));
    if (!library.load()) {
        library.setFileName(QStringLiteral(QIRA_REPORT_PAGE_LIBRARY));
        if (!library.load())
            throw std::runtime_error("The report page cannot be shown: " + library.errorString().toStdString());
    }
    const auto make = reinterpret_cast<TNewReportPageView>(library.resolve("NewReportPageView"));
    if (!make)
        throw std::runtime_error("The report page cannot be shown: " + library.errorString().toStdString());
    return make;
}

}

TReportPage* NewReportPage(QWidget* parent)
{
    // Loaded once; the library stays for the run.
    static const TNewReportPageView make = LoadReportPageLibrary();
    return make(parent);
}

void DrawReportPagesInSoftware()
{
    qputenv("QT_QUICK_BACKEND", "software");
    // The browser engine reads the application's shared context, which the application makes only
    // when asked before it exists: linked to the program, the engine would have asked itself.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser engine makes a context to share with its pages whenever the window system offers
    // one, whichever way its pages draw.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}
