#include "shell/SoftwareDrawing.h"

#include <QtGlobal>

void DrawScreensInSoftware()
{
    // The window system's integration otherwise makes a graphics context for every window.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}
