// The "Material List for ..." dialog of an installation or callback file: the additional materials
// of the file's last stage, each with a tick the installer sets (kept on the device) and a lost
// quantity with its reason (kept in the file's stage history). A material is known by its name:
// rows of one name share their tick and their lost entry. Done stores what changed and marks the
// file modified; a read-only file is shown without taking changes, a tap on a tick or a lost entry
// saying why. There is no Cancel.
#pragma once

#include "model/json/StageModels.h"
#include "screens/common/SubControllerBase.h"
#include "screens/notes/OpenDialog.h"

#include <memory>
#include <vector>

class QCheckBox;
class QTableWidget;
class TIBF_File;

struct TSubControllerMaterialListDTO {
    std::shared_ptr<TIBF_File> currentFile;
};

class TSubControllerMaterialList final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerMaterialListDTO;
    explicit TSubControllerMaterialList(QObject* owner);
    ~TSubControllerMaterialList() override;

    enum Column { scCheck, scQty, scUnit, scName, scLoc, scSKU, scLocation, scLostQty, scLostReason, ColumnCount };

    DTO dto;
    QTableWidget* sgItems = nullptr;
    QCheckBox* CheckBoxAt(int row) const;

protected:
    void FillView() override;
    // Checks every Lost Qty, then stores the ticks and the lost materials when they changed.
    bool Accept() override;

private:
    void AddRow(const JSONModel_AdditionalMaterial& material, bool ticked, const JSONModel_LostMaterial* lost);
    // A row's tick or lost entry changed: the other rows of that material show the same.
    void MirrorRow(int row, int column);

    std::unique_ptr<JSONModel_FileHistoryItems> fileHistoryItems;
    JSONModel_FileHistoryItem* historyItem = nullptr;
    QString checkStatesText;  // the ticks as stored when the dialog opened
    QString lostMaterialsText;
    std::vector<bool> openedTicks;  // by row
    bool readOnly = false;
    bool mirroring = false;
};
