/*
 * Shows the application's current measure in a centred popover and writes the user's edits back
 * into the file's measures on leaving. BeforeEnterView empties the form, AfterEnterView fills it
 * and sets what may be edited, and BeforeLeaveView stores. They are tied together by measureID: it
 * is empty until a measure is shown, and while it is empty nothing is stored.
 */
#include "screens/inventory/PopMeasureInfo.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/MeasureTemplates.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/InventoryDialogParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Half the window less half the popover, on each axis: a window of 1000 by 900 and a popover of
// 600 by 800 give the position 200, 50. The position is also kept in the application.
void PlacePopoverCentred(const TPopOverInfo& info)
{
    TFOApplication& application = FOApplication();
    if (!application.popover)
        return;
    const QWidget* window = application.popover->window();
    application.popoverTargetPosition =
        QPointF(window->width() / 2.0 - info.size.width() / 2.0, window->height() / 2.0 - info.size.height() / 2.0);
    PlacePopover(*application.popover, info, application.popoverTargetPosition);
}

// The fields are built before the controller, which works on them through its reference to this
// view. The presentation controller is given a bare pointer; this widget goes on owning the
// controller.
TPopMeasureInfo::TPopMeasureInfo(QWidget* parent) : QWidget(parent)
{
    calloutInfo.size = QSize(600, 800);
    calloutInfo.hideCallout = true;
    calloutInfo.findBestPosition = false;
    lblTitle = new QLabel(QStringLiteral("Measure Qualification Details"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setMinimumHeight(40);
    btnOk = NewDialogButton(QStringLiteral("btnOk"), QStringLiteral("Done"), this);
    auto* header = new QHBoxLayout;
    header->addWidget(lblTitle, 1);
    header->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(fields.Build(this), 1);
    controller = std::make_unique<TControllerPopMeasureInfo>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::PopMeasureInfo, controller.get());
}

TPopMeasureInfo::~TPopMeasureInfo() = default;

void TControllerPopMeasureInfo::PrepareView()
{
    // Done only asks to go back; the edits are stored in BeforeLeaveView. Each call of PrepareView
    // adds a connection, so a second one would make a click go back twice.
    connectGuarded(view.btnOk, &QPushButton::clicked, &view, [] {
        FOApplication().presentationController.BackWithWaitMessage(QStringLiteral("Processing... This may take a few moments."));
    });
}

void TControllerPopMeasureInfo::BeforeEnterView()
{
    // A visit that shows no measure must not write into the one an earlier visit showed.
    measureID.clear();
    view.fields.Clear();
    PlacePopoverCentred(view.calloutInfo);
}

void TControllerPopMeasureInfo::AfterEnterView()
{
    TFOApplication& application = FOApplication();
    const auto measure = MeasureFromText(application.currentMeasureJSON);
    // The form then stays as BeforeEnterView left it, empty and with no id to store under.
    if (!measure)
        return;
    const auto& file = application.CurrentFile();
    TMeasureInfoFields& fields = view.fields;
    fields.Show(*measure, QualifyMeasureForFile(*measure, file));
    measureID = measure->id;
    // A template is not one of the file's own measures, so it is locked entirely, and
    // BeforeLeaveView tests the same flag before storing.
    if (application.currentMeasureJSONIsTemplate) {
        fields.SetKeyAspectsReadOnly(true);
        fields.SetCommentReadOnly(true);
        return;
    }
    // A file that may no longer be changed shows its measure's texts without taking edits.
    const bool fileFixed = !TCaseEdits::Refusal(file.get()).isEmpty();
    // Locked key aspects do not lock the comment: in a file open to changes, such a measure still
    // takes a remark.
    fields.SetKeyAspectsReadOnly(measure->lockMeasureKeyAspects || fileFixed);
    fields.SetCommentReadOnly(fileFixed);
    fields.cbMeasureTargetArea->clear();
    // When the area is not found, the box stays empty but is still shown for a single-area
    // measure.
    if (measure->isSingleAreaMeasure && !measure->singleAreaID.isEmpty())
        if (const auto area = FindAreaByCompareID(file.get(), measure->singleAreaID)) {
            fields.cbMeasureTargetArea->addItem(area->Name());
            fields.cbMeasureTargetArea->setCurrentIndex(0);
        }
    fields.layMeasureTargetArea->setVisible(measure->isSingleAreaMeasure);
    // The scope holds only ids, so the titles come from the file's stored measures; an id that is
    // not among them is left out of the list.
    TMeasureHelper fileMeasures;
    fileMeasures.FromJSONString(file->FileMeasures().GetValueOrDefault());
    const MeasureScopeHandling* scope = measure->scopeHandling.get();
    fields.lbMeasureScopes->clear();
    if (scope && scope->allowItemsFromMultipleMeasures) {
        if (scope->allowExistingItems)
            fields.lbMeasureScopes->addItem(QStringLiteral("Existing Items"));
        for (const QString& id : measure->scopeMeasureIDs)
            if (const Measure* other = fileMeasures.GetMeasure(id))
                fields.lbMeasureScopes->addItem(other->title);
    }
    // Must come after Show, which hides this layout.
    fields.layMultipleMeasureScopes->setVisible(scope && scope->allowItemsFromMultipleMeasures);
}

void TControllerPopMeasureInfo::BeforeLeaveView()
{
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    // The same refusal that made the fields read-only is asked again here, as the file's state may
    // have changed during the visit.
    if (application.currentMeasureJSONIsTemplate || measureID.isEmpty() || !TCaseEdits::Refusal(file.get()).isEmpty())
        return;
    // Read afresh, not kept from entering, so that changes made to the file's measures in the
    // meantime survive. `measure` points into this helper, which is why the edits below reach the
    // text stored at the end.
    TMeasureHelper fileMeasures;
    fileMeasures.FromJSONString(file->FileMeasures().GetValueOrDefault());
    Measure* measure = fileMeasures.GetMeasure(measureID);
    if (!measure)
        return;  // removed meanwhile: there is nothing to write into
    const TMeasureInfoFields& fields = view.fields;
    // Locked fields are copied as well; they still hold what Show put there.
    measure->userRemark = fields.memComment->toPlainText();
    measure->description = fields.memDescription->toPlainText();
    measure->preCondition = fields.memPreCondition->toPlainText();
    measure->postCondition = fields.memPostCondition->toPlainText();
    measure->title = fields.edtName->text();
    measure->measureType = fields.edtMeasureType->text();
    measure->uniqueMeasureCode = fields.edtUniqueMeasureCode->text();
    // The whole set of measures is stored as one text, not just the edited one.
    CaseEdits().StoreFileMeasures(file, fileMeasures.ToJSONString());
}
