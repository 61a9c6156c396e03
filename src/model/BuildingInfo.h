// The building data of a case file (named fields, generic value slots, expression blocks) and
// the entries of a file's to-do list.
#pragma once

#include "model/BOBaseObject.h"

class TIBF_File;

class TIBF_BuildingInfo : public TBOBaseObject {
    QIRA_CLASS(TIBF_BuildingInfo)
    QIRA_ID
    QIRA_PROPERTY(NString, ClassIdentifier)
    QIRA_PROPERTY(QString, BuildingType)
    QIRA_PROPERTY(QString, FacilityLabel)
    QIRA_PROPERTY(NDouble, TotalArea)
    QIRA_PROPERTY(NInt, YearBuilt)
    QIRA_PROPERTY(QString, BuildingStatus)
    QIRA_PROPERTY(QString, ProposedPowerDensity)
    QIRA_FAMILY(NString, SExpressions, 5, Assign)
    QIRA_PROPERTY(NString, SUnlimited_1)
    QIRA_PROPERTY(NString, S8000_1)
    QIRA_FAMILY(NString, S100_, 50, Assign)
    QIRA_FAMILY(NDouble, F, 70, Assign)
    QIRA_FAMILY(NInt, I, 20, Assign)
    QIRA_FAMILY(NBool, B, 50, Assign)
public:
    // The built-in mapping of building information that names no class of its own.
    static inline const QString DefaultMapping = QStringLiteral("DefaultBuildingInfoMapping");
    // ClassIdentifier when it holds a non-empty text, else DefaultMapping.
    QString GetClassIdentifier() const override;
    QStringList GetSExpressions() const override;
};

class TIBF_ToDo : public TBOBaseObject {
    QIRA_CLASS(TIBF_ToDo)
    QIRA_ID
    QIRA_PROPERTY(QString, Task)
    QIRA_PROPERTY(bool, Completed)
    QIRA_REFERENCE(TIBF_File, Backlink)
};
