// Whose work a file on the device holds, and the one settling of the files and records kept before
// they knew their user.
#pragma once

#include <QString>

class TFOSettings;
class TIBF_File;

// The service's id of the user the file was downloaded or made for; empty when it is not known (no
// state, or one kept before states knew their user that the settling could give nobody).
QString OwnerOf(const TIBF_File& file);
// Once, before any sign-in of this device changes the user the store names: every file state and
// owed record without a user becomes the store's user's; when the store names nobody they stay
// without one, held on the device and never sent. Later calls change nothing. The caller stores the row.
void SettleUnownedWork(TFOSettings& settings);
