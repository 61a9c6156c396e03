// The start-up decision (Welcome or Home, and what must be loaded first), the two cached roots of
// the store (the settings row and the anchor), and the first-run settings seeded from "config.xml".
#pragma once

#include "platform/rtti/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class ObjectManager;
}
class TFOSettings;
class TPresentationController;

// The first-run configuration: section "user" of "config.xml" in the documents folder.
struct TFirstRunConfig {
    QString url;
    QString name;
    QString pwd;
    QString company;
};

// Where the start-up object finds the store and the documents folder, and what the Home path runs.
struct TStartupEnvironment {
    std::function<db::ObjectManager&()> objectManager;  // the store's current object manager
    std::function<QString()> documentsFolder;
    std::function<void()> rehashFiles;  // stores the settings row and the anchor as well
    // Finishes a clear of the device that a kill interrupted (see DeviceClear.h).
    std::function<void()> finishDeviceClear;
    // Whether the secrets written so far (the password) are kept for the next start: a keyring
    // took them.
    std::function<bool()> secretsKeptBeyondTheRun;
};

class TStartupObject {
public:
    TStartupObject(TStartupEnvironment environment, TPresentationController& navigation);

    // Presents the first screen: Welcome on the first run and until the first synchronisation is
    // done, else Home after loading the anchor graph, the class mappings, rehashing the files and
    // removing the posted pages of signing dialogs a killed program left open.
    // When anything fails on the way the user gets Welcome and a message saying what failed.
    void StartWorkingAction();
    // Finds (or creates and stores) the anchor and loads its whole graph; always true.
    bool CheckAnchorObject();
    // Replaces the cached settings row by the store's first one.
    void ReloadSettings();
    // Forgets the cached settings row and anchor; the store is not touched.
    void ClearForAccountChange();

    const std::shared_ptr<TFOSettings>& Settings() const { return settings; }
    // The cached settings row with its sync state and user data, made when missing; throws when the
    // store has no settings row.
    std::shared_ptr<TFOSettings> CompleteSettings();
    const rtti::ObjectPtr& AnchorObject() const { return anchorObject; }

    // The service address of a first run without "config.xml".
    static const QString kDefaultServiceAddress;

private:
    void Decide();
    bool LoadSettings();
    void CreateFirstRunSettings();
    // Nothing without the file; nothing either (after telling the user it was ignored and why,
    // when `tellWhenIgnored`) when it is no small readable text file, gives no value or names a
    // service address the password must not go to.
    std::optional<TFirstRunConfig> ReadConfigFile(bool tellWhenIgnored) const;
    QString ConfigFilePath() const;
    // A later start whose store lost the password (no keyring kept it) takes it again from
    // "config.xml", when the file gives it for the row's user and service address.
    void TakePasswordKeptInConfigFile();
    // After the password of "config.xml" was stored: its line is taken out once a keyring keeps
    // the password, else it stays, and the user is told why when `tellWhenKept`.
    void SettlePasswordInConfigFile(bool tellWhenKept) const;
    // Takes the "pwd" line out of "config.xml"; tells the user when that fails.
    void RemovePasswordFromConfigFile() const;

    TStartupEnvironment environment;
    TPresentationController& navigation;
    std::shared_ptr<TFOSettings> settings;
    rtti::ObjectPtr anchorObject;
};
