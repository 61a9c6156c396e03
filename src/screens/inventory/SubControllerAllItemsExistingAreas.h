// The areas where one item of the All-Items list occurs, with its count in each; "-> Area" on a row
// closes the dialog with that area's id so the screen can open it. Done returns no area.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <QStringList>
#include <vector>

class TFOListView;

struct TSubControllerAllItemsExistingAreasDTO {
    QString title;
    QString itemHash;  // for the caller
    QStringList areaIDs;
    std::vector<int> areaCounts;  // the item's count in the area of the same index
    QString returnAreaID;         // out: the area chosen with "-> Area", else empty
};

class TSubControllerAllItemsExistingAreas final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerAllItemsExistingAreasDTO;
    explicit TSubControllerAllItemsExistingAreas(QObject* owner);

    DTO dto;
    TFOListView* lvAreas = nullptr;

    // "-> Area" of a row: its area is returned and the dialog closes.
    void ChooseArea(int row);

protected:
    void FillView() override;
    bool Accept() override;

private:
    void FillList();
    QStringList rowAreaIDs;
    QString chosenAreaID;
};
