#include "screens/proposals/ControllerProposalNew.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "model/QIRASettings.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/NumberFormat.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/ExpressionJson.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportHelper.h"
#include "report/ReportRESTServer.h"
#include "screens/documents/SubControllerDocument.h"
#include "screens/proposals/ProposalDialogRows.h"
#include "screens/proposals/ReportPage.h"
#include "screens/proposals/SubControllerProposalFilter.h"
#include "screens/proposals/SubControllerProposalIncentive.h"
#include "screens/proposals/SubControllerProposalItemCost.h"
#include "screens/proposals/ViewProposalNew.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using proposaldialogs::AppliesToLabor;
using proposaldialogs::AppliesToMaterial;

namespace {

const QString kMarginQuestion = QStringLiteral(
    "Applying a margin to the proposal will override any margins applied to the individual measures. Do you want to continue?");
const QString kTaxQuestion = QStringLiteral(
    "Applying a tax to the proposal will override any taxes applied to the individual measures. Do you want to continue?");
const QString kPortTaken = QStringLiteral(
    "The local webserver for the report generation was not started.\r\n"
    "Another application already uses the local port.\r\n"
    "Report generation will not work until the other application is closed.");

TIBF_File& ProposalFile()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("The proposals screen needs a current file");
    return *file;
}

bool ParseNumber(const QString& text, double& value) { return numfmt::ParseDouble(text.trimmed(), value); }

TFOSettings* Settings() { return FOApplication().StartupObject().Settings().get(); }

}

QString FormatMoney(double value)
{
    static const QLocale money(QLocale::English, QLocale::UnitedStates);
    return money.toCurrencyString(value, QStringLiteral("$"), 2);
}

// Locks the model the report service reads while the screen changes the engine, so that a request
// answered meanwhile never sees the engine half-changed.
class TControllerProposalNew::TEngineLock {
public:
    explicit TEngineLock(const std::shared_ptr<TRESTServiceModel>& model) : model(model)
    {
        if (model)
            model->Enter();
    }
    ~TEngineLock()
    {
        if (model)
            model->Leave();
    }
    TEngineLock(const TEngineLock&) = delete;
    TEngineLock& operator=(const TEngineLock&) = delete;

private:
    std::shared_ptr<TRESTServiceModel> model;
};

TControllerProposalNew::TControllerProposalNew(TProposalViewNew& view) : view(view) {}

TControllerProposalNew::~TControllerProposalNew()
{
    delete tempSubController.data();
    StopReportService();
}

void TControllerProposalNew::PrepareView()
{
    view.tcProposalView->setCurrentIndex(0);
    deferTimer = new QTimer(&view);
    deferTimer->setSingleShot(true);
    deferTimer->setInterval(1);
    QObject::connect(deferTimer, &QTimer::timeout, &view, [this] { RunGuarded([this] { RefreshExtraLines(); }); });
    view.edtMargin->setText(QStringLiteral("15"));
    filterItems.clear();
}

void TControllerProposalNew::BeforeEnterView()
{
    TFOApplication& application = FOApplication();
    TIBF_File& file = ProposalFile();
    readOnly = application.IsCurrentFileReadOnly();
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Proposals"));

    measureEngine = std::make_unique<TMeasuresEngine>();
    measureEngine->SetFile(application.CurrentFile());
    auto& proposals = measureEngine->GetProposals().items;
    for (int i = int(proposals.size()) - 1; i >= 0; --i)
        if (!measureEngine->CheckProposalOnlyContainsProposalMeasures(proposals[size_t(i)]->id))
            measureEngine->DeleteProposal(proposals[size_t(i)]->id);
    if (!measureEngine->GetProposal(application.currentProposalID)) {
        if (proposals.empty()) {
            application.currentProposalID = measureEngine->AddProposal(QStringLiteral("Proposal 1"), QString());
            measureEngine->UseAllFirstOptionsInProposal(application.currentProposalID);
        } else {
            application.currentProposalID = proposals.front()->id;
        }
    }
    currentProposal = measureEngine->GetProposal(application.currentProposalID);
    ShowProposalFilter();

    proposalDTOs = std::make_unique<TProposalDTOs>();
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    fundingSourceHelper->SetFile(file);
    reportHelper = std::make_unique<TReportHelper>();
    reportHelper->SetFile(application.CurrentFile());
    FillTools();

    BuildProposedItemRows();
    ApplyFundingSourceCosts();
    BuildExtraLineDTOs();
    Recalculate();
    ShowAllocationIncentive();
    application.OnSignableDocumentReceived = [this](TFOApplication&) { HandleSignableDocumentReceived(); };

    isSimplifiedProposal = file.FileType() != TEnumFileType::SiteAssessmentData;
    view.NavigationHeader1->lblTitle->setText(isSimplifiedProposal ? QStringLiteral("Report") : QStringLiteral("Proposals"));
    view.ShowMode(isSimplifiedProposal);
    entered = true;
    StartReportService();
}

void TControllerProposalNew::AfterEnterView()
{
    FillReportList();
    PrepareReportData();
    ShowGrids();
    UpdateProposalTitles();
    view.PlaceGroupLabels();
    LoadSelectedReport();
}

void TControllerProposalNew::BeforeLeaveView()
{
    entered = false;
    delete tempSubController.data();
    deferTimer->stop();
    if (TReportPageView* browser = view.Browser(false)) {
        browser->stop();
        // A signing dialog dropped here never closed: the next visit shows the page again.
        browser->show();
    }
    StopReportService();
    if (!readOnly) {
        if (TFOSettings* settings = Settings())
            settings->SetApplyPriceMethod(NInt(view.cbMarginSelector->currentIndex()));
        StoreItemCosts();
        SaveFile();
    }
    FOApplication().SetCurrentRESTData(nullptr);
    serviceModel.reset();
}

void TControllerProposalNew::AfterLeaveView()
{
    // Presenting this screen again over itself enters it before this leave ends: the new visit keeps
    // what it has made.
    if (entered)
        return;
    {
        const QSignalBlocker blocker(view.cbFundingSource);
        view.cbFundingSource->clear();
    }
    proposalDTOs.reset();
    ShowGrids();
    proposalOptionItems.reset();
    fundingSourceHelper.reset();
    reportHelper.reset();
    currentProposal = nullptr;
    measureEngine.reset();
}

bool TControllerProposalNew::IsServiceRunning() const
{
    return embeddedReportRESTServer && embeddedReportRESTServer->IsRunning();
}

TSubControllerBase* TControllerProposalNew::OpenDialog() const
{
    return tempSubController && !tempSubController->IsClosed() ? tempSubController.data() : nullptr;
}

QString TControllerProposalNew::ReportPageFile()
{
    return QDir(GetHTMLTempFolder()).filePath(QStringLiteral("tempReport.html"));
}

// ---- report service

void TControllerProposalNew::StartReportService()
{
    isWebservicePortAvailable = true;
    try {
        if (!embeddedReportRESTServer || embeddedReportRESTServer->Router().Options().port != reportServicePort) {
            TRouterOptions options;
            options.port = reportServicePort;
            embeddedReportRESTServer = std::make_unique<TReportRESTServer>(options);
        }
        embeddedReportRESTServer->StartServer();
    } catch (const EReportServerError&) {
        isWebservicePortAvailable = false;
        MessageService().ShowMessage(kPortTaken);
    }
}

void TControllerProposalNew::StopReportService()
{
    if (embeddedReportRESTServer)
        embeddedReportRESTServer->StopServer();
}

void TControllerProposalNew::PrepareReportData()
{
    if (!isWebservicePortAvailable || !measureEngine)
        return;
    // One model per visit: the service and the screen share its lock for the whole visit.
    if (!serviceModel) {
        serviceModel = std::make_shared<TRESTServiceModel>();
        serviceModel->measureEngine = measureEngine.get();
    }
    {
        TEngineLock lock(serviceModel);
        serviceModel->resultProjections = &measureEngine->ResultProjection();
        auto& projection = const_cast<ProposalResultProjections&>(measureEngine->ResultProjection());
        projection.proposalID = currentProposal->id;
        projection.proposalName = currentProposal->title;
        projection.proposalDescription = currentProposal->assumptions;
    }
    view.layUtilityMissing->setVisible(!measureEngine->ResultProjection().usedButMissingUtilities.empty());
    FOApplication().SetCurrentRESTData(serviceModel);
    embeddedReportRESTServer->StartServer();
}

void TControllerProposalNew::FillReportList()
{
    const QSignalBlocker blocker(view.cbReports);
    view.cbReports->clear();
    view.cbReports->addItems(reportHelper->GetReportNames());
    view.cbReports->setCurrentIndex(view.cbReports->count() > 0 ? 0 : -1);
}

void TControllerProposalNew::LoadSelectedReport()
{
    if (!reportHelper)
        return;
    const QString html = reportHelper->GetReport(view.cbReports->currentIndex());
    // Without a report for this file, or without the service, nothing of an earlier page may stay
    // live: it would read and change this file through the service. A port held by another
    // program would receive the client's data, so the page is not loaded then either.
    if (html.isEmpty() || !isWebservicePortAvailable) {
        if (TReportPageView* browser = view.Browser(false))
            browser->Clear();
        return;
    }
    QFile page(ReportPageFile());
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(html.toUtf8()) < 0 || !page.flush()) {
        MessageService().ShowMessage(QStringLiteral("The report page could not be written: %1").arg(page.errorString()));
        if (TReportPageView* browser = view.Browser(false))
            browser->Clear();
        return;
    }
    page.close();
    view.Browser(true)->LoadReport(page.fileName(), reportServicePort);
}

void TControllerProposalNew::HandleSignableDocumentReceived()
{
    TFOApplication& application = FOApplication();
    if (!entered || !application.CurrentFile())
        return;
    const auto document = jsonmodel::FromJson<TSignableDocument>(application.currentSignableDocument);
    if (!document->isPDF) {
        HandOverPagesForSigning(*document);
        return;
    }
    TIBF_File& file = ProposalFile();
    const QString text = file.SignableDocuments().GetValueOrDefault();
    auto documents = text.isEmpty() ? std::make_unique<TSignableDocuments>() : jsonmodel::FromJson<TSignableDocuments>(text);
    auto signedDocument = jsonmodel::FromJson<TSignableDocument>(application.currentSignableDocument);
    signedDocument->isSigned = true;
    documents->documents.push_back(std::move(signedDocument));
    application.MarkCurrentFileAsChanged();
    file.SetSignableDocuments(NString(jsonmodel::ToJson(*documents)));
    application.SaveAnchor();
}

void TControllerProposalNew::HandOverPagesForSigning(const TSignableDocument& document)
{
    // The dialog stays open after this returns, so the service answers the page at once; the
    // dialog itself stores the document (or not, on Cancel) and marks the file for upload.
    auto* dialog = TSubControllerDocument::Open(&view, document, true,
                                                [this](const TSubControllerDocument::DTO&, TDialogResult) { DocumentDialogClosed(); });
    tempSubController = dialog;
    // The page must not draw over the dialog, nor take the client's taps meanwhile.
    if (TReportPageView* browser = view.Browser(false))
        browser->hide();
}

void TControllerProposalNew::DocumentDialogClosed()
{
    if (TReportPageView* browser = view.Browser(false))
        browser->show();
}

// ---- computing and showing

void TControllerProposalNew::Recalculate()
{
    {
        TEngineLock lock(serviceModel);
        const QString id = FOApplication().currentProposalID;
        measureEngine->CalculateViewItemDataForProposal(id);
        measureEngine->CalculateSavingsAndCost(id);
        if (serviceModel) {
            serviceModel->resultProjections = &measureEngine->ResultProjection();
            auto& projection = const_cast<ProposalResultProjections&>(measureEngine->ResultProjection());
            projection.proposalID = currentProposal->id;
            projection.proposalName = currentProposal->title;
            projection.proposalDescription = currentProposal->assumptions;
        }
    }
    view.layUtilityMissing->setVisible(!measureEngine->ResultProjection().usedButMissingUtilities.empty());
}

void TControllerProposalNew::RefreshAll()
{
    BuildProposedItemRows();
    ApplyFundingSourceCosts();
    BuildExtraLineDTOs();
    Recalculate();
    PrepareReportData();
    LoadSelectedReport();
    ShowGrids();
    UpdateProposalTitles();
    ShowAllocationIncentive();
    isModified = false;
}

void TControllerProposalNew::ShowGrids()
{
    view.RefreshItemGrid();
    view.RefreshExtraLineGrids();
}

void TControllerProposalNew::StoreAndRefreshOnTabChange()
{
    if (!measureEngine)
        return;
    if (!isModified) {
        // Lines the report page added or changed through the service show when the user turns to them.
        if (view.tcProposalView->currentIndex() == 1)
            RefreshExtraLines();
        return;
    }
    StoreItemCosts();
    RefreshAll();
    QApplication::beep();
}

void TControllerProposalNew::UpdateProposalTitles()
{
    const auto& proposals = measureEngine->GetProposals().items;
    const int n = int(proposals.size());
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (proposals[size_t(i)].get() == currentProposal)
            k = i + 1;
    view.lblProposalTitle->setText(currentProposal ? currentProposal->title : QString());
    view.lblProposalSubTitle->setText(QStringLiteral("%1 of %2 proposals").arg(k).arg(n));
    view.btnPreviousProposal->setEnabled(k != 1);
    view.btnNextProposal->setEnabled(k != n);
    view.btnAddProposal->setEnabled(!readOnly);
    view.btnDeleteProposal->setEnabled(!readOnly);
}

void TControllerProposalNew::ShowProposalFilter()
{
    const QString filter = currentProposal ? currentProposal->classIdentifierFilter : QString();
    view.edtFilterClassType->setText(filter);
    filterItems = commatext::Split(filter);
}

// ---- proposals

void TControllerProposalNew::SwitchToProposal(const QString& id)
{
    StoreItemCosts();
    FOApplication().currentProposalID = id;
    currentProposal = measureEngine->GetProposal(id);
    ShowProposalFilter();
    // Each proposal keeps its own allocation.
    proposalDTOs->fundingSourceName = currentProposal ? currentProposal->selectedFundingSourceName : QString();
    ShowAllocation();
    RefreshAll();
}

void TControllerProposalNew::AddProposal()
{
    if (readOnly || !measureEngine)
        return;
    StoreItemCosts();
    QString title;
    for (int n = 1;; ++n) {
        title = QStringLiteral("Proposal %1").arg(n);
        const auto& proposals = measureEngine->GetProposals().items;
        if (std::none_of(proposals.begin(), proposals.end(), [&](const auto& p) { return p->title == title; }))
            break;
    }
    QString id;
    {
        TEngineLock lock(serviceModel);
        id = measureEngine->AddProposal(title, QString());
        measureEngine->UseAllFirstOptionsInProposal(id);
        const auto& proposals = measureEngine->GetProposals().items;
        if (proposals.size() > 1)
            measureEngine->CopyProposalCostAndPricing(proposals[proposals.size() - 2]->id, id);
        // The new proposal starts on the allocation shown.
        measureEngine->GetProposal(id)->selectedFundingSourceName = proposalDTOs->fundingSourceName;
    }
    FOApplication().currentProposalID = id;
    currentProposal = measureEngine->GetProposal(id);
    ShowProposalFilter();
    SaveFile();
    RefreshAll();
}

void TControllerProposalNew::DoDeleteProposal()
{
    if (readOnly || !measureEngine)
        return;
    if (measureEngine->GetProposals().items.size() <= 1) {
        MessageService().ShowMessage(QStringLiteral("Could not delete proposal. There must be at least one proposal"));
        return;
    }
    MessageService().Confirm(QStringLiteral("Do you want to delete the current Proposal?"), [this](bool yes) {
        if (!yes || !measureEngine)
            return;
        {
            TEngineLock lock(serviceModel);
            measureEngine->DeleteProposal(FOApplication().currentProposalID);
        }
        currentProposal = nullptr;
        proposalDTOs->proposedItemCostOptionsDTO.clear();
        SwitchToProposal(measureEngine->GetProposals().items.front()->id);
    });
}

void TControllerProposalNew::ShowNextProposal()
{
    if (!measureEngine)
        return;
    const auto& proposals = measureEngine->GetProposals().items;
    for (size_t k = 0; k + 1 < proposals.size(); ++k)
        if (proposals[k]->id == FOApplication().currentProposalID) {
            SwitchToProposal(proposals[k + 1]->id);
            return;
        }
}

void TControllerProposalNew::ShowPreviousProposal()
{
    if (!measureEngine)
        return;
    const auto& proposals = measureEngine->GetProposals().items;
    for (size_t k = 1; k < proposals.size(); ++k)
        if (proposals[k]->id == FOApplication().currentProposalID) {
            SwitchToProposal(proposals[k - 1]->id);
            return;
        }
}

void TControllerProposalNew::StampProposal(const std::function<void()>& change)
{
    TEngineLock lock(serviceModel);
    if (change)
        change();
    measureEngine->UpdateLastChanged(currentProposal->id);
}

// ---- proposed items

void TControllerProposalNew::BuildProposedItemRows()
{
    TEngineLock lock(serviceModel);
    proposalOptionItems.reset();
    proposalDTOs->proposedItemCostOptionsDTO.clear();
    proposalOptionItems = measureEngine->CollectItemsAndReplacementOptionsForFile(true, currentProposal->id, true);
    proposalDTOs->BuildRows(*proposalOptionItems);
}

void TControllerProposalNew::StoreItemCosts()
{
    if (readOnly || !measureEngine || !proposalDTOs)
        return;
    TEngineLock lock(serviceModel);
    const auto rows = proposalDTOs->AllRows();
    for (const TProposalItemCostDTO* row : rows) {
        if (row->use == row->wasUsed)
            continue;
        auto mark = [&](const QString& measureID, const QString& transformationID, const QString& areaID) {
            TransformationV1* t = measureEngine->GetTransformation(measureID, transformationID);
            if (!t || !t->actionV1)
                return;
            for (const auto& target : t->actionV1->targets)
                if (target->areaCompareID == areaID)
                    target->usedInProposal = row->use;
        };
        for (const auto* entry : row->instances)
            mark(entry->responsibleMeasureID, entry->transformationID, entry->areaID);
        for (const auto* entry : row->associatedInstances)
            mark(entry->responsibleMeasureID, entry->transformationID, entry->areaID);
    }
    for (const TProposalItemCostDTO* row : rows) {
        auto store = [&](const QString& measureID, const QString& transformationID) {
            TransformationV1* t = measureEngine->GetTransformation(measureID, transformationID);
            if (!t)
                return;
            // The grid carries no maintenance costs: what other screens stored stays.
            const bool hasAction = t->actionV1 != nullptr;
            measureEngine->UpdateItemCosts(transformationID, row->costMaterial, row->costLabor,
                                           hasAction ? t->actionV1->unitMaintenanceItemCost : 0,
                                           hasAction ? t->actionV1->unitMaintenanceLaborCost : 0,
                                           hasAction ? t->actionV1->unitMaintenanceOtherCost : 0, row->priceMaterial,
                                           row->priceLabor, row->materialTax, row->installationTax, measureID,
                                           row->fundingSourceName);
        };
        for (const auto* entry : row->instances)
            store(entry->responsibleMeasureID, entry->transformationID);
        for (const auto* entry : row->associatedInstances)
            store(entry->responsibleMeasureID, entry->transformationID);
        const_cast<TProposalItemCostDTO*>(row)->wasUsed = row->use;
    }
    if (currentProposal)
        currentProposal->selectedFundingSourceName = proposalDTOs->fundingSourceName;
    measureEngine->UpdateFile();
}

void TControllerProposalNew::SaveFile()
{
    if (readOnly || !measureEngine)
        return;
    TFOApplication& application = FOApplication();
    {
        TEngineLock lock(serviceModel);
        measureEngine->UpdateFile();
    }
    application.MarkCurrentFileAsChanged();
    application.UpdateHash(application.CurrentFile().get(), false, true);
    application.SaveAnchor();
}

void TControllerProposalNew::ProposedItemCellClick(int column, int row)
{
    if (readOnly || !proposalDTOs)
        return;
    TProposalItemCostDTO* r = proposalDTOs->GetProposalItemCostDTOByRow(row, filterItems);
    if (!r)
        return;
    if (column == 0) {
        isModified = true;
        if (r->use) {
            r->use = false;
        } else {
            if (TProposedItemCostOptionsDTO* group = proposalDTOs->GetOptionsGroupByOption(r))
                for (auto& option : group->options)
                    option->use = false;
            r->use = true;
        }
        view.RefreshItemGrid();
        StampProposal();
    } else if (column == 3 || column == 4 || column == 7 || column == 8) {
        OpenItemCostDialog(*r, row);
    }
}

void TControllerProposalNew::OpenItemCostDialog(TProposalItemCostDTO& r, int gridRow)
{
    if (OpenDialog())
        return;
    auto* dialog = new TSubControllerProposalItemCost(&view);
    dialog->dto.title = r.proposedItemName;
    dialog->dto.priceMaterial = r.priceMaterial;
    dialog->dto.priceLabor = r.priceLabor;
    dialog->dto.costMaterial = r.costMaterial;
    dialog->dto.costLabor = r.costLabor;
    dialog->dto.taxMaterial = r.materialTax;
    dialog->dto.taxInstallation = r.installationTax;
    dialog->dto.row = gridRow;
    dialog->OnClose = [this, dialog](TSubControllerBase&, TDialogResult) {
        TProposalItemCostDTO* row = proposalDTOs ? proposalDTOs->GetProposalItemCostDTOByRow(dialog->dto.row, filterItems) : nullptr;
        if (!row)
            return;
        row->priceMaterial = dialog->dto.priceMaterial;
        row->priceLabor = dialog->dto.priceLabor;
        row->costMaterial = dialog->dto.costMaterial;
        row->costLabor = dialog->dto.costLabor;
        row->materialTax = dialog->dto.taxMaterial;
        row->installationTax = dialog->dto.taxInstallation;
        StampProposal();
        isModified = true;
        view.RefreshItemGrid();
    };
    tempSubController = dialog;
    dialog->Present(&view);
}

// ---- tools

void TControllerProposalNew::FillTools()
{
    view.cbMarginSelector->setCurrentIndex(Settings() ? Settings()->ApplyPriceMethod().GetValueOrDefault() : 0);
    // The tax rate the program gives, by its expression when that yields a number, else its plain
    // rate; an expression that cannot be read counts as none.
    double tax = 0;
    bool fromExpression = false;
    const auto program = ProposalFile()._Program();
    if (program) {
        const QString expressionText = program->TaxMaterialExpression().GetValueOrDefault();
        if (!expressionText.trimmed().isEmpty()) {
            try {
                const auto expression = expressionjson::ReadExpression(expressionText);
                TExpressionEngine engine;
                engine.SetupFileData(&ProposalFile());
                const TResult result = engine.CalculateExpression(expression.get(), nullptr, nullptr);
                fromExpression = result.dataType != rdtError
                                 && ParseNumber(TExpressionEngine::ResultToString(result), tax);
            } catch (const std::exception&) {
                fromExpression = false;
            }
        }
        if (!fromExpression)
            tax = program->TaxMaterial().GetValueOrDefault();
    }
    view.edtTax->setText(numfmt::FormatGeneral(tax));
    proposalDTOs->fundingSourceName = currentProposal->selectedFundingSourceName;
    ShowAllocation();
}

void TControllerProposalNew::ShowAllocation()
{
    const QSignalBlocker blocker(view.cbFundingSource);
    view.cbFundingSource->clear();
    const QStringList selected = commatext::Split(ProposalFile().SelectedFundingSources().GetValueOrDefault());
    if (const TFundingSources* sources = fundingSourceHelper->FundingSources())
        for (const auto& source : sources->fundingSources)
            if (selected.isEmpty() || selected.contains(source->name, Qt::CaseInsensitive))
                view.cbFundingSource->addItem(source->name);
    view.cbFundingSource->setCurrentIndex(view.cbFundingSource->findText(proposalDTOs->fundingSourceName, Qt::MatchExactly));
    view.lblFundingSourcePrompt->setVisible(view.cbFundingSource->currentIndex() == -1);
}

namespace {
int FundingSourceIndex(const TFundingSourceHelper& helper, const QString& name)
{
    const TFundingSources* sources = helper.FundingSources();
    if (!sources || name.isEmpty())
        return -1;
    for (size_t k = 0; k < sources->fundingSources.size(); ++k)
        if (sources->fundingSources[k]->name == name)
            return int(k);
    return -1;
}
}

void TControllerProposalNew::ApplyFundingSourceCosts()
{
    const QString& chosen = proposalDTOs->fundingSourceName;
    if (chosen.isEmpty())
        return;
    const int k = FundingSourceIndex(*fundingSourceHelper, view.cbFundingSource->currentText());
    for (TProposalItemCostDTO* row : proposalDTOs->AllRows()) {
        row->fundingSourceItem = fundingSourceHelper->GetCostItemsForCatalogIDAndFundingSource(row->proposedItemName, k);
        if (row->fundingSourceName == chosen)
            continue;
        row->fundingSourceName = chosen;
        if (row->fundingSourceItem) {
            row->priceMaterial = row->fundingSourceItem->materialPrice;
            row->priceLabor = row->fundingSourceItem->installationPrice;
        }
    }
}

void TControllerProposalNew::ChangeFundingSource()
{
    if (view.cbFundingSource->currentIndex() < 0)
        return;
    proposalDTOs->fundingSourceName = view.cbFundingSource->currentText();
    const int k = FundingSourceIndex(*fundingSourceHelper, proposalDTOs->fundingSourceName);
    for (TProposalItemCostDTO* row : proposalDTOs->AllRows()) {
        row->fundingSourceItem = fundingSourceHelper->GetCostItemsForCatalogIDAndFundingSource(row->proposedItemName, k);
        row->fundingSourceName = proposalDTOs->fundingSourceName;
        if (row->fundingSourceItem) {
            row->priceMaterial = row->fundingSourceItem->materialPrice;
            row->priceLabor = row->fundingSourceItem->installationPrice;
        }
    }
}

void TControllerProposalNew::FundingSourceChanged()
{
    if (!measureEngine)
        return;
    if (readOnly) {
        ShowAllocation();
        return;
    }
    isModified = true;
    ChangeFundingSource();
    StampProposal();
    view.RefreshItemGrid();
    view.edtFundingSourceIncentivePercentage->setText(
        numfmt::FormatGeneral(fundingSourceHelper->GetFundingSourceDefaultIncentive(proposalDTOs->fundingSourceName)));
    view.lblFundingSourcePrompt->hide();
}

void TControllerProposalNew::ApplyToRows(int selectorIndex,
                                         const std::function<void(TProposalItemCostDTO&, bool, bool)>& change)
{
    const bool material = AppliesToMaterial(selectorIndex);
    const bool labor = AppliesToLabor(selectorIndex);
    const int count = proposalDTOs->GetTotalItemCostOptionsCount(filterItems);
    for (int r = 0; r < count; ++r)
        if (TProposalItemCostDTO* row = proposalDTOs->GetProposalItemCostDTOByRow(r, filterItems))
            change(*row, material, labor);
    view.RefreshItemGrid();
    StampProposal();
    isModified = true;
}

void TControllerProposalNew::DoApplyMargin()
{
    double m = 0;
    if (readOnly || !measureEngine || !ParseNumber(view.edtMargin->text(), m))
        return;
    MessageService().Confirm(kMarginQuestion, [this, m](bool yes) {
        if (!yes || !measureEngine)
            return;
        ApplyToRows(view.cbMarginSelector->currentIndex(), [m](TProposalItemCostDTO& row, bool material, bool labor) {
            if (material)
                row.priceMaterial = row.costMaterial * (m / 100 + 1);
            if (labor)
                row.priceLabor = row.costLabor * (m / 100 + 1);
        });
    });
}

void TControllerProposalNew::DoApplyTax()
{
    double t = 0;
    if (readOnly || !measureEngine || !ParseNumber(view.edtTax->text(), t))
        return;
    MessageService().Confirm(kTaxQuestion, [this, t](bool yes) {
        if (!yes || !measureEngine)
            return;
        ApplyToRows(view.cbTaxSelector->currentIndex(), [t](TProposalItemCostDTO& row, bool material, bool labor) {
            if (material)
                row.materialTax = row.priceMaterial * t / 100;
            if (labor)
                row.installationTax = row.priceLabor * t / 100;
        });
    });
}

void TControllerProposalNew::ApplyAllocationIncentive()
{
    double percentage = 0;
    if (readOnly || !measureEngine || !ParseNumber(view.edtFundingSourceIncentivePercentage->text(), percentage))
        return;
    {
        TEngineLock lock(serviceModel);
        currentProposal->fundingSourceIncentivePercentage = percentage;
        measureEngine->UpdateLastChanged(currentProposal->id);
    }
    StoreItemCosts();
    RefreshAll();
}

void TControllerProposalNew::ShowAllocationIncentive()
{
    view.edtFundingSourceIncentivePercentage->setText(numfmt::FormatGeneral(currentProposal->fundingSourceIncentivePercentage));
    const auto& file = measureEngine->ResultProjection().fileProjection;
    const double amount = file && file->proposalFundingSourceIncentiveAmount ? file->proposalFundingSourceIncentiveAmount->totalCost : 0;
    view.lblFundingSourceIncentiveAmkount->setText(FormatMoney(amount));
}

void TControllerProposalNew::OpenClassTypeFilter()
{
    if (OpenDialog() || !measureEngine)
        return;
    auto* dialog = new TSubControllerProposalFilter(&view);
    dialog->dto.filterString = view.edtFilterClassType->text();
    dialog->OnClose = [this, dialog](TSubControllerBase&, TDialogResult) {
        if (!measureEngine)
            return;
        view.edtFilterClassType->setText(dialog->dto.filterString);
        filterItems = commatext::Split(dialog->dto.filterString);
        if (!readOnly) {
            TEngineLock lock(serviceModel);
            currentProposal->classIdentifierFilter = commatext::Join(filterItems);
        }
        view.RefreshItemGrid();
    };
    tempSubController = dialog;
    dialog->Present(&view);
}

// ---- extra lines

void TControllerProposalNew::BuildExtraLineDTOs()
{
    TEngineLock lock(serviceModel);
    proposalDTOs->additionalCostDTO.clear();
    proposalDTOs->additionalIncentiveDTO.clear();
    for (const auto& cost : currentProposal->additionalCosts)
        proposalDTOs->additionalCostDTO.push_back(
            std::make_unique<TExtraLineDTO>(TExtraLineDTO{cost->title, cost->cost, currentProposal->id, cost->id}));
    for (const auto& saving : currentProposal->additionalProposalIncentives)
        proposalDTOs->additionalIncentiveDTO.push_back(
            std::make_unique<TExtraLineDTO>(TExtraLineDTO{saving->title, saving->amount, currentProposal->id, saving->id}));
}

void TControllerProposalNew::RefreshExtraLines()
{
    if (!measureEngine)
        return;
    BuildExtraLineDTOs();
    Recalculate();
    view.RefreshExtraLineGrids();
}

void TControllerProposalNew::AdditionalCostCellClick(int column, int row) { ExtraLineClick(false, column, row); }
void TControllerProposalNew::AdditionalSavingCellClick(int column, int row) { ExtraLineClick(true, column, row); }

void TControllerProposalNew::ExtraLineClick(bool isSaving, int column, int row)
{
    if (readOnly || !measureEngine || OpenDialog())
        return;
    const auto& lines = isSaving ? proposalDTOs->additionalIncentiveDTO : proposalDTOs->additionalCostDTO;
    if (row < 0 || row > int(lines.size()))
        return;
    if (row == int(lines.size())) {
        if (column != 0)
            return;
        isModified = true;
        TEngineLock lock(serviceModel);
        if (isSaving) {
            ManualIncentive* line = measureEngine->AddAdditionalProposalIncentive(currentProposal->id);
            line->title = QStringLiteral("New Savings Item");
            line->amount = 0;
        } else {
            AdditionalCostItem* line = measureEngine->AddAddtionalProposalItem(currentProposal->id);
            line->title = QStringLiteral("New Cost Item");
            line->cost = 0;
            line->marginPercent = 0;
        }
        measureEngine->UpdateLastChanged(currentProposal->id);
        deferTimer->start();
        return;
    }
    const TExtraLineDTO line = *lines[size_t(row)];
    isModified = true;
    if (column == 0) {
        TEngineLock lock(serviceModel);
        if (isSaving)
            measureEngine->DeleteAdditionalProposalIncentive(line.proposalID, line.itemID);
        else
            measureEngine->DeleteAddtionalProposalItem(line.proposalID, line.itemID);
        measureEngine->UpdateLastChanged(line.proposalID);
        deferTimer->start();
        return;
    }
    auto* dialog = new TSubControllerProposalIncentive(&view);
    dialog->dto.title = line.costTypeName;
    dialog->dto.cost = line.cost;
    dialog->dto.row = row;
    dialog->dto.isSaving = isSaving;
    dialog->OnClose = [this, dialog, lineID = line.itemID](TSubControllerBase&, TDialogResult) {
        ExtraLineDialogClosed(dialog->dto.isSaving, lineID, dialog->dto.title, dialog->dto.cost);
    };
    tempSubController = dialog;
    dialog->Present(&view);
}

void TControllerProposalNew::ExtraLineDialogClosed(bool isSaving, const QString& lineID, const QString& title, double amount)
{
    if (!measureEngine)
        return;
    {
        // By the line's id: the report page may have added or removed lines while the dialog was open.
        TEngineLock lock(serviceModel);
        const QString& proposalID = currentProposal->id;
        if (isSaving) {
            if (ManualIncentive* line = measureEngine->GetAdditionalProposalIncentive(proposalID, lineID)) {
                line->title = title;
                line->amount = amount;
            }
        } else if (AdditionalCostItem* line = measureEngine->GetAddtionalProposalItem(proposalID, lineID)) {
            line->title = title;
            line->cost = amount;
        }
        measureEngine->UpdateLastChanged(proposalID);
        measureEngine->UpdateFile();
    }
    RefreshExtraLines();
}
