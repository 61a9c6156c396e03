/*
 * Builds the run-time description of TIBF_Program, which ties each member's name to the field that
 * holds it and, for the properties, to its setter. The whole description is one chain of builder
 * calls that ends in Build() and is kept in a static local. The position of a call in the chain
 * matters as well as its arguments, because the expression blocks are listed in stored field
 * order. The class itself declares the members through macros, so the two have to be changed
 * together.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

// The description is built on the first call and the same object is returned from then on; C++
// makes that first initialisation safe when several threads arrive together. Asking for the
// parent's description inside the initialiser makes sure it exists before this one refers to it. A
// property added to the class but not to this chain is absent from the description. Owner is the
// one entry that carries a NoSync field attribute, and that call has to stay directly behind its
// Reference and Join.
const rtti::ClassInfo& TIBF_Program::StaticClassInfo()
{
    using C = TIBF_Program;
    // The two block names stand before the description because its initialiser uses them. Each is
    // passed to five FamilyMember calls, so one variable keeps the spelling the same in all five.
    static const QString clientBlock = u"SExpressionsClientInfoForNewFiles"_s;
    // The five calls of a block pass the same field and setter, so only the number tells its
    // members apart. The chain runs client 5, then building 2, 3, 1, 4, 5, then client 2, 3, 1, 4:
    // each number from 1 to 5 occurs once per block, matching the size of 5 in the class. Sorting
    // the calls by number would look tidier but would change the field order.
    static const QString buildingBlock = u"SExpressionsBuildingInfoForNewFiles"_s;
    // The ten expression blocks follow their stored field order, which mixes the two families.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_Program"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_Program_ID"_s)
        .Property(u"ModulePermissions"_s, &C::FModulePermissions, &C::SetModulePermissions)
        .Property(u"ValueListValues"_s, &C::FValueListValues, &C::SetValueListValues)
        .Reference(u"Owner"_s, &C::FOwner, &C::SetOwner).Join(u"IBF_Program_Owner_ID"_s).FieldAttributes({attr::NoSync()})
        .Property(u"IsMultiFamily"_s, &C::FIsMultiFamily, &C::SetIsMultiFamily)
        .Property(u"MeasureLibrary"_s, &C::FMeasureLibrary, &C::SetMeasureLibrary)
        .Property(u"Title"_s, &C::FTitle, &C::SetTitle)
        .Property(u"ValueListOverrideManualEntries"_s, &C::FValueListOverrideManualEntries, &C::SetValueListOverrideManualEntries)
        .Property(u"Description"_s, &C::FDescription, &C::SetDescription)
        .Property(u"FundingSources"_s, &C::FFundingSources, &C::SetFundingSources)
        .Property(u"Reports"_s, &C::FReports, &C::SetReports)
        .Property(u"ClassIdentifiers"_s, &C::FClassIdentifiers, &C::SetClassIdentifiers)
        .Property(u"SignableDocuments"_s, &C::FSignableDocuments, &C::SetSignableDocuments)
        .Property(u"UseFundingSourceFilteringForExistingItems"_s, &C::FUseFundingSourceFilteringForExistingItems,
                  &C::SetUseFundingSourceFilteringForExistingItems)
        .Property(u"UsesRecommendations"_s, &C::FUsesRecommendations, &C::SetUsesRecommendations)
        .Property(u"ClientInfoClassIDForNewFiles"_s, &C::FClientInfoClassIDForNewFiles, &C::SetClientInfoClassIDForNewFiles)
        .Property(u"BuildingInfoClassIDForNewFiles"_s, &C::FBuildingInfoClassIDForNewFiles, &C::SetBuildingInfoClassIDForNewFiles)
        .Property(u"FilterColumn"_s, &C::FFilterColumn, &C::SetFilterColumn)
        .Property(u"TaxInstallation"_s, &C::FTaxInstallation, &C::SetTaxInstallation)
        .Property(u"TaxMaterial"_s, &C::FTaxMaterial, &C::SetTaxMaterial)
        .Property(u"TaxInstallationExpression"_s, &C::FTaxInstallationExpression, &C::SetTaxInstallationExpression)
        .Property(u"TaxMaterialExpression"_s, &C::FTaxMaterialExpression, &C::SetTaxMaterialExpression)
        .Property(u"BuildingInfoFlags"_s, &C::FBuildingInfoFlags, &C::SetBuildingInfoFlags)
        .Property(u"ProgramLookupTables"_s, &C::FProgramLookupTables, &C::SetProgramLookupTables)
        .Property(u"IsHideOperatingScheduleFunctionality"_s, &C::FIsHideOperatingScheduleFunctionality,
                  &C::SetIsHideOperatingScheduleFunctionality)
        .Property(u"Logos"_s, &C::FLogos, &C::SetLogos)
        .FamilyMember(clientBlock, 5, &C::FSExpressionsClientInfoForNewFiles, &C::SetSExpressionsClientInfoForNewFiles)
        .FamilyMember(buildingBlock, 2, &C::FSExpressionsBuildingInfoForNewFiles, &C::SetSExpressionsBuildingInfoForNewFiles)
        .FamilyMember(buildingBlock, 3, &C::FSExpressionsBuildingInfoForNewFiles, &C::SetSExpressionsBuildingInfoForNewFiles)
        .FamilyMember(buildingBlock, 1, &C::FSExpressionsBuildingInfoForNewFiles, &C::SetSExpressionsBuildingInfoForNewFiles)
        .FamilyMember(buildingBlock, 4, &C::FSExpressionsBuildingInfoForNewFiles, &C::SetSExpressionsBuildingInfoForNewFiles)
        .FamilyMember(buildingBlock, 5, &C::FSExpressionsBuildingInfoForNewFiles, &C::SetSExpressionsBuildingInfoForNewFiles)
        .FamilyMember(clientBlock, 2, &C::FSExpressionsClientInfoForNewFiles, &C::SetSExpressionsClientInfoForNewFiles)
        .FamilyMember(clientBlock, 3, &C::FSExpressionsClientInfoForNewFiles, &C::SetSExpressionsClientInfoForNewFiles)
        .FamilyMember(clientBlock, 1, &C::FSExpressionsClientInfoForNewFiles, &C::SetSExpressionsClientInfoForNewFiles)
        .FamilyMember(clientBlock, 4, &C::FSExpressionsClientInfoForNewFiles, &C::SetSExpressionsClientInfoForNewFiles)
        .Build());
    // The reference stays valid after the return because the object is static, so callers may keep
    // it and compare classes by address.
    return info;
}
