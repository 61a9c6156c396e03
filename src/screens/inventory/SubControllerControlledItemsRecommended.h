// Which rows of the file a recommended control controls, and its savings on each: the control's
// area target in the measures holds one control target per controlled row. Done rewrites those
// targets in the engine and stores the engine's measures through the edit door.
#pragma once

#include "screens/inventory/ControlledItemsGrid.h"

#include <memory>

class TIBF_File;
class TMeasuresEngine;
struct AreaTarget;
struct ControlTarget;

struct TSubControllerControlledItemsRecommendedDTO {
    TMeasuresEngine* measureEngine = nullptr;  // the screen's, not owned
    std::shared_ptr<TIBF_File> currentFile;
    QString controlname;
    QString controlMeasureID;
    QString controlTransformationID;
    QString controlAreaID;
    QString controlAreaName;
    QString controlClassIdentifier;
};

class TSubControllerControlledItemsRecommended final : public TSubControllerControlledItemsBase {
    Q_OBJECT
public:
    using DTO = TSubControllerControlledItemsRecommendedDTO;
    explicit TSubControllerControlledItemsRecommended(QObject* owner) : TSubControllerControlledItemsBase(owner) {}

    DTO dto;

    // The first control target with a filter that names this row; null and -1 when none.
    ControlTarget* FindControlTarget(const QString& areaID, const QString& areaItemHash,
                                     const QString& targetTransformationID, int& index) const;

protected:
    void FillView() override;
    bool Accept() override;
    QString RefusedValueMessage(const QString& text) const override;

private:
    // The rows into the control's targets: unticked rows' targets removed, ticked rows' given
    // their savings or made.
    void WriteControlTargets();

    AreaTarget* controlTargetItem = nullptr;
};
