// The proposals screen's frame: the navigation header, the proposal bar and three tabs (the
// proposed items with their tools, the extra cost and saving lines, the report page). It shows what
// its controller decides and hands it the user's touches.
#pragma once

#include "screens/proposals/ControllerProposalNew.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TCorvaneButton;
class TCorvaneImageButton;
class TExtraLinesModel;
class TNavigationHeader;
class TProposedItemsDelegate;
class TProposedItemsModel;
class TReportPage;

class TProposalViewNew : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under EditProposalNew.
    explicit TProposalViewNew(QWidget* parent = nullptr);
    ~TProposalViewNew() override;

    TControllerProposalNew& Controller() { return *controller; }

    // The grids read the controller's rows again.
    void RefreshItemGrid();
    void RefreshExtraLineGrids();
    // The report page, made on first use; null until then and again once dropped.
    TReportPage* Browser(bool make);
    // Frees the report page, and with it the browser engine's process.
    void DropBrowser();
    // The tab of the report page, which report-only mode shows alone.
    static constexpr int kReportTab = 2;
    bool IsReportTabShown() const;
    // Full mode shows the proposal bar and the tabs; report-only mode only the report page.
    void ShowMode(bool reportOnly);
    // Keeps the "Price" and "Cost" labels over their column groups.
    void PlaceGroupLabels();
    // The other columns as wide as their texts, then the item column.
    void FitColumns();
    // The item column takes the grid's free width, never less than its names need.
    void FitItemColumn();

    TNavigationHeader* NavigationHeader1;
    QWidget* Layout6;
    TCorvaneImageButton* btnPreviousProposal;
    TCorvaneImageButton* btnNextProposal;
    TCorvaneImageButton* btnDeleteProposal;
    TCorvaneImageButton* btnAddProposal;
    QLabel* lblProposalTitle;
    QLabel* lblProposalSubTitle;
    QTabWidget* tcProposalView;
    // First tab.
    QComboBox* cbFundingSource;
    QLabel* lblFundingSourcePrompt;
    QLineEdit* edtMargin;
    QComboBox* cbMarginSelector;
    QPushButton* btnApplyMargin;
    QLineEdit* edtTax;
    QComboBox* cbTaxSelector;
    QPushButton* btnApplyTax;
    QLineEdit* edtFilterClassType;
    QPushButton* btnChangeClassTypeFilter;
    QLineEdit* edtFundingSourceIncentivePercentage;
    QPushButton* btnApplyFundingSourceIncentivePercentage;
    QLabel* lblFundingSourceIncentiveAmount;
    QLabel* lblPrice;
    QLabel* lblCost;
    QTableView* sgProposedItems;
    // Second tab.
    QTableView* sgAdditionalCosts;
    QTableView* sgAdditionalSavings;
    // Third tab.
    QComboBox* cbReports;
    QWidget* layUtilityMissing;
    TCorvaneButton* btnEditUtilities;
    QWidget* layBrowser;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildItemsTab();
    QWidget* BuildExtraLinesTab();
    QWidget* BuildReportTab();
    void Connect();

    std::unique_ptr<TControllerProposalNew> controller;
    TProposedItemsModel* itemsModel = nullptr;
    TProposedItemsDelegate* itemsDelegate = nullptr;
    TExtraLinesModel* costsModel = nullptr;
    TExtraLinesModel* savingsModel = nullptr;
    TReportPage* browser = nullptr;
};
