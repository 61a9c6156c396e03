/*
 * Fills the global class registry with the descriptions of the model's entities and then closes
 * it. The descriptions live in the entity classes and are built when first requested; this code
 * only gathers them and fixes the order in which they are added. Later calls return without
 * touching the registry.
 */
#include "model/Entities.h"

#include "platform/rtti/Registry.h"

#include <mutex>

void RegisterModelClasses()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until it has finished, so no caller
    // returns before the registry is filled and frozen. If the body throws, the flag stays unset
    // and the next call runs it again.
    std::call_once(once, [] {
        // A new entity class has to be listed here to be registered. The initialiser runs every
        // StaticClassInfo before the first Add, and the pointers outlive this array because they
        // refer to static objects.
        const rtti::ClassInfo* const classes[] = {
            &TFOSettings::StaticClassInfo(),
            &TFOSyncState::StaticClassInfo(),
            &TFOUserData::StaticClassInfo(),
            &TFOFileState::StaticClassInfo(),
            &TIBF_File::StaticClassInfo(),
            &TIBF_Area::StaticClassInfo(),
            &TIBF_ControlAreaItem::StaticClassInfo(),
            &TIBF_Building::StaticClassInfo(),
            &TIBF_Project::StaticClassInfo(),
            &TIBF_Utility::StaticClassInfo(),
            &TIBF_TieredCost::StaticClassInfo(),
            &TIBF_OperatingSchedule::StaticClassInfo(),
            &TIBF_Program::StaticClassInfo(),
            &TIQF_UserExtension::StaticClassInfo(),
            &TIBF_UserExtension::StaticClassInfo(),
            &TIBF_UserRequest::StaticClassInfo(),
            &TIBF_TimeRecord::StaticClassInfo(),
            &TIBF_LibrarySyncUserState::StaticClassInfo(),
            &TIBF_LibrarySyncClassState::StaticClassInfo(),
            &TIBF_UserLinkAssignedToUsers::StaticClassInfo(),
            &TIBF_UserLinkVisibleToUsers::StaticClassInfo(),
            &TIBF_OrganizationStateStore::StaticClassInfo(),
            &TIQF_OrganizationExtension::StaticClassInfo(),
            &TIBF_OrganizationExtensionForBuildings::StaticClassInfo(),
            &TIQF_Organization::StaticClassInfo(),
            &TIQF_OrganizationInformationItem::StaticClassInfo(),
            &TIQF_ErrorLogEntry::StaticClassInfo(),
            &TIBF_AreaItemClassMappingModule::StaticClassInfo(),
            &TIBF_AreaItemClassMapping::StaticClassInfo(),
            &TIBF_MappingProperty::StaticClassInfo(),
            &TIBF_ValueListMapping::StaticClassInfo(),
            &TIBF_ValueList::StaticClassInfo(),
            &TIBF_AreaItem::StaticClassInfo(),
            &TIBF_ClientInfo::StaticClassInfo(),
            &TIBF_BuildingInfo::StaticClassInfo(),
            &TIBF_ToDo::StaticClassInfo(),
            &TFORecentlyUsedAreaItem::StaticClassInfo(),
        };
        rtti::Registry& registry = rtti::Registry::Global();
        for (const rtti::ClassInfo* info : classes)
            registry.Add(*info);
        // Must stay after the loop, since the registry is meant to take no more classes once
        // frozen.
        registry.Freeze();
    });
}
