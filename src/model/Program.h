// An energy-efficiency program as the cloud service defines it; most content is JSON text.
#pragma once

#include "model/BOBaseObject.h"

class TIQF_Organization;

class TIBF_Program : public TBOBaseObject {
    QIRA_CLASS(TIBF_Program)
    QIRA_ID
    QIRA_PROPERTY(QString, ModulePermissions)
    QIRA_PROPERTY(QString, ValueListValues)
    QIRA_REFERENCE(TIQF_Organization, Owner)
    QIRA_PROPERTY(NBool, IsMultiFamily)
    QIRA_PROPERTY(NString, MeasureLibrary)
    QIRA_PROPERTY(QString, Title)
    QIRA_PROPERTY(QString, ValueListOverrideManualEntries)
    QIRA_PROPERTY(QString, Description)
    QIRA_PROPERTY(NString, FundingSources)
    QIRA_PROPERTY(NString, Reports)
    QIRA_PROPERTY(QString, ClassIdentifiers)
    QIRA_PROPERTY(NString, SignableDocuments)
    QIRA_PROPERTY(NBool, UseFundingSourceFilteringForExistingItems)
    QIRA_PROPERTY(NBool, UsesRecommendations)
    QIRA_PROPERTY(NString, ClientInfoClassIDForNewFiles)
    QIRA_PROPERTY(NString, BuildingInfoClassIDForNewFiles)
    QIRA_PROPERTY(NString, FilterColumn)
    QIRA_PROPERTY(NDouble, TaxInstallation)
    QIRA_PROPERTY(NDouble, TaxMaterial)
    QIRA_PROPERTY(NString, TaxInstallationExpression)
    QIRA_PROPERTY(NString, TaxMaterialExpression)
    QIRA_PROPERTY(NString, BuildingInfoFlags)
    QIRA_PROPERTY(NString, ProgramLookupTables)
    QIRA_PROPERTY(NBool, IsHideOperatingScheduleFunctionality)
    QIRA_PROPERTY(NString, Logos)
    // Expression blocks copied into the client and building information of a file created on the device.
    QIRA_FAMILY(NString, SExpressionsClientInfoForNewFiles, 5, StorePlain)
    QIRA_FAMILY(NString, SExpressionsBuildingInfoForNewFiles, 5, StorePlain)
};
