// What the stage models need to know of the running application (who is signed in, which file is
// current); the application installs it at start-up, since the models cannot reach it themselves.
#pragma once

#include "model/Enumerations.h"

#include <QString>
#include <functional>
#include <optional>

struct StageUser {
    QString userID;
    QString fullName;
};

struct StageEnvironment {
    // The application object's signed-in user; empty texts when nobody is signed in.
    std::function<StageUser()> signedInUser;
    // The settings row's UserID; empty when it is not set.
    std::function<QString()> settingsUserID;
    // The type of the application's current file; none without one.
    std::function<std::optional<TEnumFileType>()> currentFileType;
};

// Replaces the installed environment; an empty member stands for "not known".
void InstallStageEnvironment(StageEnvironment environment);
const StageEnvironment& InstalledStageEnvironment();

// The signed-in user as the environment reports it; empty texts when nothing is installed.
StageUser SignedInStageUser();
