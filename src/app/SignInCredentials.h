// What the sign-in steps (the first sign-in, the synchronisation) may take from the settings row
// without asking the user, and the check a sign-in makes before it calls the cloud service.
#pragma once

#include <QString>
#include <optional>

class TFOSettings;

struct TSignInCredentials {
    QString username;
    QString password;
};

// The stored user name and password, when they were accepted and the password could be read from
// the credential store at start-up; nothing when the sign-in must ask the user. Without a system
// keyring secrets last for one run only, so after a restart the password is asked again.
std::optional<TSignInCredentials> StoredSignInCredentials(const TFOSettings& settings);

// Why a sign-in with these credentials is not tried (the text the user reads); empty when it may be.
QString SignInRefusal(const QString& username, const QString& password);
