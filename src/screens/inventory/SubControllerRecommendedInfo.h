// The recommended-info dialog: a recommended item (kept as an encoded item inside a transformation
// of the file's measures) in the generated editor, with the recommendation's note. It writes
// nothing itself: Done (also a click beside it; there is no Cancel) returns the item, encoded
// again, and the note, and the opener puts them back into the transformation.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TDefaultViewController;
class TIBF_AreaItem;

struct TSubControllerRecommendedInfoDTO {
    QString jsonString;  // in and out: the item as an encoded entity-graph text
    QString measureID;
    QString tranformationID;
    QString note;  // in and out
    bool isFlattened = false;
    QString originalNote;  // shown read-only instead of the note when isFlattened
    std::shared_ptr<TIBF_AreaItem> existingItem;  // the item the recommendation replaces, or none
};

class TSubControllerRecommendedInfo final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerRecommendedInfoDTO;
    explicit TSubControllerRecommendedInfo(QObject* owner);
    ~TSubControllerRecommendedInfo() override;

    DTO dto;

    const std::shared_ptr<TIBF_AreaItem>& Item() const { return item; }
    TDefaultViewController* Editor() const { return generatedViewController.get(); }

    QLabel* lblNote = nullptr;
    QPlainTextEdit* memNote = nullptr;
    QComboBox* cbInventory = nullptr;
    QWidget* layoutGeneratedContent = nullptr;

protected:
    void FillView() override;
    bool Accept() override;

private:
    std::unique_ptr<TDefaultViewController> generatedViewController;
    std::shared_ptr<TIBF_AreaItem> item;
    bool readOnly = false;
};

// Puts what the dialog returned back into its transformation of the engine's measures, writes them
// into the file and stores it through the edit door; false when the transformation or its action is
// gone or the file may not be changed (nothing changes; a refusal is shown).
class TMeasuresEngine;
bool StoreRecommendedInfo(TMeasuresEngine& engine, const TSubControllerRecommendedInfoDTO& dto);
// The dialog's data for a transformation: its item and note when it and its action exist, else
// only the ids (the dialog then opens empty).
TSubControllerRecommendedInfoDTO RecommendedInfoOf(const TMeasuresEngine& engine, const QString& measureID,
                                                   const QString& transformationID);
