// The energy-reduction popover: per control tag, the total energy reduction that controls bring
// to one transformation group of the file, worked out by the engine and optionally overridden by
// the user with a custom value (-1 stored for none).
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "shell/PopoverPlacement.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class TCorvaneButton;
class TIBF_File;
class TPopOverrideControlEnergyReduction;
struct OverrideEnergyReductions;
struct TransformationGroups;

// The energy factors of one control tag in a proposal, before and after its measures.
struct TAggregatedEnergyEntry {
    double controlEnergyValueFactorOriginal = 1;
    double controlEnergyValueFactorProposal = 1;
};
using TAggregatedEnergyEntries = std::map<QString, TAggregatedEnergyEntry>;
// Where the entries of a file's transformation group come from. The projection does not give
// them per control tag yet: until it does, none are known and only stored overrides are shown.
using TAggregatedEnergySource = std::function<TAggregatedEnergyEntries(const TIBF_File& file, int proposalIndex)>;
void SetAggregatedEnergySource(TAggregatedEnergySource source);

// The rows of overrides in a container; what the user typed comes back as the groups' JSON.
class TEnergyReductionEditorHelper {
public:
    TEnergyReductionEditorHelper(QWidget* uiContainer, const TIBF_File& theFile, int proposalIndex);
    ~TEnergyReductionEditorHelper();

    // False when the file has no group at the index: nothing is shown and nothing can be stored.
    bool HasGroup() const { return energyReductions != nullptr; }
    QString EnergyReductionJSON() const;
    const std::vector<QLineEdit*>& EditFields() const { return editFields; }
    const std::vector<double>& OriginalEnergyReductions() const { return originalEnergyReductions; }

private:
    void BuildEditor(QWidget* uiContainer);

    OverrideEnergyReductions* energyReductions = nullptr;  // owned by groups
    QScrollArea* layoutParent = nullptr;
    std::vector<double> originalEnergyReductions;
    std::vector<QLineEdit*> editFields;
    std::unique_ptr<TransformationGroups> groups;
};

class TControllerPopOverrideControlEnergyReduction final : public TViewControllerBaseImpl {
public:
    explicit TControllerPopOverrideControlEnergyReduction(TPopOverrideControlEnergyReduction& view) : view(view) {}
    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override {}
    void BeforeLeaveView() override {}
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    TEnergyReductionEditorHelper* EnergyReductionEditor() const { return energyReductionEditor.get(); }
    void DoUpdateAndContinue();
    void DoCancel();

private:
    TPopOverrideControlEnergyReduction& view;
    std::unique_ptr<TEnergyReductionEditorHelper> energyReductionEditor;
};

class TPopOverrideControlEnergyReduction final : public QWidget {
    Q_OBJECT
public:
    explicit TPopOverrideControlEnergyReduction(QWidget* parent = nullptr);
    ~TPopOverrideControlEnergyReduction() override;

    TControllerPopOverrideControlEnergyReduction& Controller() const { return *controller; }

    TPopOverInfo calloutInfo;
    QLabel* Text1;
    QLabel* Text2;
    QWidget* layEnergyReductionEntries;
    TCorvaneButton* btnCancel;
    TCorvaneButton* btnUpdateAndContinue;

private:
    std::unique_ptr<TControllerPopOverrideControlEnergyReduction> controller;
};
