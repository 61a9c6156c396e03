/*
 * Parses the measure in dto.currentMeasureJSON and shows it in a shared set of fields, together
 * with the result of checking it against the current file. Accept is not overridden, as there is
 * nothing to write back.
 */
#include "screens/inventory/SubControllerMeasureInfo.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "model/json/ProposalDTOs.h"

#include <QLabel>
#include <QVBoxLayout>

TSubControllerMeasureInfo::TSubControllerMeasureInfo(QObject* owner) : TSubControllerBase(owner)
{
    hasCancel = false;
    layerClick = TLayerClick::Done;
}

void TSubControllerMeasureInfo::FillView()
{
    view->lblTitle->setText(QStringLiteral("Measure Qualification Details for ..."));
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    // Build has to come before Show, which fills the controls made here.
    layout->addWidget(fields.Build(view->content));
    const auto measure = MeasureFromText(dto.currentMeasureJSON);
    if (!measure) {
        // Nothing to show: the fields stay empty and only a click beside the frame closes it.
        view->btnDone->setEnabled(false);
        return;
    }
    fields.Show(*measure, QualifyMeasureForFile(*measure, FOApplication().CurrentFile()));
    fields.SetKeyAspectsReadOnly(true);
    fields.SetCommentReadOnly(true);
}
