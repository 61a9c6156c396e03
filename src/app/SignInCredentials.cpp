/*
 * Checks sign-in credentials, and takes them from the settings row when they were accepted and
 * pass that same check.
 */
#include "app/SignInCredentials.h"

#include "model/Entities.h"

std::optional<TSignInCredentials> StoredSignInCredentials(const TFOSettings& settings)
{
    if (!settings.IsUserAndPasswordCorrect() || !SignInRefusal(settings.Username(), settings.Password()).isEmpty())
        return std::nullopt;
    return TSignInCredentials{settings.Username(), settings.Password()};
}

QString SignInRefusal(const QString& username, const QString& password)
{
    // Only the user name is trimmed: a password of blanks counts as entered.
    if (username.trimmed().isEmpty())
        return QStringLiteral("Enter your user name to sign in.");
    if (password.isEmpty())
        return QStringLiteral("Enter your password to sign in.");
    return {};
}
