/*
 * Formats the build label, turns a class identifier into a CSV path and tests a range, keeping no
 * state between calls.
 */
#include "app/BuildInfo.h"

#include "app/AppFolders.h"

#include <QDir>

QString GetBuildString()
{
    return QStringLiteral("Build: ") + QString::number(QIRA_BUILD_NUMBER);
}

QString ValueListCsvPath(const QString& classIdentifier)
{
    // Tested before joining, because QDir::filePath returns an absolute name unchanged, without
    // the folder.
    const bool staysInFolder = !classIdentifier.isEmpty() && !classIdentifier.contains(u'/')
                               && !classIdentifier.contains(u'\\') && classIdentifier != QStringLiteral(".")
                               && classIdentifier != QStringLiteral("..") && !classIdentifier.startsWith(u':');
    return staysInFolder ? QDir(GetCSVFolder()).filePath(classIdentifier + QStringLiteral(".csv")) : QString();
}

bool IsWithinTolerance(double value, double target, double tolerance)
{
    // A negative tolerance matches nothing: target 10 with -1 asks for 11 <= value <= 9.
    return target - tolerance <= value && value <= target + tolerance;
}
