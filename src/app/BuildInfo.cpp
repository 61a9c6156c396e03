#include "app/BuildInfo.h"

#include "app/CaseHelpers.h"

#include <QDir>

QString GetBuildString()
{
    return QStringLiteral("Build: ") + QString::number(QIRA_BUILD_NUMBER);
}

QString ValueListCsvPath(const QString& classIdentifier)
{
    return QDir(GetCSVFolder()).filePath(classIdentifier + QStringLiteral(".csv"));
}

bool IsWithinTolerance(double value, double target, double tolerance)
{
    return target - tolerance <= value && value <= target + tolerance;
}
