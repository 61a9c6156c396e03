// Where the targets of a recommendation stand: in an area of the file that is not deleted and, for
// the replacement of an existing item (or what accompanies one), where that item still stands in
// the area. What stands nowhere counts nowhere, in every list and total of recommendations.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class TIBF_Area;
class TIBF_File;
struct AreaTarget;
struct Measure;
struct TransformationV1;

namespace measuresengine {

class TStandingTargets {
public:
    // The file's areas and items as they are now, items as counted for the stage.
    TStandingTargets(const TIBF_File* file, int stageID);

    // The area the target stands in; null when the area is missing or deleted, or the item the
    // transformation replaces is not in it.
    const TIBF_Area* AreaOf(const Measure& measure, const TransformationV1& transformation,
                            const AreaTarget& target) const;
    // Whether the transformation stands anywhere: one of its targets does.
    bool Stands(const Measure& measure, const TransformationV1& transformation) const;

private:
    // The hash of the existing item the transformation depends on; empty when it depends on none.
    static QString ReplacedHash(const Measure& measure, const TransformationV1& transformation);

    QHash<QString, std::shared_ptr<TIBF_Area>> areasById;  // the first area of each id that is not deleted
    QSet<QString> itemsInAreas;                            // area id + item hash of each counted item
};

}
