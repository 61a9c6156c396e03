// How long each installer worked on one item in the file's current stage: one grid row per
// installer with hours and minutes, kept as time records in the item's stage history. Only Done
// closes it; it checks every cell and stores the records itself.
#pragma once

#include "model/json/StageModels.h"
#include "model/json/UInstallationJSONClasses.h"
#include "screens/common/SubControllerBase.h"

#include <memory>

class QTableWidget;
class TIBF_AreaItem;
class TIBF_File;

struct TSubControllerInstallerTimesDTO {
    std::shared_ptr<TIBF_File> currentFile;
    std::shared_ptr<TIBF_AreaItem> currentAreaItem;
};

class TSubControllerInstallerTimes final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerInstallerTimesDTO;
    explicit TSubControllerInstallerTimes(QObject* owner);
    ~TSubControllerInstallerTimes() override;

    DTO dto;
    QTableWidget* sgItems = nullptr;

    // The name a grid row shows for a user id.
    QString InstallerDisplayName(const QString& userID) const;

protected:
    void FillView() override;
    bool Accept() override;

private:
    void EnsureRecord(const QString& userID);

    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem* configItem = nullptr;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> aiHistory;
    JSONModel_AreaItemHistoryStage* aiStage = nullptr;
    JSONModel_InstallerIDs emptyInstallers;
    const JSONModel_InstallerIDs* installerIDs = &emptyInstallers;
    bool IsCallbackFileNoTransformations = false;
    bool IsTransformationFile = false;
};
