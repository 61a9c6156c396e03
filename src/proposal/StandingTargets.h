// What of a file still stands, and where the targets of a recommendation stand: an area that is not
// deleted, an item that is not deleted and counts for the stage, and, for the replacement of an
// existing item (or what accompanies one), that item standing in its area. What stands nowhere
// counts nowhere, in every list, result and total of recommendations.
#pragma once

#include "model/Enumerations.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
struct AreaTarget;
struct Measure;
struct TransformationV1;

namespace measuresengine {

class TStandingTargets {
public:
    // The file's areas and items as they are now, items as counted for the stage.
    TStandingTargets(const TIBF_File* file, int stageID);

    // Whether the area stands: it is not deleted.
    static bool Stands(const TIBF_Area& area);
    // Whether the item stands for itself (its area aside): not deleted, and counted for the stage.
    bool Stands(const TIBF_AreaItem& item) const;

    // A standing item with the area it stands in.
    struct Site {
        std::shared_ptr<TIBF_Area> area;
        std::shared_ptr<TIBF_AreaItem> item;
    };
    // The standing areas in the file's order.
    const std::vector<std::shared_ptr<TIBF_Area>>& StandingAreas() const { return standingAreas; }
    // The standing items of the standing areas, area by area in the file's order.
    const std::vector<Site>& StandingItems() const { return standingItems; }

    // The first standing area with that compare id; null when none stands.
    const TIBF_Area* Area(const QString& areaID) const;

    // The area the target stands in; null when the area is missing or deleted, or the item the
    // transformation replaces is not in it.
    const TIBF_Area* AreaOf(const Measure& measure, const TransformationV1& transformation,
                            const AreaTarget& target) const;
    // Whether the transformation stands anywhere: one of its targets does.
    bool Stands(const Measure& measure, const TransformationV1& transformation) const;

private:
    // The hash of the existing item the transformation depends on; empty when it depends on none.
    static QString ReplacedHash(const Measure& measure, const TransformationV1& transformation);

    TEnumFileType fileType{};
    int stageID = 0;
    QHash<QString, std::shared_ptr<TIBF_Area>> areasById;  // the first area of each id that is not deleted
    QSet<QString> itemsInAreas;                            // area id + item hash of each counted item
    std::vector<std::shared_ptr<TIBF_Area>> standingAreas;
    std::vector<Site> standingItems;
};

}
