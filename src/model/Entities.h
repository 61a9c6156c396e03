// Every persistent entity of the case file, the settings and the definitions, in one include.
#pragma once

#include "model/AreaItem.h"
#include "model/BOAttributes.h"
#include "model/BuildingFoundation.h"
#include "model/BuildingInfo.h"
#include "model/CaseFile.h"
#include "model/ClientInfo.h"
#include "model/Enumerations.h"
#include "model/MappingEntities.h"
#include "model/Organization.h"
#include "model/Program.h"
#include "model/QIRASettings.h"
#include "model/RecentlyUsedAreaItem.h"
#include "model/Utilities.h"

// Adds every entity class to the global registry once (thread-safe) and freezes the registry.
void RegisterModelClasses();
