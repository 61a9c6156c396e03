// Which items of the file an existing control item controls, and how many of each: Done hands the
// ticked items and their counts to the edit door, which rewrites the control item's links.
#pragma once

#include "screens/inventory/ControlledItemsGrid.h"

#include <memory>

class TIBF_AreaItem;
class TIBF_File;

struct TSubControllerControlledItemsExistingDTO {
    std::shared_ptr<TIBF_File> currentFile;
    std::shared_ptr<TIBF_AreaItem> currentControlItem;
};

class TSubControllerControlledItemsExisting final : public TSubControllerControlledItemsBase {
    Q_OBJECT
public:
    using DTO = TSubControllerControlledItemsExistingDTO;
    explicit TSubControllerControlledItemsExisting(QObject* owner);
    ~TSubControllerControlledItemsExisting() override;

    DTO dto;

protected:
    void FillView() override;
    bool Accept() override;
    QString RefusedValueMessage(const QString& text) const override;
};

// The classes a control may act on, from its class mapping; empty lets every class through.
QStringList ControllableClasses(const QString& controlClassIdentifier);
