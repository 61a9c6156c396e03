// The proposals screen's decisions: the proposals of the current file (add, delete, previous,
// next), the proposed items with their costs and prices and the tools that change many at once,
// the extra cost and saving lines, and the report page fed by the local report service. Each
// completed change (a dialog's Done, an Apply, a tick, a line added or removed) is stored in the file
// at once; leaving stores whatever is still pending. A read-only file is shown and never changed.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "screens/proposals/ProposalRows.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QTimer;
class TFundingSourceHelper;
class TMeasuresEngine;
class TProposalViewNew;
class TReportHelper;
class TReportRESTServer;
class TRESTServiceModel;
class TSubControllerBase;
struct Proposal;
struct TSignableDocument;
struct TFileItemsAndOptionsForProposal;

// The one money format of the screen's grids and totals.
QString FormatMoney(double value);

class TControllerProposalNew final : public TViewControllerBaseImpl {
public:
    explicit TControllerProposalNew(TProposalViewNew& view);
    ~TControllerProposalNew() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // The proposal bar.
    void AddProposal();
    void DoDeleteProposal();
    void ShowNextProposal();
    void ShowPreviousProposal();
    // After a change of tab: stores and recomputes when something changed; the report tab shows
    // the report due.
    void StoreAndRefreshOnTabChange();

    // The proposed items grid and its tools.
    void ProposedItemCellClick(int column, int row);
    void DoApplyMargin();
    // The margin selector's choice, kept in the settings row as the user makes it.
    void MarginMethodChosen();
    // The item-cost dialog's choice, taken at its Done.
    void ShowMarginMethodChosenInDialog();
    void DoApplyTax();
    void FundingSourceChanged();
    void ApplyAllocationIncentive();
    void OpenClassTypeFilter();
    // The extra lines grids.
    void AdditionalCostCellClick(int column, int row);
    void AdditionalSavingCellClick(int column, int row);
    // The report page: the chosen report is due, loaded now when its tab is shown, else when the
    // tab is next shown; the browser is made then, so that a visit that never shows a report
    // never starts the browser engine.
    void LoadSelectedReport();
    void HandleSignableDocumentReceived();

    // What the screen shows; for the frame's models and for tests.
    TMeasuresEngine* Engine() const { return measureEngine.get(); }
    Proposal* CurrentProposal() const { return currentProposal; }
    const TProposalDTOs* Rows() const { return proposalDTOs.get(); }
    const QStringList& FilterItems() const { return filterItems; }
    bool IsModified() const { return isModified; }
    bool IsReadOnly() const { return readOnly; }
    bool IsSimplifiedProposal() const { return isSimplifiedProposal; }
    bool IsServiceRunning() const;
    // The key of the run that the report service answers and the report page presents; empty
    // before the service is made.
    std::string ServiceKey() const;
    // The open dialog; null when none is open.
    TSubControllerBase* OpenDialog() const;
    // The page file of the report page.
    static QString ReportPageFile();

    // The report service's port (the program's own unless a test gives another).
    int reportServicePort = 31500;

private:
    // The rows' choices and values into the engine and the engine's texts into the file (not stored).
    void StoreItemCosts();
    // The engine's texts into the file, stored through the edit door.
    void SaveFile();
    // A completed change: the rows into the engine and the file stored at once, so that a program
    // that dies on the screen keeps it.
    void StoreChange();
    // Runs `write` through the edit door, which stores the file; a refusal is shown. Answers
    // whether it was stored.
    bool StoreInFile(const std::function<void()>& write);
    void RefreshAll();
    void BuildProposedItemRows();
    // The chosen allocation's prices on the rows of another, a change left pending for leaving.
    void ApplyFundingSourceCosts();
    void ChangeFundingSource();
    void BuildExtraLineDTOs();
    void RefreshExtraLines();
    void Recalculate();
    // Points the service's model at the engine's projection, named after the proposal on show;
    // under the engine's lock.
    void PublishProjection();
    void PrepareReportData();
    void FillReportList();
    // Loads the due report when its tab is shown during a visit.
    void ShowDueReport();
    void FillTools();
    // The margin box empty and the tax box at the program's rate, for the proposal now shown.
    void ShowRateBoxes();
    void ShowAllocation();
    void ShowAllocationIncentive();
    void UpdateProposalTitles();
    void ShowProposalFilter();
    void ShowGrids();
    // Stores what the shown proposal holds, then shows the proposal with that id and its own
    // allocation and filter.
    void SwitchToProposal(const QString& id);
    void ExtraLineClick(bool isSaving, int column, int row);
    void ExtraLineDialogClosed(bool isSaving, const QString& lineID, const QString& title, double amount);
    void OpenItemCostDialog(TProposalItemCostDTO& row, int gridRow);
    void ApplyToRows(int selectorIndex, const std::function<void(TProposalItemCostDTO&, bool material, bool labor)>& change);
    // Opens the signing dialog over the hidden page on pages that the report page produced.
    void HandOverPagesForSigning(const TSignableDocument& document);
    // The signing dialog closed: the page shows again.
    void DocumentDialogClosed();
    // Changes the shown proposal (when asked) and stamps it as changed, under the service's lock.
    void StampProposal(const std::function<void()>& change = {});
    void StartReportService();
    void StopReportService();
    // Holds the report service's lock while the screen changes the engine.
    class TEngineLock;

    TProposalViewNew& view;
    std::unique_ptr<TMeasuresEngine> measureEngine;
    Proposal* currentProposal = nullptr;
    std::unique_ptr<TProposalDTOs> proposalDTOs;
    std::unique_ptr<TFileItemsAndOptionsForProposal> proposalOptionItems;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
    std::unique_ptr<TReportHelper> reportHelper;
    std::unique_ptr<TReportRESTServer> embeddedReportRESTServer;
    std::shared_ptr<TRESTServiceModel> serviceModel;
    QTimer* deferTimer = nullptr;
    QPointer<TSubControllerBase> tempSubController;
    QStringList filterItems;
    bool isModified = false;
    // The chosen report waits for its tab to be shown.
    bool reportDue = false;
    // The engine or the rows hold a change of the visit that is not stored yet (a repair at entry,
    // a dialog closed without Done): leaving stores it, and a visit that only looked stores nothing.
    // A proposal the visit made for a file without one reaches the file with the first change.
    bool changePending = false;
    bool isWebservicePortAvailable = false;
    bool isSimplifiedProposal = false;
    bool readOnly = false;
    bool entered = false;
};
