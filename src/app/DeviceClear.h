// Clearing the device for another account so that a kill at any moment leaves either the device as
// it was or a clear that the next start finishes: one write of the settings row comes first.
#pragma once

#include <QString>
#include <functional>

class TFOSettings;

// The account the device is cleared for; `accepted`: the service has just accepted these
// credentials, so the first synchronisation may sign in with them at once.
struct TClearedAccount {
    QString url;
    QString user;
    QString password;
    bool accepted = false;
};

// The whole clear: BeginDeviceClear, then FinishDeviceClear.
void ClearDevice(const TClearedAccount& account);
// One write of the settings row: the new address and credentials, nothing left of the previous user
// (identity, log, external credentials, records owed), every download flag and "first synchronisation
// done" reset, and the clear marked as begun. From here on the device never claims data it lacks.
void BeginDeviceClear(const TClearedAccount& account);
// Removes every secret the keychain holds for the settings row and keeps only `password`, the
// password of the account the device is cleared for when this run knows it (empty at a start,
// which cannot tell whose password the keychain holds: the user types it again); empties the
// photos and catalogue folders of files (a file that cannot be deleted stays), removes the store's
// case data and definitions, then takes the mark away. Runs again safely.
void FinishDeviceClear(const QString& password = QString());
// A clear was begun and not finished (the program was killed during it).
bool IsDeviceClearBegun(const TFOSettings& settings);

// For tests: called after each class of the store is removed, so a test can stop the clear there as
// a kill would.
void SetDeviceClearStepHook(std::function<void()> hook);
