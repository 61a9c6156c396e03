// The store of a signed-in user for the benchmarks: a settings row saved and read, and the anchor
// that every generated file goes under.
#pragma once

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"

inline std::shared_ptr<TIBF_UserExtension> SignedInAnchor(TFOApplication& application)
{
    auto settings = TBOBaseObject::Create<TFOSettings>();
    settings->SetUserID(QStringLiteral("U-1"));
    LocalDB->ObjectManager().Save(settings);
    LocalDB->ObjectManager().Flush();
    application.StartupObject().ReloadSettings();
    application.StartupObject().CheckAnchorObject();
    return std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
}
