/*
 * Describes two entity classes to the type system and settles which class mapping a building's
 * data uses. Each StaticClassInfo() builds its description on the first call and returns the same
 * object from then on; the member pointers in it tie a stored name to the field and setter that
 * the header's macros declare. A building record is matched to a mapping through
 * GetClassIdentifier() and passes its expression texts on through GetSExpressions(). To-do entries
 * hang on their file through Backlink.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

const rtti::ClassInfo& TIBF_BuildingInfo::StaticClassInfo()
{
    using C = TIBF_BuildingInfo;
    using attr::Caption, attr::Group, attr::Detail, attr::List;
    // Declared before the description because that initializer reads it. The same text names the
    // group of the properties and the class's group order, so the two cannot drift apart.
    static const QString general = u"General"_s;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_BuildingInfo"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({Caption(u"Building Info"_s), attr::Make<DisplayGroupOrderAttribute>(general)})
        .Id(&C::FID, u"IBF_BuildingInfo_ID"_s)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
            .Attributes({Caption(u"Class Identifier"_s), Detail(false), List(false)})
        .Property(u"BuildingType"_s, &C::FBuildingType, &C::SetBuildingType)
            .Attributes({Caption(u"Building Type"_s), Group(general), Detail(true), List(true),
                         attr::Make<ValueListAttribute>(u"IBF_VL_BuildingType"_s, true)})
        .Property(u"FacilityLabel"_s, &C::FFacilityLabel, &C::SetFacilityLabel)
            .Attributes({Caption(u"Facility Label"_s), Group(general), Detail(true), List(true)})
        .Property(u"TotalArea"_s, &C::FTotalArea, &C::SetTotalArea)
            .Attributes({Caption(u"Total Area"_s), Group(general), Detail(true), List(true)})
        .Property(u"YearBuilt"_s, &C::FYearBuilt, &C::SetYearBuilt)
            .Attributes({Caption(u"Year Built"_s), Group(general), Detail(true), List(true)})
        .Property(u"BuildingStatus"_s, &C::FBuildingStatus, &C::SetBuildingStatus)
            .Attributes({Caption(u"Building Status"_s), Group(general), Detail(true), List(true),
                         attr::Make<ValueListAttribute>(u"IBF_VL_BuildingStatus"_s, true)})
        .Property(u"ProposedPowerDensity"_s, &C::FProposedPowerDensity, &C::SetProposedPowerDensity)
            .Attributes({Caption(u"Proposed Power Density"_s)})
        .Family(u"SExpressions"_s, &C::FSExpressions, &C::SetSExpressions)
        .Property(u"SUnlimited_1"_s, &C::FSUnlimited_1, &C::SetSUnlimited_1)
        .Property(u"S8000_1"_s, &C::FS8000_1, &C::SetS8000_1)
        .Family(u"S100_"_s, &C::FS100_, &C::SetS100_)
        .Family(u"F"_s, &C::FF, &C::SetF)
        .Family(u"I"_s, &C::FI, &C::SetI)
        .Family(u"B"_s, &C::FB, &C::SetB)
        .Build());
    return info;
}

QString TIBF_BuildingInfo::GetClassIdentifier() const
{
    // GetValueOrDefault() turns a missing value into an empty text, so one test covers both cases
    // and Value() is read only when there is something to read.
    return FClassIdentifier.GetValueOrDefault().isEmpty() ? DefaultMapping : FClassIdentifier.Value();
}

QStringList TIBF_BuildingInfo::GetSExpressions() const
{
    // The result closes up gaps: with texts in the first and third of the five slots it has two
    // entries, and the third slot's text is at index 1.
    return NonEmptyExpressionBlocks(FSExpressions);
}

const rtti::ClassInfo& TIBF_ToDo::StaticClassInfo()
{
    using C = TIBF_ToDo;
    using attr::Caption, attr::Detail, attr::List;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_ToDo"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({Caption(u"To Do"_s)})
        .Id(&C::FID, u"IBF_ToDo_ID"_s)
        .Property(u"Task"_s, &C::FTask, &C::SetTask).Attributes({Caption(u"Task"_s), Detail(true), List(true)})
        .Property(u"Completed"_s, &C::FCompleted, &C::SetCompleted).Attributes({Caption(u"Completed"_s), Detail(true), List(true)})
        .Reference(u"Backlink"_s, &C::FBacklink, &C::SetBacklink).Join(u"IBF_ToDo_Backlink_ID"_s)
            .Attributes({Caption(u"Backlink"_s)})
        .Build());
    return info;
}
