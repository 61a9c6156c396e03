/*
 * Lets the user replace the calculated control savings of one transformation group with numbers of
 * their own. Entering the view builds a TEnergyReductionEditorHelper, which parses the file's
 * groups into its own copy, adds an override for each reported tag that has none yet and shows the
 * rows in a scroll area. The update action reads the fields back into that copy and hands the
 * whole JSON to CaseEdits; cancelling just drops it. Overrides, calculated values and edit fields
 * are matched by index, so the three lists must keep the same order and length.
 */
#include "screens/inventory/PopOverrideControlEnergyReduction.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "model/Entities.h"
#include "model/json/OverrideEnergyReductionDTOs.h"
#include "model/json/ProposalDTOs.h"
#include "platform/core/NumberFormat.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/InventoryDialogParts.h"
#include "screens/inventory/PopMeasureInfo.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kWaitMessage = QStringLiteral("Processing...\r\nThis may take a few moments.");
constexpr int kOverrideRowHeight = 50;

// Keeps the installed source in a function-local static that is empty until
// SetAggregatedEnergySource fills it, so it must be tested before it is called.
TAggregatedEnergySource& Source()
{
    static TAggregatedEnergySource source;
    return source;
}

// Serves both columns: disabled for the calculated value, enabled for the custom one. The
// validator limits only typing, to digits, so no minus sign can be entered and -1 stays free to
// mean no override; text set from code, such as a negative calculated value, is still shown.
QLineEdit* NumberEdit(const QString& text, bool enabled, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(110);
    edit->setMinimumHeight(40);
    edit->setEnabled(enabled);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

}

// Affects editors built from now on; one already open keeps the values it read in its constructor.
void SetAggregatedEnergySource(TAggregatedEnergySource source)
{
    Source() = std::move(source);
}

// Merges the stored overrides with the reported tags before any widget is made, since BuildEditor
// reads the finished lists. An index outside the groups ends the constructor early with
// energyReductions still null, which is what HasGroup reports.
TEnergyReductionEditorHelper::TEnergyReductionEditorHelper(QWidget* uiContainer, const TIBF_File& theFile, int proposalIndex)
{
    const QString text = theFile.TransformationGroups().trimmed();
    // Empty text and the word null both become an empty set of groups instead of going through the
    // parser.
    groups = text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
                 ? std::make_unique<TransformationGroups>()
                 : jsonmodel::FromJson<TransformationGroups>(text);
    if (proposalIndex < 0 || size_t(proposalIndex) >= groups->items.size())
        return;
    TransformationGroup& group = *groups->items[size_t(proposalIndex)];
    // Created only in this parsed copy, so the file gains no override block unless the JSON is
    // stored.
    if (!group.controlEnergyReductionOverride)
        group.controlEnergyReductionOverride = std::make_unique<OverrideEnergyReductions>();
    energyReductions = group.controlEnergyReductionOverride.get();
    // Calling an empty std::function throws, hence the test; with no source installed, just the
    // stored overrides get rows.
    const TAggregatedEnergyEntries entries = Source() ? Source()(theFile, proposalIndex) : TAggregatedEnergyEntries{};
    const auto sameTag = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const auto& [tag, entry] : entries) {
        // Ignoring case keeps a tag stored as "Dimming" and reported as "dimming" from getting two
        // rows.
        const bool known = std::any_of(energyReductions->overrides.begin(), energyReductions->overrides.end(),
                                       [&](const auto& o) { return sameTag(o->tag, tag); });
        if (!known) {
            auto added = std::make_unique<OverrideEnergyReduction>();
            added->tag = tag;
            added->value = -1;
            energyReductions->overrides.push_back(std::move(added));
        }
    }
    // Each row's calculated value is that of its own tag, whatever order the overrides were stored
    // in; a tag the engine does not report has none (NaN, shown empty).
    for (const auto& stored : energyReductions->overrides) {
        double reduction = std::numeric_limits<double>::quiet_NaN();
        // The result is a difference in percentage points: factors of 0.9 before and 0.7 after
        // give 30 - 10 = 20, and a proposal factor above the original one gives a negative number.
        for (const auto& [tag, entry] : entries)
            if (sameTag(stored->tag, tag))
                reduction = (1 - entry.controlEnergyValueFactorProposal) * 100 - (1 - entry.controlEnergyValueFactorOriginal) * 100;
        originalEnergyReductions.push_back(reduction);
    }
    BuildEditor(uiContainer);
}

// Deleting the scroll area takes its page, rows and fields along and removes it from the
// container, which outlives this helper. Without a group the pointer is null and nothing happens.
TEnergyReductionEditorHelper::~TEnergyReductionEditorHelper()
{
    delete layoutParent;
}

void TEnergyReductionEditorHelper::BuildEditor(QWidget* uiContainer)
{
    layoutParent = new QScrollArea(uiContainer);
    layoutParent->setFrameShape(QFrame::NoFrame);
    layoutParent->setWidgetResizable(true);
    if (uiContainer->layout())
        uiContainer->layout()->addWidget(layoutParent);
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    // The line's layout makes the line the parent of all three widgets, so they go when the page
    // is deleted. The fixed caption width starts the second column at the same place in each row.
    const auto row = [&](QWidget* caption, QWidget* calculated, QWidget* custom) {
        auto* line = new QWidget(page);
        line->setFixedHeight(kOverrideRowHeight);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(10, 5, 0, 5);
        caption->setFixedWidth(180);
        layout->addWidget(caption);
        layout->addWidget(calculated);
        layout->addWidget(custom);
        layout->addStretch();
        rows->addWidget(line);
    };
    const auto bold = [&](const QString& text) {
        auto* label = new QLabel(text, page);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setFixedWidth(150);
        return label;
    };
    row(new QWidget(page), bold(QStringLiteral("Calculated")), bold(QStringLiteral("Custom Value (optional)")));
    for (size_t i = 0; i < energyReductions->overrides.size(); ++i) {
        const OverrideEnergyReduction& entry = *energyReductions->overrides[i];
        auto* caption = new QLabel(QStringLiteral("%1 energy reduction:").arg(entry.tag), page);
        const double reduction = originalEnergyReductions[i];
        const QString calculated = std::isnan(reduction) ? QString() : numfmt::FormatGeneral(reduction);
        // An override of -1 is shown as an empty field, and EnergyReductionJSON reads an empty
        // field back as -1, so an untouched row without a custom value keeps its state.
        auto* custom = NumberEdit(entry.value == -1 ? QString() : numfmt::FormatGeneral(entry.value), true, page);
        row(caption, NumberEdit(calculated, false, page), custom);
        editFields.push_back(custom);
    }
    rows->addStretch();
    layoutParent->setWidget(page);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it is
    // shown explicitly.
    layoutParent->show();
}

// Although const, this writes the fields into the parsed groups that the helper points to. It
// serialises all groups, not just the edited one, so the others are kept when the text replaces
// the stored one.
QString TEnergyReductionEditorHelper::EnergyReductionJSON() const
{
    for (size_t i = 0; energyReductions && i < editFields.size(); ++i) {
        double value = -1;
        // Empty or unparsable text must end as -1, whatever a failed parse left in the value.
        if (!numfmt::ParseDouble(editFields[i]->text().trimmed(), value))
            value = -1;
        energyReductions->overrides[i]->value.Update(value);
    }
    return jsonmodel::ToJson(*groups);
}

TPopOverrideControlEnergyReduction::TPopOverrideControlEnergyReduction(QWidget* parent) : QWidget(parent)
{
    calloutInfo.size = QSize(600, 680);
    calloutInfo.hideCallout = true;
    calloutInfo.findBestPosition = false;
    Text1 = new QLabel(QStringLiteral("Total Energy Reduction via Controls"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumHeight(40);
    Text2 = new QLabel(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setWordWrap(true);
    layEnergyReductionEntries = new QWidget(this);
    layEnergyReductionEntries->setObjectName(QStringLiteral("layEnergyReductionEntries"));
    auto* entries = new QVBoxLayout(layEnergyReductionEntries);
    entries->setContentsMargins(0, 0, 0, 0);
    btnCancel = NewDialogButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    SetTextColor(btnCancel, TSubViewFrame::kCancelTextColor);  // as every dialog's Cancel reads
    // Qt takes a single ampersand in a button text as a shortcut marker; doubling it shows one.
    btnUpdateAndContinue = NewDialogButton(QStringLiteral("btnUpdateAndContinue"), QStringLiteral("Update && Continue"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnUpdateAndContinue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Text2);
    layout->addWidget(layEnergyReductionEntries, 1);
    layout->addLayout(buttons);
    // Created after the widgets it works on. The registration gets a raw pointer, and ownership
    // stays with this view.
    controller = std::make_unique<TControllerPopOverrideControlEnergyReduction>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::PopOverrideControlEnergyReduction, controller.get());
}

TPopOverrideControlEnergyReduction::~TPopOverrideControlEnergyReduction() = default;

void TControllerPopOverrideControlEnergyReduction::PrepareView()
{
    connectGuarded(view.btnUpdateAndContinue, &QPushButton::clicked, &view, [this] { DoUpdateAndContinue(); });
    connectGuarded(view.btnCancel, &QPushButton::clicked, &view, [this] { DoCancel(); });
    view.Text2->setText(QStringLiteral(
        "The presence of controls in the inventory reduces total energy use by a percentage, based on how many controllable "
        "items are in each control's area.\r\n\r\nThe default values below are calculated automatically. You may optionally "
        "override them with custom values."));
}

void TControllerPopOverrideControlEnergyReduction::BeforeEnterView()
{
    PlacePopoverCentred(view.calloutInfo);
    // The old editor has to go first: assigning the new one directly would build its rows while
    // the old ones were still in the container. With no current file the editor stays null and the
    // update button is disabled.
    energyReductionEditor.reset();
    TFOApplication& application = FOApplication();
    if (const auto& file = application.CurrentFile())
        energyReductionEditor = std::make_unique<TEnergyReductionEditorHelper>(view.layEnergyReductionEntries, *file,
                                                                                application.currentProposalIndex);
    // Without a group at the index there is nothing to override.
    view.btnUpdateAndContinue->setEnabled(energyReductionEditor && energyReductionEditor->HasGroup());
}

// The view is left whether the store succeeds, is refused or is skipped for lack of a group; a
// refusal is shown before leaving.
void TControllerPopOverrideControlEnergyReduction::DoUpdateAndContinue()
{
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    if (energyReductionEditor && energyReductionEditor->HasGroup())
        if (const TEditAnswer answer = CaseEdits().StoreTransformationGroups(file, energyReductionEditor->EnergyReductionJSON()); !answer)
            MessageService().ShowMessage(answer.refusal);
    application.presentationController.BackWithWaitMessage(kWaitMessage);
}

// Nothing has to be undone, because typed values stay in the fields until EnergyReductionJSON is
// called.
void TControllerPopOverrideControlEnergyReduction::DoCancel()
{
    FOApplication().presentationController.BackWithWaitMessage(kWaitMessage);
}

// Frees the rows and the parsed groups; the next visit parses the file again.
void TControllerPopOverrideControlEnergyReduction::AfterLeaveView()
{
    energyReductionEditor.reset();
}
