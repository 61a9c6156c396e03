// A technician prices the downloaded file's measures: an option toggled, a margin and a tax, an
// allocation, a permit as an extra cost, a second proposal on another allocation, and the report
// page in the embedded browser reading the figures from the local service and adding a line of
// its own, and the agreement's pages the page produces signed by the client with the pen; leaving
// stops the service and the next synchronisation uploads it all.
#include "ReportPageSteps.h"

#include "components/ImagePaintBox.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Base64.h"
#include "proposal/MeasuresEngine.h"
#include "screens/proposals/ReportPage.h"
#include "screens/proposals/SubControllerProposalIncentive.h"
#include "screens/proposals/ProposalViewNew.h"
#include "support/FreePort.h"
#include "support/PenStroke.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

namespace {

using V = TViewEnum;

class ProposalsFieldDay : public FieldDay {
protected:
    TProposalViewNew* Screen() { return road::ProposalScreen(*this); }
    void Tap(QTableView* grid, int row, int column)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    QString Cell(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }
    bool Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        if (index < 0)
            return false;
        box->setCurrentIndex(index);
        return true;
    }
    QVariant Evaluate(const QString& script) { return road::EvaluateOnReportPage(*this, script); }
};

TEST_F(ProposalsFieldDay, APricedProposalAndItsReportReachTheServiceWithTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    Screen()->Controller().reportServicePort = FreePort();
    // The file whose inventory has a measure chosen.
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Elm Street Laundry")));
    const QUuid fileID = application->CurrentFile()->ID();
    ASSERT_TRUE(Click(QStringLiteral("btnProposals")));
    ASSERT_TRUE(WaitForView(V::EditProposalNew));
    TProposalViewNew& screen = *Screen();
    EXPECT_EQ(screen.lblProposalTitle->text(), "Proposal 1");

    // The CFL fixtures' replacement, toggled off and on again.
    QTableView* items = screen.sgProposedItems;
    ASSERT_GE(items->model()->rowCount(), 1);
    EXPECT_EQ(Cell(items, 0, 1), "LED Downlight");
    EXPECT_EQ(Cell(items, 0, 0), "\u2714");
    Tap(items, 0, 0);
    EXPECT_EQ(Cell(items, 0, 0), "");
    Tap(items, 0, 0);
    EXPECT_EQ(Cell(items, 0, 0), "\u2714");

    // A margin of 20 % on the costs (48 and 35) and a tax of 8 % on the prices.
    ASSERT_TRUE(road::PriceProposal(*this, QStringLiteral("20"), QStringLiteral("8")));
    EXPECT_EQ(Cell(items, 0, 3), "$57.60");
    EXPECT_EQ(Cell(items, 0, 4), "$42.00");
    ASSERT_TRUE(Choose(screen.cbFundingSource, QStringLiteral("Utility rebate")));

    // A permit of 120 as an extra cost.
    screen.tcProposalView->setCurrentIndex(1);
    QTableView* costs = screen.sgAdditionalCosts;
    Tap(costs, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return costs->model()->rowCount() == 2; }, 10000));
    Tap(costs, 0, 1);
    auto* line = qobject_cast<TSubControllerProposalIncentive*>(screen.Controller().OpenDialog());
    ASSERT_TRUE(line);
    filescreens::Retype(line->edtTitle, QStringLiteral("Permit"));
    filescreens::Retype(line->edtIncentive, QStringLiteral("120"));
    QTest::mouseClick(line->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Cell(costs, 0, 1), "Permit");
    EXPECT_EQ(Cell(costs, 0, 2), "$120.00");
    const QString firstID = application->currentProposalID;

    // A second proposal on the state grant; each keeps its allocation.
    screen.tcProposalView->setCurrentIndex(0);
    ASSERT_TRUE(Click(QStringLiteral("btnAddProposal")));
    EXPECT_EQ(screen.lblProposalTitle->text(), "Proposal 2");
    ASSERT_TRUE(Choose(screen.cbFundingSource, QStringLiteral("State efficiency grant")));
    ASSERT_TRUE(Click(QStringLiteral("btnPreviousProposal")));
    EXPECT_EQ(screen.lblProposalTitle->text(), "Proposal 1");
    EXPECT_EQ(screen.cbFundingSource->currentText(), "Utility rebate");
    ASSERT_TRUE(Click(QStringLiteral("btnNextProposal")));
    EXPECT_EQ(screen.cbFundingSource->currentText(), "State efficiency grant");
    ASSERT_TRUE(Click(QStringLiteral("btnPreviousProposal")));

    // The report page renders the proposal's figures read from the service.
    ASSERT_TRUE(road::ShowReportPage(*this));
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('status').textContent")).toString(), "");
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('proposal').textContent")).toString(), "Proposal 1");
    EXPECT_TRUE(Evaluate(QStringLiteral("document.body.textContent.includes('Permit')")).toBool());

    // The page adds a line through the service; the grid shows it after the next look.
    Evaluate(QStringLiteral(R"(window.added = null;
        fetch("http://127.0.0.1:" + new URLSearchParams(location.search).get("port") + "/report/additionalCostItems",
              { method: "PUT", headers: { "Content-Type": "application/json", "Accept": "application/json" },
                body: JSON.stringify({ title: "Crane", cost: 300, marginPercent: 0 }) })
          .then(r => { window.added = r.status; }, e => { window.added = String(e); });
        true)"));
    ASSERT_TRUE(WaitFor([&] { return Evaluate(QStringLiteral("window.added")).isValid() && !Evaluate(QStringLiteral("window.added")).isNull(); }, 30000));
    EXPECT_EQ(Evaluate(QStringLiteral("window.added")).toInt(), 200);
    // Turning to the extra lines shows what the page added.
    screen.tcProposalView->setCurrentIndex(1);
    ASSERT_EQ(costs->model()->rowCount(), 3);
    EXPECT_EQ(Cell(costs, 1, 1), "Crane");
    EXPECT_EQ(Cell(costs, 1, 2), "$300.00");

    // The page posts the agreement's two pages; the signing dialog opens over the hidden page and
    // the client signs the first with the pen.
    screen.tcProposalView->setCurrentIndex(2);
    Evaluate(QStringLiteral(R"(window.posted = null;
        const canvas = document.createElement("canvas");
        canvas.width = 400; canvas.height = 300;
        const pen = canvas.getContext("2d");
        pen.fillStyle = "white"; pen.fillRect(0, 0, 400, 300);
        pen.fillStyle = "black"; pen.fillText("I agree to the proposal.", 20, 40);
        const page = canvas.toDataURL("image/jpeg", 0.9).split(",")[1];
        fetch("http://127.0.0.1:" + new URLSearchParams(location.search).get("port") + "/photos/photo",
              { method: "POST", headers: { "Content-Type": "application/json" },
                body: JSON.stringify({ identifier: "Proposal Agreement", pages: [page, page] }) })
          .then(r => { window.posted = r.status; }, e => { window.posted = String(e); });
        true)"));
    ASSERT_TRUE(WaitFor([&] { return Find<TImagePaintBox>(QStringLiteral("ImagePaintBox1")) != nullptr; }, 30000));
    ASSERT_TRUE(WaitFor([&] { return Evaluate(QStringLiteral("window.posted")).toInt() == 200; }, 30000))
        << Evaluate(QStringLiteral("window.posted")).toString().toStdString();
    EXPECT_FALSE(screen.Browser(false)->Widget().isVisible());
    EXPECT_EQ(TextOf(QStringLiteral("lblPageNumber")), "page 1 of 2");
    SignatureStroke(Find<TImagePaintBox>(QStringLiteral("ImagePaintBox1")));
    ASSERT_TRUE(Click(QStringLiteral("btnDone")));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("ImagePaintBox1")); }, 10000));
    EXPECT_TRUE(screen.Browser(false)->Widget().isVisible());

    // Leaving stops the service.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_FALSE(screen.Controller().IsServiceRunning());

    // The overview's Documents tile shows the agreement signed.
    ASSERT_TRUE(Click(QStringLiteral("btnDocuments")));
    ASSERT_TRUE(WaitForView(V::Attachments));
    EXPECT_EQ(filescreens::RowDetail(Find<TFOListView>(QStringLiteral("FOListView1")), QStringLiteral("Proposal Agreement"),
                                     QStringLiteral("det1")),
              "Is Signed: True");

    ASSERT_TRUE(SynchroniseFromHome());
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded);
    TMeasuresEngine engine;
    engine.SetFile(uploaded);
    const auto& proposals = engine.GetProposals().items;
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0]->id, firstID);
    EXPECT_EQ(proposals[0]->selectedFundingSourceName, "Utility rebate");
    EXPECT_EQ(proposals[1]->selectedFundingSourceName, "State efficiency grant");
    ASSERT_EQ(proposals[0]->additionalCosts.size(), 2u);
    EXPECT_EQ(proposals[0]->additionalCosts[0]->title, "Permit");
    EXPECT_EQ(proposals[0]->additionalCosts[0]->cost, 120);
    EXPECT_EQ(proposals[0]->additionalCosts[1]->title, "Crane");
    const auto measures = engine.GetMeasuresForProposal(proposals[0]->id);
    ASSERT_FALSE(measures.empty());
    const auto& action = measures.front()->transformations.front()->actionV1;
    EXPECT_DOUBLE_EQ(action->unitItemPrice, 57.6);
    EXPECT_DOUBLE_EQ(action->unitMaterialTax, 57.6 * 0.08);
    EXPECT_EQ(action->selectedFundingSourceName, "Utility rebate");
    EXPECT_TRUE(action->targets.front()->usedInProposal);

    // The signed agreement and its drawn-on page.
    const auto documents = jsonmodel::FromJson<TSignableDocuments>(uploaded->SignableDocuments().GetValueOrDefault());
    const TSignableDocument* agreement = nullptr;
    for (const auto& document : documents->documents)
        if (document->name == QLatin1String("Proposal Agreement"))
            agreement = document.get();
    ASSERT_TRUE(agreement) << "the signed agreement was not uploaded";
    EXPECT_TRUE(agreement->isSigned);
    ASSERT_EQ(agreement->pages.size(), 2u);
    bool pageArrived = false;
    for (const auto& request : service.Received("PUT Photos/Photo")) {
        const auto body = nlohmann::json::parse(request["body"].get<std::string>());
        pageArrived = pageArrived
                      || TPhotosEncodeDecode::PhotoFileName(QString::fromStdString(body["name"].get<std::string>()))
                             == TPhotosEncodeDecode::PhotoFileName(agreement->pages.front());
    }
    EXPECT_TRUE(pageArrived) << "the signed page was not uploaded";
}

}
