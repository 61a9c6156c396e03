#include "cloud/WorkOwners.h"

#include "app/CaseHelpers.h"
#include "cloud/PendingActivities.h"
#include "model/Entities.h"

QString OwnerOf(const TIBF_File& file)
{
    const auto state = GetFileState(file);
    return state ? state->OwnerUserID().GetValueOrDefault() : QString();
}

void SettleUnownedWork(TFOSettings& settings)
{
    TFOSyncState& syncState = *settings.SyncState();
    if (syncState.AreOwnersSettled().GetValueOrDefault())
        return;
    // Kept before they knew their user, they were the user's whom the store names now: no sign-in
    // has run since.
    if (const QString user = settings.UserID().GetValueOrDefault(); !user.isEmpty()) {
        ClaimUnownedActivities(syncState, user);
        for (const auto& state : settings.FileStates().ToVector())
            if (state->OwnerUserID().GetValueOrDefault().isEmpty())
                state->SetOwnerUserID(NString(user));
    }
    syncState.SetAreOwnersSettled(NBool(true));
}
