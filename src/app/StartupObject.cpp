/*
 * Chooses the first screen and keeps the settings row and the anchor in memory. StartWorkingAction
 * runs Decide and turns an exception into the Welcome screen. Decide loads the settings row first,
 * since the later steps read it; without one it creates a row from the config file, otherwise it
 * finishes a begun device clear, recovers a lost password and then picks Home or Welcome. A
 * password from the config file is stored and flushed before SettlePasswordInConfigFile may remove
 * it from the file.
 */
#include "app/StartupObject.h"

#include "app/IniFile.h"
#include "app/MessageService.h"
#include "app/ObjectLoader.h"
#include "app/PostedPages.h"
#include "app/PresentationController.h"
#include "app/ServiceAddress.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/ReflectionHelper.h"
#include "platform/core/Trace.h"
#include "platform/db/ObjectManager.h"

#include <QCoreApplication>
#include <stdexcept>
#include <QDir>
#include <QFileInfo>

// Used in two places: as the PortalURL of a new row, and as the address that a config file without
// a url stands for when its password is matched to the stored row.
const QString TStartupObject::kDefaultServiceAddress = QStringLiteral("https://portal.qira.example");

TStartupObject::TStartupObject(TStartupEnvironment environment, TPresentationController& navigation)
    : environment(std::move(environment)), navigation(navigation)
{
}

void TStartupObject::StartWorkingAction()
{
    QString failure;
    try {
        Decide();
        return;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // Never leave the user without a screen: Welcome lets them sign in and synchronise again.
    trace::Write(QStringLiteral("Start-up failed: ") + failure);
    // Decide may have failed after it presented Welcome itself; the test keeps the screen from
    // being presented twice. The message follows in either case.
    if (navigation.CurrentView() != TViewEnum::Welcome)
        navigation.PresentView(TViewEnum::Welcome);
    MessageService().ShowMessage(QStringLiteral("QIRA could not finish starting: ") + failure);
}

void TStartupObject::Decide()
{
    if (!LoadSettings()) {
        CreateFirstRunSettings();
        return;
    }
    // A clear the program did not finish is finished before anything of the store is read: its
    // settings say already that nothing is downloaded.
    if (settings->SyncState()->IsDeviceClearBegun().GetValueOrDefault() && environment.finishDeviceClear) {
        environment.finishDeviceClear();
        // LoadSettings searches the store only while no row is cached, so the row read before the
        // clear has to be dropped first.
        settings.reset();
        LoadSettings();
    }
    TakePasswordKeptInConfigFile();
    // The anchor check comes last because it can create and store an anchor, which must wait for
    // an accepted password and a finished first synchronisation. Home is presented after the
    // preparation below, so an exception there leads to Welcome before Home was ever shown.
    if (settings->IsUserAndPasswordCorrect() && settings->SyncState()->IsFirstSyncDone() && CheckAnchorObject()) {
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        if (environment.rehashFiles)
            environment.rehashFiles();
        RemoveAbandonedPostedPages();
        navigation.PresentView(TViewEnum::Home);
        return;
    }
    navigation.PresentView(TViewEnum::Welcome);
}

bool TStartupObject::LoadSettings()
{
    if (!settings)
        settings = environment.objectManager().FindFirst<TFOSettings>();
    if (!settings)
        return false;
    // Parts made here stay in memory until the row is saved; they let Decide call SyncState()
    // without a null test.
    if (!settings->SyncState())
        settings->SetSyncState(TBOBaseObject::Create<TFOSyncState>());
    if (!settings->UserData())
        settings->SetUserData(TBOBaseObject::Create<TFOUserData>());
    return true;
}

void TStartupObject::CreateFirstRunSettings()
{
    if (settings)
        return;
    auto row = TBOBaseObject::Create<TFOSettings>();
    row->SetIsPicklistLibraryDownloadCompleted(false);
    row->SetIsLODownloadCompleted(false);
    row->SetIsAnchorDownloadCompleted(false);
    row->SetUpdateLibraryRequested(false);
    row->SetCurrentPicklistLibraryClass(QString());
    row->SetIsUserAndPasswordCorrect(false);
    row->SetSyncState(TBOBaseObject::Create<TFOSyncState>());
    row->SetUserData(TBOBaseObject::Create<TFOUserData>());
    row->SetPortalURL(kDefaultServiceAddress);
    // True makes an ignored file show its reason to the user; the row is then saved with the
    // default address and no user name.
    const auto config = ReadConfigFile(true);
    if (config) {
        // A file without an address keeps the default one rather than leaving none.
        if (!config->url.isEmpty()) {
            row->SetDefaultURL(config->url);
            row->SetPortalURL(config->url);
        }
        row->SetUsername(config->name);
        row->SetPassword(config->pwd);
        row->SetCompany(config->company);
    }
    db::ObjectManager& objects = environment.objectManager();
    objects.SaveOrUpdate(row);
    objects.Flush();
    // Cached only after the flush, so an exception while saving leaves no unsaved row behind as
    // the settings.
    settings = row;
    if (config && !config->pwd.isEmpty())
        SettlePasswordInConfigFile(true);
    navigation.PresentView(TViewEnum::Welcome);
}

void TStartupObject::TakePasswordKeptInConfigFile()
{
    if (!settings->Password().isEmpty())
        return;
    // Read quietly, since this runs at later starts too: an ignored file is traced but shows no
    // message. A file without a url matches a row whose PortalURL is the default address, and
    // stops matching once the row holds another one.
    const auto config = ReadConfigFile(false);
    // The password was given for one user at one address (the default one when the file names
    // none): never sent for another.
    if (!config || config->pwd.isEmpty() || config->name != settings->Username()
        || (config->url.isEmpty() ? kDefaultServiceAddress : config->url) != settings->PortalURL())
        return;
    settings->SetPassword(config->pwd);
    db::ObjectManager& objects = environment.objectManager();
    objects.SaveOrUpdate(settings);
    objects.Flush();
    SettlePasswordInConfigFile(false);
}

// Later starts pass false, so the notice about a password left in the file comes at the first run
// only. An unset secretsKeptBeyondTheRun counts as no keyring.
void TStartupObject::SettlePasswordInConfigFile(bool tellWhenKept) const
{
    // Once a keyring keeps the password the file keeps its other values for a store rebuilt
    // later, but not the password in clear text. Without one the file is where the password
    // lasts: taken out, it would be known nowhere at the next start.
    if (environment.secretsKeptBeyondTheRun && environment.secretsKeptBeyondTheRun()) {
        RemovePasswordFromConfigFile();
        return;
    }
    trace::Write(QStringLiteral("Password left in the config file: no keyring keeps it"));
    if (tellWhenKept)
        MessageService().ShowMessage(QStringLiteral("No keyring is available on this device to keep the password, so it stays in "
                                                    "the configuration file %1 and is read from there at each start.")
                                         .arg(QDir::toNativeSeparators(ConfigFilePath())));
}

QString TStartupObject::ConfigFilePath() const
{
    return QDir(environment.documentsFolder()).filePath(QStringLiteral("config.xml"));
}

void TStartupObject::RemovePasswordFromConfigFile() const
{
    const QString path = ConfigFilePath();
    QString reason;
    if (TIniFile::RemoveKey(path, QStringLiteral("user"), QStringLiteral("pwd"), reason)) {
        trace::Write(QStringLiteral("Password removed from the config file"));
        return;
    }
    trace::Write(QStringLiteral("Password not removed from the config file: ") + reason);
    MessageService().ShowMessage(QStringLiteral("The password could not be removed from the configuration file %1: %2. "
                                                "Remove its \"pwd\" line, or the file, yourself.")
                                     .arg(QDir::toNativeSeparators(path), reason));
}

// Only reads: storing and removing values is left to the callers. One unacceptable url discards
// the whole file, so its name and password are not used with the default address instead.
std::optional<TFirstRunConfig> TStartupObject::ReadConfigFile(bool tellWhenIgnored) const
{
    const QDir folder(environment.documentsFolder());
    const QString path = ConfigFilePath();
    trace::Write(QStringLiteral("Appname: ") + QCoreApplication::applicationName());
    trace::Write(QStringLiteral("Config file: ") + path);
    for (const QString& name : folder.entryList(QDir::Files))
        trace::Write(QStringLiteral("files: ") + name);
    // A missing file gives no message, whatever tellWhenIgnored says; only a file that exists can
    // be reported as ignored.
    if (!QFileInfo::exists(path)) {
        trace::Write(QStringLiteral("Config file does not exist!"));
        return std::nullopt;
    }
    auto ignored = [&path, tellWhenIgnored](const QString& reason) -> std::optional<TFirstRunConfig> {
        trace::Write(QStringLiteral("Config file ignored: ") + reason);
        if (tellWhenIgnored)
            MessageService().ShowMessage(QStringLiteral("The configuration file %1 was ignored: %2. QIRA uses its default service "
                                                    "address; enter your sign-in details on the Welcome screen.")
                                         .arg(QDir::toNativeSeparators(path), reason));
        return std::nullopt;
    };
    QString reason;
    const auto ini = TIniFile::Load(path, reason);
    if (!ini)
        return ignored(reason);
    const QString section = QStringLiteral("user");
    TFirstRunConfig config{ini->ReadString(section, QStringLiteral("url"), QString()),
                           ini->ReadString(section, QStringLiteral("name"), QString()),
                           ini->ReadString(section, QStringLiteral("pwd"), QString()),
                           ini->ReadString(section, QStringLiteral("company"), QString())};
    trace::Write(QStringLiteral("url: ") + config.url);
    trace::Write(QStringLiteral("user: ") + config.name);
    // One value is enough: a file with just a company is accepted, and its other fields stay
    // empty.
    if (config.url.isEmpty() && config.name.isEmpty() && config.pwd.isEmpty() && config.company.isEmpty())
        return ignored(QStringLiteral("it gives none of the values \"url\", \"name\", \"pwd\" and \"company\" in a "
                                      "section \"[user]\""));
    // The password goes to this address at the first synchronisation: never in clear to another host.
    if (!config.url.isEmpty())
        if (const QString problem = ServiceAddressProblem(config.url); !problem.isEmpty())
            return ignored(problem);
    return config;
}

bool TStartupObject::CheckAnchorObject()
{
    db::ObjectManager& objects = environment.objectManager();
    const rtti::ClassInfo* anchorClass = TReflectionHelper::FindAnchorEntityClass();
    rtti::ObjectPtr anchor = anchorClass ? objects.FindFirst(*anchorClass) : nullptr;
    if (!anchor) {
        anchor = TBOBaseObject::Create<TIBF_UserExtension>();
        objects.Save(anchor);
        objects.Flush();
    }
    anchorObject = anchor;
    // The loader is needed for its constructor alone, which takes the anchor; no other call is
    // made on it.
    const TObjectLoader loader(anchorObject);
    return true;
}

// Gives a null row when the store has none and, unlike LoadSettings, adds no missing sync state or
// user data; CompleteSettings does that.
void TStartupObject::ReloadSettings()
{
    settings = environment.objectManager().FindFirst<TFOSettings>();
}

// Works on the cached row without reading the store: after ClearForAccountChange it throws until a
// row has been loaded again.
std::shared_ptr<TFOSettings> TStartupObject::CompleteSettings()
{
    if (!settings)
        throw std::runtime_error("The settings row is missing from the local store");
    if (!settings->SyncState())
        settings->SetSyncState(TBOBaseObject::Create<TFOSyncState>());
    if (!settings->UserData())
        settings->SetUserData(TBOBaseObject::Create<TFOUserData>());
    return settings;
}

// Settings() and AnchorObject() give null after this, while objects that callers still hold stay
// alive.
void TStartupObject::ClearForAccountChange()
{
    settings.reset();
    anchorObject.reset();
}
