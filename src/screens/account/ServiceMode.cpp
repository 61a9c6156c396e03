/*
 * Supplies the account screen's service mode with its access code, the check for unsent work and
 * the wipe. FindUnsentWork is asked before EnterServiceMode, which clears the device.
 */
#include "screens/account/ServiceMode.h"

#include "app/AppFolders.h"
#include "app/FOApplication.h"
#include "app/IniFile.h"
#include "screens/start/SyncScreenSteps.h"

#include <QDir>

QString ServiceAccessCode()
{
    QString reason;
    const auto config = TIniFile::Load(QDir(DocumentsFolder()).filePath(QStringLiteral("config.xml")), reason);
    // A file that does not load, a missing key and an empty value all lead to the default.
    const QString code = config ? config->ReadString(QStringLiteral("service"), QStringLiteral("accesscode"), QString()) : QString();
    return code.isEmpty() ? kDefaultServiceAccessCode : code;
}

TUnsentWork FindUnsentWork()
{
    TStartupObject& startup = FOApplication().StartupObject();
    if (!startup.AnchorObject())
        startup.CheckAnchorObject();
    // The cast gives a null pointer when the anchor has another type.
    return FindUnsentWork(*CurrentSettings(), std::dynamic_pointer_cast<TIBF_UserExtension>(startup.AnchorObject()));
}

void EnterServiceMode(const TClearedAccount& account)
{
    // The loader reads the catalogue folder on its worker: it ends before that folder is emptied.
    StopSearchIndexLoad();
    FOApplication().SetCurrentFile(nullptr);
    ClearDevice(account);
}
