// The proposals screen's hosting of the report page: the local report service on the engine, the
// page of the chosen report, and the documents the page hands over for signing.
#include "screens/proposals/ControllerProposalNew.h"

#include "screens/proposals/ProposalControllerParts.h"

#include "app/CaseHelpers.h"
#include "app/CaseEdits.h"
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
#include "screens/proposals/ProposalViewNew.h"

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

namespace {

const QString kPortTaken = QStringLiteral(
    "The local webserver for the report generation was not started.\r\n"
    "Another application already uses the local port.\r\n"
    "Report generation will not work until the other application is closed.");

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
        PublishProjection();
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
    reportDue = true;
    if (view.IsReportTabShown()) {
        ShowDueReport();
        return;
    }
    // Until the tab is shown, a page the browser holds must not stay live: it may be of another
    // file, and it no longer shows what is due.
    if (TReportPage* browser = view.Browser(false))
        browser->Clear();
}

void TControllerProposalNew::ShowDueReport()
{
    if (!reportDue || !entered || !reportHelper || !view.IsReportTabShown())
        return;
    reportDue = false;
    const QString html = reportHelper->GetReport(view.cbReports->currentIndex());
    // Without a report for this file, or without the service, nothing of an earlier page may stay
    // live: it would read and change this file through the service. A port held by another
    // program would receive the client's data, so the page is not loaded then either.
    if (html.isEmpty() || !isWebservicePortAvailable) {
        if (TReportPage* browser = view.Browser(false))
            browser->Clear();
        return;
    }
    QFile page(ReportPageFile());
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(html.toUtf8()) < 0 || !page.flush()) {
        MessageService().ShowMessage(QStringLiteral("The report page could not be written: %1").arg(page.errorString()));
        if (TReportPage* browser = view.Browser(false))
            browser->Clear();
        return;
    }
    page.close();
    // A browser that cannot be made is told and the page stays blank; the screen stays usable.
    TReportPage* browser = nullptr;
    try {
        browser = view.Browser(true);
    } catch (const std::exception& error) {
        MessageService().ShowMessage(QString::fromStdString(error.what()));
        return;
    }
    browser->LoadReport(page.fileName(), reportServicePort, ServiceKey());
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
    if (const TEditAnswer answer = CaseEdits().AddSignedDocument(application.CurrentFile(), *document); !answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerProposalNew::HandOverPagesForSigning(const TSignableDocument& document)
{
    // The dialog stays open after this returns, so the service answers the page at once; the
    // dialog itself stores the document (or not, on Cancel) and marks the file for upload.
    auto* dialog = TSubControllerDocument::Open(&view, document, true,
                                                [this](const TSubControllerDocument::DTO&, TDialogResult) { DocumentDialogClosed(); });
    tempSubController = dialog;
    // The page must not draw over the dialog, nor take the client's taps meanwhile.
    if (TReportPage* browser = view.Browser(false))
        browser->Widget().hide();
}

void TControllerProposalNew::DocumentDialogClosed()
{
    if (TReportPage* browser = view.Browser(false))
        browser->Widget().show();
}
