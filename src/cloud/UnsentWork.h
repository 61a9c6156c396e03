// The work on the device that the service has not got yet, and whose it is: what a wipe of the
// device would lose, and what keeps another user's sign-in from taking the device over.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TFOFileState;
class TFOSettings;
class TIBF_File;
class TIBF_UserExtension;

// The file holds work the service has not received (changed, marked done or made here): its local
// copy must not be replaced by a downloaded version, nor leave the device. A file without a state
// holds none.
bool HasUnsentWork(const TFOFileState* state);
bool HasUnsentWork(const TIBF_File& file);

// Files modified, marked done or created here, the photos those files refer to that are on the
// device and that the service did not send, the activity records the service is still owed
// (whoever's they are), and an External User ID changed here and not yet sent.
struct TUnsentWork {
    // Whose work the device holds, as the user knows them: "Dana Field (fieldtech)".
    QString user;
    QStringList files;  // each file as the synchronisation's completion names it: client, type, number
    int photos = 0;
    QStringList records;  // the file of each record owed, named as files are
    // The External User ID changed on this device; empty when no change waits.
    QString externalUserID;
    bool IsEmpty() const { return files.isEmpty() && photos == 0 && records.isEmpty() && externalUserID.isEmpty(); }
    // One line per piece of work, each starting "- ".
    QStringList Lines() const;
    // The question that lists the work and asks whether the wipe may go on.
    QString Question() const;
};

// The work the settings row and the anchor's files hold (the anchor may be null).
TUnsentWork FindUnsentWork(const TFOSettings& settings, const std::shared_ptr<TIBF_UserExtension>& anchor);
// The user the settings row was signed in for, as the user knows them: full name and user name.
QString StoreUserName(const TFOSettings& settings);
