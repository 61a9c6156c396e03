// The exit checklist: what the file still lacks against its program before the technician leaves
// the site. Item classes the program's measures expect but the file lacks, items,
// recommendations, building and client info that fail the program's validators, and whether the
// file qualifies for each measure of the library. From the lists the item info panel, the
// recommended-info dialog and the measure info dialog open over it; after each the lists are
// worked out again.
#pragma once

#include "app/ItemLookup.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/MeasureTemplates.h"
#include "screens/common/SubControllerBase.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFOListView;
class TFOListViewItem;
class TIBF_AreaItem;
class TMeasuresEngine;
struct TFileTransformationItems;
struct TUniqueFileItems;

enum class TControllerControllerExitChecklistDTOItemType { itExisting, itRecommended, itBuildingInfo, itClientInfo };

// One row of the missing-detail list.
struct TControllerControllerExitChecklistDTO {
    TControllerControllerExitChecklistDTOItemType itemType = TControllerControllerExitChecklistDTOItemType::itExisting;
    std::vector<std::shared_ptr<TIBF_AreaItem>> areaItems;  // the identical existing items of the row
    QString measureID;
    QString transformationID;
    QString name;
    int totalCount = 0;
    QString jsonString;
    QString note;
};

struct TSubControllerExitChecklistDTO {
    TMeasuresEngine* measureEngine = nullptr;  // borrowed; without one the checklist makes its own
};

class TSubControllerExitCheckList final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerExitChecklistDTO;
    explicit TSubControllerExitCheckList(QObject* owner);
    ~TSubControllerExitCheckList() override;

    DTO dto;

    static constexpr int kMaxQualificationRows = 200;

    const QStringList& MissingBuildingObjects() const { return missingBuildingObjects; }
    const std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>>& MissingDetailRows() const { return missingDetailDataObjects; }
    TMeasuresEngine* Engine() const { return measureEngine; }
    bool OwnsEngine() const { return bool(ownEngine); }
    TSubControllerBase* OpenSubDialog() const { return tempSubController; }

    QTabWidget* tcExitChecklist = nullptr;
    QWidget* TIMissingBuildingObjects = nullptr;
    QWidget* TIMissingDetailData = nullptr;
    QWidget* TIQualificationDetails = nullptr;
    QTableWidget* sgMissingBuildingObjects = nullptr;
    TFOListView* lvMissingDetailData = nullptr;
    QLineEdit* edtSearch = nullptr;
    QPushButton* btnClear = nullptr;
    QLabel* lblCountLine = nullptr;
    TFOListView* lvQualificationDetails = nullptr;
    QCheckBox* chbApplicableMeasuresOnly = nullptr;

    // The list actions, as a tap on a row's button runs them.
    void DoMissingDetailButtonClick(TFOListViewItem& row, const QString& buttonName);
    void DoQualificationButtonClick(TFOListViewItem& row, const QString& buttonName);

protected:
    void FillView() override;

private:
    void BuildTabs();
    void QualifyMeasures();
    void InitializeMeasureLookup();
    void FindMissingBuildingObjects();
    void CheckDetailData();
    void FillQualificationList();
    void FillMissingBuildingObjects();
    void FillMissingDetailData();
    void DoSearchChange();
    void DoApplicableMeasuresOnlyChange();
    // A dialog that only shows (the measure's details) leaves the measures as they are stored.
    enum class TSubDialogKind { MayChange, OnlyShows };
    void PresentSubDialog(TSubControllerBase* dialog, std::function<void()> afterClose,
                          TSubDialogKind kind = TSubDialogKind::MayChange);
    void Refresh(TSubDialogKind closed);
    const TMeasureQualificationResult* ResultOf(const std::vector<std::unique_ptr<TMeasureQualificationResult>>& results,
                                                const QString& measureID) const;

    TMeasureTemplates measureTemplates;
    std::vector<Measure*> testMeasures;
    std::vector<Measure*> qualifiedMeasures;
    TItemLookup itemLookup;
    TMeasuresEngine* measureEngine = nullptr;
    std::unique_ptr<TMeasuresEngine> ownEngine;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> preQualificationResults;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> postQualificationResults;
    std::unique_ptr<TUniqueFileItems> fileItems;
    QStringList missingBuildingObjects;
    std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>> missingDetailDataObjects;
    QPointer<TSubControllerBase> tempSubController;
    std::unique_ptr<TFileTransformationItems> fileTransformationItems;
};
