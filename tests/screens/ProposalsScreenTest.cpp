// The proposals screen: its proposals, the proposed items with their costs and tools, the extra
// lines, the modes, the report service's port and the pages the report page hands over for signing,
// through the widgets a user touches.
#include "ProposalsFixture.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "components/FingerTickDelegate.h"
#include "components/ImagePaintBox.h"
#include "components/StyleBook.h"
#include "components/PartNavigationHeader.h"
#include "model/ClassMappingHelpers.h"
#include "model/QIRASettings.h"
#include "model/json/USignableDocuments.h"
#include "report/RESTServiceModel.h"
#include "report/ServiceKey.h"
#include "screens/documents/SubControllerDocument.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/proposals/ProposalGridModels.h"
#include "support/PenStroke.h"
#include "support/SensorsAreControls.h"
#include "support/StoredColumn.h"
#include "support/WaitFor.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTcpServer>
#include <cmath>
#include <functional>
#include <future>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

std::unique_ptr<TMeasuresEngine> StoredEngine(const std::shared_ptr<TIBF_File>& file)
{
    auto engine = std::make_unique<TMeasuresEngine>();
    engine->SetFile(file);
    return engine;
}

// A removal, in the measure, of every item of that identity hash; answers its id.
QString AppendRemovalOfHash(TMeasuresEngine& engine, const QString& measureID, const QString& hash)
{
    auto removal = std::make_unique<TransformationV1>();
    removal->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    removal->operation = QStringLiteral("remove");
    removal->filter = std::make_unique<Filter>();
    removal->filter->filterMode = QStringLiteral("hash");
    removal->filter->filterHash = hash;
    removal->actionV1 = std::make_unique<TransformationActionV1>();
    const QString id = removal->id;
    engine.GetMeasure(measureID)->transformations.push_back(std::move(removal));
    return id;
}

// The transformation of the proposal's measure clone that puts in that item.
TransformationV1* ProposalTransformation(TMeasuresEngine& engine, const QString& proposalID, int index)
{
    const auto measures = engine.GetMeasuresForProposal(proposalID);
    return measures.empty() ? nullptr : measures.front()->transformations[size_t(index)].get();
}

// What the report page reads from the screen's service: the file's totals of the proposal shown.
nlohmann::json ServedFileProjection(const TControllerProposalNew& screen)
{
    httplib::Client client("127.0.0.1", screen.reportServicePort);
    client.set_read_timeout(20);
    const auto answer = client.Get("/report/resultProjections",
                                   {{"Accept", "*/*"}, {"Cookie", std::string(kServiceKeyCookie) + "=" + screen.ServiceKey()}});
    if (!answer || answer->status != 200)
        return "no answer";
    return nlohmann::json::parse(answer->body)["fileProjection"];
}

// The warnings of transformations that name no items, counted while installed as the message handler.
int loggedTemplates = 0;
void CountTemplateWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("does not name the items")))
        ++loggedTemplates;
}

// The electricity of one of the file's totals as the page reads it.
double Electricity(const nlohmann::json& values)
{
    for (const auto& pair : values)
        if (pair["energyType"] == "Electricity")
            return pair["value"].get<double>();
    return NAN;
}

const QString kLampAndTube[] = {QStringLiteral("LED lamp"), QStringLiteral("(optional) LED tube"), QStringLiteral("Smart timer")};

}

// The three tabs, the allocation and report selectors and the rows of an opened list take a finger.
TEST_F(ProposalsScreen, TheTabsAndTheReportSelectorTakeAFinger)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    screen->window()->setStyleSheet(StyleBook::StyleSheet());  // as the main window has it
    const QTabBar* tabs = screen->tcProposalView->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_GE(tabs->tabRect(tab).height(), 40) << tabs->tabText(tab).toStdString();
    QComboBox* allocation = screen->cbFundingSource;
    EXPECT_GE(allocation->height(), 40);
    ASSERT_GT(allocation->count(), 0);
    allocation->showPopup();
    ASSERT_TRUE(WaitFor([&] { return allocation->view()->isVisible(); }));
    EXPECT_GE(allocation->view()->visualRect(allocation->model()->index(0, 0)).height(), 40);
    allocation->hidePopup();
    screen->tcProposalView->setCurrentIndex(2);
    ASSERT_TRUE(WaitFor([&] { return screen->cbReports->isVisible(); }));
    EXPECT_GE(screen->cbReports->height(), 40);
}

// Wide, the item column takes the room the other columns leave; narrow, it keeps its names whole
// and the grid scrolls sideways.
TEST_F(ProposalsScreen, TheItemColumnTakesTheFreeWidthWithoutSqueezingItsNames)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    QTableView* grid = screen->sgProposedItems;
    QHeaderView* header = grid->horizontalHeader();
    const auto namesWidth = [&] { return static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(kProposedItemColumn); };
    const auto columnsWidth = [&] {
        int width = 0;
        for (int column = 0; column < header->count(); ++column)
            width += header->sectionSize(column);
        return width;
    };
    ASSERT_TRUE(WaitFor([&] { return columnsWidth() == grid->viewport()->width(); }))
        << "columns " << columnsWidth() << " wide in a view " << grid->viewport()->width() << " wide";
    EXPECT_GE(header->sectionSize(kProposedItemColumn), namesWidth());

    screen->resize(360, 768);
    ASSERT_TRUE(WaitFor([&] { return columnsWidth() > grid->viewport()->width(); }))
        << "columns " << columnsWidth() << " wide in a view " << grid->viewport()->width() << " wide";
    EXPECT_GE(header->sectionSize(kProposedItemColumn), namesWidth());
}

// The other columns are as wide as their widest text or their heading, after every change of the
// rows and of the grid's font.
TEST_F(ProposalsScreen, TheOtherColumnsFollowTheWidthOfTheirTexts)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    QTableView* grid = screen->sgProposedItems;
    QHeaderView* header = grid->horizontalHeader();
    const auto unfitColumns = [&] {
        QList<int> unfit;
        for (int column = 0; column < header->count(); ++column) {
            const int cells = static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column);
            const int contents = std::max({cells, header->sectionSizeHint(column), header->minimumSectionSize()});
            if (column != kProposedItemColumn && header->sectionSize(column) != contents)
                unfit.append(column);
        }
        return unfit;
    };
    EXPECT_EQ(unfitColumns(), QList<int>());

    const int materialWidth = header->sectionSize(3);
    screen->edtMargin->setText(QStringLiteral("100000"));
    screen->cbMarginSelector->setCurrentIndex(1);
    messages.answers = {true};
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    ASSERT_EQ(Cell(grid, 0, 3), "$10,010.00");
    EXPECT_GT(header->sectionSize(3), materialWidth);
    EXPECT_EQ(unfitColumns(), QList<int>());

    QFont larger = grid->font();
    larger.setPointSize(larger.pointSize() * 2);
    grid->setFont(larger);
    EXPECT_GT(header->sectionSize(3), materialWidth * 3 / 2);
    EXPECT_EQ(unfitColumns(), QList<int>());
}

TEST_F(ProposalsScreen, AFileWithoutProposalsGetsProposal1WithEveryFirstOptionUsed)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    EXPECT_EQ(screen->NavigationHeader1->lblTitle->text(), "Proposals");
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "1 of 1 proposals");
    EXPECT_FALSE(screen->btnPreviousProposal->isEnabled());
    EXPECT_FALSE(screen->btnNextProposal->isEnabled());
    EXPECT_EQ(Column(screen->sgProposedItems, 1), QStringList(std::begin(kLampAndTube), std::end(kLampAndTube)));
    EXPECT_EQ(Column(screen->sgProposedItems, 0), QStringList({"\u2714", "", "\u2714"}));
    // Per unit: 20 + 10, no tax; the costs 10 + 5. Money in the one format.
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 6), "$30.00");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 9), "$15.00");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 2), "8");
    EXPECT_EQ(screen->edtTax->text(), "6.25");
    EXPECT_TRUE(screen->lblFundingSourcePrompt->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->cbFundingSource->count(), 2);
    EXPECT_TRUE(screen->cbFundingSource->isEnabled());
}

// Proposal 1 is made for the visit: a look at a file without proposals (none stored, or an empty
// list) leaves it as it was, and the first change brings the proposal into the file.
TEST_F(ProposalsScreen, ALookAtAFileWithoutProposalsLeavesItAsItWasUntilAChange)
{
    for (const NString& none : {NString(), NString(QStringLiteral(R"({"items":[]})"))}) {
        SCOPED_TRACE(none.GetValueOrDefault().toStdString());
        const auto file = AddFile();
        file->SetFileProposals(none);
        App().SaveAnchor();
        const QString measures = file->FileMeasures().GetValueOrDefault();
        const TDateTime stamped = file->LastModifiedDate();
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
        ASSERT_NO_FATAL_FAILURE(Leave());
        EXPECT_EQ(file->FileProposals(), none);
        EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), measures);
        EXPECT_EQ(file->LastModifiedDate(), stamped);

        ASSERT_NO_FATAL_FAILURE(Enter(file));
        Tap(screen->sgProposedItems, 2, 0);
        ASSERT_NO_FATAL_FAILURE(Leave());
        const auto engine = StoredEngine(file);
        ASSERT_EQ(engine->GetProposals().items.size(), 1u);
        EXPECT_EQ(engine->GetProposals().items[0]->title, "Proposal 1");
        EXPECT_NE(file->LastModifiedDate(), stamped);
    }
}

TEST_F(ProposalsScreen, TheOptionsOfAnItemAreAChoiceAndLeavingStoresItWithTheMaintenanceCostsKept)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const QString proposal = App().currentProposalID;
    Tap(screen->sgProposedItems, 1, 0);
    EXPECT_EQ(Column(screen->sgProposedItems, 0), QStringList({"", "\u2714", "\u2714"}));
    Tap(screen->sgProposedItems, 2, 0);
    EXPECT_EQ(Column(screen->sgProposedItems, 0), QStringList({"", "\u2714", ""}));
    EXPECT_TRUE(Controller().IsModified());

    // A new material price for the lamp through its dialog.
    Tap(screen->sgProposedItems, 0, 3);
    auto* dialog = OpenDialog<TSubControllerProposalItemCost>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->view->lblTitle->text(), "Cost and price for LED lamp");
    dialog->edtPriceMaterial->setText(QStringLiteral("25"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$25.00");
    ASSERT_NO_FATAL_FAILURE(Leave());

    auto engine = StoredEngine(file);
    TransformationV1* lamp = ProposalTransformation(*engine, proposal, 0);
    TransformationV1* tube = ProposalTransformation(*engine, proposal, 1);
    TransformationV1* timer = ProposalTransformation(*engine, proposal, 2);
    ASSERT_TRUE(lamp && tube && timer);
    const auto used = [](const TransformationV1& t) {
        std::vector<bool> flags;
        for (const auto& target : t.actionV1->targets)
            flags.push_back(target->usedInProposal);
        return flags;
    };
    EXPECT_EQ(used(*lamp), std::vector<bool>({false, false}));
    EXPECT_EQ(used(*tube), std::vector<bool>({true, true}));
    EXPECT_EQ(used(*timer), std::vector<bool>({false, false}));
    EXPECT_EQ(lamp->actionV1->unitItemPrice, 25);
    // Storing the grid's costs keeps what other screens stored as maintenance costs.
    EXPECT_EQ(lamp->actionV1->unitMaintenanceItemCost, 3);
    EXPECT_EQ(lamp->actionV1->unitMaintenanceLaborCost, 2);
    EXPECT_EQ(lamp->actionV1->unitMaintenanceOtherCost, 1);
    EXPECT_TRUE(IsFileModified(*file));
}

TEST_F(ProposalsScreen, SwitchingProposalsKeepsEachProposalsAllocation)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    screen->cbFundingSource->setCurrentText(QStringLiteral("State grant"));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$13.00");
    EXPECT_EQ(screen->edtFundingSourceIncentivePercentage->text(), "35");
    QTest::mouseClick(screen->btnAddProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 2");
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "2 of 2 proposals");
    screen->cbFundingSource->setCurrentText(QStringLiteral("Utility rebate"));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$11.00");

    QTest::mouseClick(screen->btnPreviousProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
    EXPECT_EQ(screen->cbFundingSource->currentText(), "State grant");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$13.00");
    QTest::mouseClick(screen->btnNextProposal, Qt::LeftButton);
    EXPECT_EQ(screen->cbFundingSource->currentText(), "Utility rebate");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$11.00");
    // The step button, now disabled, passed no focus on to Delete.
    EXPECT_FALSE(screen->btnNextProposal->isEnabled());
    EXPECT_NE(screen->window()->focusWidget(), screen->btnDeleteProposal);
    ASSERT_NO_FATAL_FAILURE(Leave());

    auto engine = StoredEngine(file);
    const auto& proposals = engine->GetProposals().items;
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0]->selectedFundingSourceName, "State grant");
    EXPECT_EQ(proposals[1]->selectedFundingSourceName, "Utility rebate");
    EXPECT_EQ(ProposalTransformation(*engine, proposals[0]->id, 0)->actionV1->unitItemPrice, 13);
    EXPECT_EQ(ProposalTransformation(*engine, proposals[1]->id, 0)->actionV1->unitItemPrice, 11);
}

TEST_F(ProposalsScreen, AddingTakesTheFirstFreeNumberAndDeletingShowsTheFirstProposal)
{
    const auto file = AddFile();
    {
        auto engine = StoredEngine(file);
        for (const QString& title : {QStringLiteral("Proposal 1"), QStringLiteral("Proposal 3")})
            engine->UseAllFirstOptionsInProposal(engine->AddProposal(title, QString()));
        engine->UpdateFile();
    }
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    QTest::mouseClick(screen->btnAddProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 2");
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "3 of 3 proposals");

    QTest::mouseClick(screen->btnPreviousProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 3");
    messages.answers = {false, true};
    QTest::mouseClick(screen->btnDeleteProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "2 of 3 proposals");
    QTest::mouseClick(screen->btnDeleteProposal, Qt::LeftButton);
    EXPECT_EQ(messages.questions, QStringList(2, "Do you want to delete the current Proposal?"));
    EXPECT_EQ(messages.defaultOf["Do you want to delete the current Proposal?"], TDefaultAnswer::No);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "1 of 2 proposals");

    messages.answers = {true};
    QTest::mouseClick(screen->btnDeleteProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "1 of 1 proposals");
    QTest::mouseClick(screen->btnDeleteProposal, Qt::LeftButton);
    EXPECT_EQ(messages.messages.back(), "Could not delete proposal. There must be at least one proposal");
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 2");
}

TEST_F(ProposalsScreen, MarginAndTaxChangeTheRowsShownAfterTheQuestion)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    screen->edtMargin->setText(QStringLiteral("15"));
    screen->cbMarginSelector->setCurrentIndex(1);
    messages.answers = {false};
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$20.00");
    messages.answers = {true};
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$11.50");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 4), "$10.00");

    // The class filter leaves the lamps alone: only the timer's labour price and tax change.
    Controller().OpenClassTypeFilter();
    auto* filter = OpenDialog<TSubControllerProposalFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->lbCheckListBox->count(), 2);
    filter->lbCheckListBox->item(0)->setCheckState(Qt::Checked);  // "Control"
    QTest::mouseClick(filter->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(screen->edtFilterClassType->text(), "Control");
    EXPECT_EQ(Column(screen->sgProposedItems, 1), QStringList{"Smart timer"});
    screen->cbMarginSelector->setCurrentIndex(2);
    messages.answers = {true, true};
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    screen->edtTax->setText(QStringLiteral("8"));
    screen->cbTaxSelector->setCurrentIndex(0);
    QTest::mouseClick(screen->btnApplyTax, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 4), "$17.25");  // 15 x 1.15, after 30 x 1.15 for the material
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 5), FormatMoney(34.5 * 0.08 + 17.25 * 0.08));

    // Clearing the filter shows the lamps with their prices as before.
    Controller().OpenClassTypeFilter();
    filter = OpenDialog<TSubControllerProposalFilter>();
    filter->lbCheckListBox->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(filter->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$11.50");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 5), "$0.00");

    // A malformed number does nothing and asks nothing.
    const auto questions = messages.questions.size();
    screen->edtMargin->setText(QStringLiteral("1.2.3"));
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    EXPECT_EQ(messages.questions.size(), questions);
}

// A proposal keeps no margin or tax rate of its own, only the prices and taxes they made: a rate
// applied to one proposal is not shown beside another. The margin box stands empty and the tax box
// shows the program's rate whenever a proposal is shown.
TEST_F(ProposalsScreen, ARateAppliedToOneProposalIsNotShownBesideAnother)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    EXPECT_EQ(screen->edtMargin->text(), "");
    screen->cbMarginSelector->setCurrentIndex(1);  // material
    screen->cbTaxSelector->setCurrentIndex(1);
    const auto apply = [&](QLineEdit* box, QPushButton* button, const QString& rate) {
        box->setText(rate);
        messages.answers = {true};
        QTest::mouseClick(button, Qt::LeftButton);
    };
    apply(screen->edtMargin, screen->btnApplyMargin, QStringLiteral("20"));
    apply(screen->edtTax, screen->btnApplyTax, QStringLiteral("8"));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$12.00");

    QTest::mouseClick(screen->btnAddProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 2");
    EXPECT_EQ(screen->edtMargin->text(), "");
    EXPECT_EQ(screen->edtTax->text(), "6.25");
    apply(screen->edtMargin, screen->btnApplyMargin, QStringLiteral("10"));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$11.00");

    QTest::mouseClick(screen->btnPreviousProposal, Qt::LeftButton);
    EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$12.00");
    EXPECT_EQ(screen->edtMargin->text(), "");
    EXPECT_EQ(screen->edtTax->text(), "6.25");
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    EXPECT_EQ(screen->edtMargin->text(), "");
}

TEST_F(ProposalsScreen, ATaxExpressionThatCannotBeUsedFallsBackToTheProgramsRate)
{
    struct Case {
        const char* expression;
        const char* shown;
    };
    for (const Case& c : {Case{"not an expression", "6.25"}, Case{"{\"nodes\": [", "6.25"}, Case{"", "6.25"}}) {
        const auto file = AddFile();
        file->_Program()->SetTaxMaterialExpression(NString(QString::fromUtf8(c.expression)));
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        EXPECT_EQ(screen->edtTax->text(), QString::fromUtf8(c.shown)) << c.expression;
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

TEST_F(ProposalsScreen, ExtraLinesAreAddedEditedByTheirIdAndDeleted)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    screen->tcProposalView->setCurrentIndex(1);
    EXPECT_EQ(Column(screen->sgAdditionalCosts, 0), QStringList{"\u271A"});
    Tap(screen->sgAdditionalCosts, 0, 1);
    EXPECT_EQ(screen->sgAdditionalCosts->model()->rowCount(), 1);
    Tap(screen->sgAdditionalCosts, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalCosts->model()->rowCount() == 2; }, 5000));
    Tap(screen->sgAdditionalCosts, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalCosts->model()->rowCount() == 3; }, 5000));
    EXPECT_EQ(Column(screen->sgAdditionalCosts, 1), QStringList({"New Cost Item", "New Cost Item", ""}));

    // The second line's dialog is open when the report page removes the first line.
    Tap(screen->sgAdditionalCosts, 1, 1);
    auto* dialog = OpenDialog<TSubControllerProposalIncentive>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->view->lblTitle->text(), "Additional Cost");
    Proposal* proposal = Controller().CurrentProposal();
    const QString first = proposal->additionalCosts[0]->id;
    const QString second = proposal->additionalCosts[1]->id;
    Controller().Engine()->DeleteAddtionalProposalItem(proposal->id, first);
    dialog->edtTitle->setText(QStringLiteral("Permit"));
    dialog->edtIncentive->setText(QStringLiteral("120"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_EQ(proposal->additionalCosts.size(), 1u);
    EXPECT_EQ(proposal->additionalCosts[0]->id, second);
    EXPECT_EQ(proposal->additionalCosts[0]->title, "Permit");
    EXPECT_EQ(proposal->additionalCosts[0]->cost, 120);
    EXPECT_EQ(Column(screen->sgAdditionalCosts, 2), QStringList({"$120.00", ""}));

    // Saving lines: two added, the first deleted.
    Tap(screen->sgAdditionalSavings, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalSavings->model()->rowCount() == 2; }, 5000));
    Tap(screen->sgAdditionalSavings, 0, 2);
    dialog = OpenDialog<TSubControllerProposalIncentive>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->view->lblTitle->text(), "Additional Saving");
    dialog->edtIncentive->clear();
    dialog->edtTitle->setText(QStringLiteral("Rebate"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    Tap(screen->sgAdditionalSavings, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalSavings->model()->rowCount() == 3; }, 5000));
    Tap(screen->sgAdditionalSavings, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalSavings->model()->rowCount() == 2; }, 5000));
    EXPECT_EQ(Column(screen->sgAdditionalSavings, 1), QStringList({"New Savings Item", ""}));
    ASSERT_NO_FATAL_FAILURE(Leave());

    auto engine = StoredEngine(file);
    const Proposal* stored = engine->GetProposals().items.front().get();
    ASSERT_EQ(stored->additionalCosts.size(), 1u);
    EXPECT_EQ(stored->additionalCosts[0]->title, "Permit");
    EXPECT_EQ(stored->additionalProposalIncentives.size(), 1u);
}

TEST_F(ProposalsScreen, ItemCostDialogDerivesPricesAndTaxesAndRemembersTheMarginSelector)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    struct Case {
        const char* margin;
        int selector;
        const char* material;
        const char* labor;
    };
    // Costs 10 and 5; prices 20 and 10.
    for (const Case& c : {Case{"10", 0, "11", "5.5"}, Case{"10", 1, "11", "10"}, Case{"", 0, "10", "5"}, Case{"50", 2, "20", "7.5"}}) {
        Tap(screen->sgProposedItems, 0, 4);
        auto* dialog = OpenDialog<TSubControllerProposalItemCost>();
        ASSERT_NE(dialog, nullptr);
        dialog->edtPriceMargin->setText(QString::fromUtf8(c.margin));
        dialog->cbMarginSelector->setCurrentIndex(c.selector);
        QTest::mouseClick(dialog->btnApplyMargin, Qt::LeftButton);
        EXPECT_EQ(dialog->edtPriceMaterial->text(), c.material) << c.margin << " " << c.selector;
        EXPECT_EQ(dialog->edtPriceLabor->text(), c.labor) << c.margin << " " << c.selector;
        dialog->Cancel();
        EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$20.00");
        ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));
    }
    // Tax 8 on the labour only, then Done with an emptied box; the selector stays for next time.
    Tap(screen->sgProposedItems, 0, 7);
    auto* dialog = OpenDialog<TSubControllerProposalItemCost>();
    ASSERT_NE(dialog, nullptr);
    dialog->edtTax->setText(QStringLiteral("8"));
    dialog->cbTaxSelector->setCurrentIndex(2);
    QTest::mouseClick(dialog->btnApplyTax, Qt::LeftButton);
    EXPECT_EQ(dialog->edtTaxMaterial->text(), "0");
    EXPECT_EQ(dialog->edtTaxInstallation->text(), "0.8");
    dialog->edtCostLabor->clear();
    dialog->cbMarginSelector->setCurrentIndex(2);
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 8), "$0.00");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 5), "$0.80");
    ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));
    Tap(screen->sgProposedItems, 1, 3);
    dialog = OpenDialog<TSubControllerProposalItemCost>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cbMarginSelector->currentIndex(), 2);
    EXPECT_EQ(dialog->cbTaxSelector->currentIndex(), 2);
    dialog->Cancel();
}

TEST_F(ProposalsScreen, TurningToAnotherTabStoresAndRecomputesOnlyAfterAChange)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const QString before = file->FileMeasures().GetValueOrDefault();
    screen->tcProposalView->setCurrentIndex(1);
    EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), before);
    screen->tcProposalView->setCurrentIndex(0);
    Tap(screen->sgProposedItems, 2, 0);
    EXPECT_TRUE(Controller().IsModified());
    screen->tcProposalView->setCurrentIndex(1);
    EXPECT_FALSE(Controller().IsModified());
    EXPECT_NE(file->FileMeasures().GetValueOrDefault(), before);
}

// Leaving stores only what the visit left unstored: a look at a file with a proposal leaves it as
// it was, while a proposal the entry dropped (it held a collector measure) is gone from the store.
TEST_F(ProposalsScreen, LeavingStoresWhatTheVisitLeftPendingAndALookNothing)
{
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "a proposal dropped at entry" : "a look");
        const auto file = AddFile();
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        Tap(screen->sgProposedItems, 2, 0);
        ASSERT_NO_FATAL_FAILURE(Leave());
        QString dropped;
        if (repair) {
            const auto engine = StoredEngine(file);
            dropped = engine->AddProposal(QStringLiteral("Stray"), QString());
            engine->AddMeasureToProposal(dropped, engine->GetCollectorMeasures().front()->id);
            engine->UpdateFile();
            App().SaveAnchor();
        }
        GetFileState(*file)->SetIsModified(NBool(false));
        App().SaveAnchor();
        const QString measures = file->FileMeasures().GetValueOrDefault();
        const QString proposals = file->FileProposals().GetValueOrDefault();
        const TDateTime stamped = file->LastModifiedDate();

        ASSERT_NO_FATAL_FAILURE(Enter(file));
        for (int tab : {1, 2, 0})
            screen->tcProposalView->setCurrentIndex(tab);
        ASSERT_NO_FATAL_FAILURE(Leave());
        fixture.Objects().Refresh(file);
        if (repair) {
            EXPECT_EQ(StoredEngine(file)->GetProposal(dropped), nullptr);
            EXPECT_TRUE(IsFileModified(*file));
        } else {
            EXPECT_TRUE(file->FileMeasures().GetValueOrDefault() == measures);
            EXPECT_TRUE(file->FileProposals().GetValueOrDefault() == proposals);
            EXPECT_EQ(file->LastModifiedDate(), stamped);
            EXPECT_FALSE(IsFileModified(*file));
        }
    }
}

// Each completed change is in the store at once, without leaving the screen or turning to another
// tab: what a program that dies on the screen had entered is there when it starts again.
TEST_F(ProposalsScreen, EachCompletedChangeIsStoredAtOnce)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const QString id = App().currentProposalID;
    // The store's own copy of the file, read afresh.
    std::unique_ptr<TMeasuresEngine> read;
    const auto stored = [&]() -> TMeasuresEngine& {
        fixture.Objects().Refresh(file);
        read = StoredEngine(file);
        return *read;
    };
    const auto storedLamp = [&]() -> const TransformationActionV1& { return *ProposalTransformation(stored(), id, 0)->actionV1; };
    const auto storedProposal = [&]() -> const Proposal& { return *stored().GetProposal(id); };

    Tap(screen->sgProposedItems, 0, 0);
    EXPECT_FALSE(storedLamp().targets.front()->usedInProposal) << "a tick";

    Tap(screen->sgProposedItems, 0, 3);
    auto* price = OpenDialog<TSubControllerProposalItemCost>();
    ASSERT_NE(price, nullptr);
    price->edtPriceMaterial->setText(QStringLiteral("25"));
    QTest::mouseClick(price->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(storedLamp().unitItemPrice, 25) << "the cost dialog's Done";
    ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));

    screen->edtMargin->setText(QStringLiteral("10"));
    screen->cbMarginSelector->setCurrentIndex(1);
    messages.answers = {true, true};
    QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton);
    EXPECT_EQ(storedLamp().unitItemPrice, 11) << "the margin's Apply";
    screen->edtTax->setText(QStringLiteral("10"));
    screen->cbTaxSelector->setCurrentIndex(1);
    QTest::mouseClick(screen->btnApplyTax, Qt::LeftButton);
    EXPECT_NEAR(storedLamp().unitMaterialTax, 1.1, 1e-9) << "the tax's Apply";

    screen->cbFundingSource->setCurrentText(QStringLiteral("State grant"));
    EXPECT_EQ(storedProposal().selectedFundingSourceName, "State grant") << "an allocation chosen";
    EXPECT_EQ(storedLamp().unitItemPrice, 13);
    screen->edtFundingSourceIncentivePercentage->setText(QStringLiteral("12"));
    QTest::mouseClick(screen->btnApplyFundingSourceIncentivePercentage, Qt::LeftButton);
    EXPECT_EQ(storedProposal().fundingSourceIncentivePercentage, 12) << "the allocation incentive's Apply";

    Controller().OpenClassTypeFilter();
    auto* filter = OpenDialog<TSubControllerProposalFilter>();
    ASSERT_NE(filter, nullptr);
    filter->lbCheckListBox->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(filter->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(storedProposal().classIdentifierFilter, "Control") << "the filter's Done";
    ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));

    screen->tcProposalView->setCurrentIndex(1);
    Tap(screen->sgAdditionalCosts, 0, 0);
    EXPECT_EQ(storedProposal().additionalCosts.size(), 1u) << "an extra line added";
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalCosts->model()->rowCount() == 2; }, 5000));
    Tap(screen->sgAdditionalCosts, 0, 1);
    auto* line = OpenDialog<TSubControllerProposalIncentive>();
    ASSERT_NE(line, nullptr);
    line->edtTitle->setText(QStringLiteral("Permit"));
    QTest::mouseClick(line->view->btnDone, Qt::LeftButton);
    ASSERT_EQ(storedProposal().additionalCosts.size(), 1u);
    EXPECT_EQ(storedProposal().additionalCosts[0]->title, "Permit") << "an extra line's Done";
    ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));
    Tap(screen->sgAdditionalCosts, 0, 0);
    EXPECT_TRUE(storedProposal().additionalCosts.empty()) << "an extra line removed";

    QTest::mouseClick(screen->btnAddProposal, Qt::LeftButton);
    messages.answers = {true};
    QTest::mouseClick(screen->btnDeleteProposal, Qt::LeftButton);
    EXPECT_EQ(stored().GetProposals().items.size(), 1u) << "a proposal deleted";
    EXPECT_TRUE(IsFileModified(*file));
}

// An occupancy sensor (priced 100 + 25) saves 30 % of the 4 fans of 100 W in its area. It stands
// in the kitchen; the same sensor then comes into the sales floor as a second instance, in its own
// measure, in the measure standing before it or in a new one after it, and the inventory is left,
// as after adding it there. The user ticks the sensor's row before the second comes, or after. Read
// afresh from the store, the grid's row and the projection the report page reads agree: ticked, the
// two sensors are counted with their price and both sensors' control savings.
TEST_F(ProposalsScreen, ASecondInstanceOfAUsedItemIsCountedAsTheTickedRowReads)
{
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    module->SetMappingModule(QStringLiteral("Controls"));
    auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
    mapping->SetClassIdentifier(QStringLiteral("Sensor"));
    mapping->SetTargetType(QStringLiteral("IBF_AreaItem"));
    mapping->SetIsControl(true);
    module->ClassMappings().Add(mapping);
    fixture.Objects().Save(module);
    fixture.Objects().Flush();
    AreaItemClassMappings().Initialize();
    const auto mappings = qScopeGuard([] {
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    });
    TListViewDisplay inventory;

    enum class Where { OwnMeasure, MeasureBefore, NewMeasure };
    for (const Where where : {Where::OwnMeasure, Where::MeasureBefore, Where::NewMeasure})
        for (const bool tickFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "measure case " << int(where) << (tickFirst ? ", ticked first" : ", ticked after"));
            const auto file = AddFile();
            auto utility = TBOBaseObject::Create<TIBF_Utility>();
            utility->SetFuelType(QStringLiteral("Electricity"));
            utility->SetUnitCost(NDouble(0.10));
            utility->SetUnitCostPeak(NDouble(0.20));
            file->Utilities().Add(utility);
            for (const auto& area : file->Areas().ToVector()) {
                auto fans = NewItem(QStringLiteral("Fan"), QStringLiteral("Fan"), QStringLiteral("H-FAN"));
                fans->SetEnergyConsumptionRateElectricity(NDouble(100));
                fans->SetOperating_Schedule(NDouble(3000));
                fans->SetOperating_ScheduleInPeak(NDouble(1000));
                fans->SetArea(area);
                area->AreaItems().Add(fans);
            }
            const auto areaID = [&](int n) { return CompareIDText(*file->Areas().ToVector()[size_t(n)]); };
            auto sensorItem = NewItem(QStringLiteral("Occupancy Sensor"), QStringLiteral("Sensor"), QString());
            const QString sensorText = SerializeAreaItemToBase64(sensorItem);
            // A sensor in the area, through a new transformation of the measure; the measure's id.
            QString own;
            const auto placeSensor = [&](Where where, int area) {
                TMeasuresEngine engine;
                engine.SetFile(file);
                Measure library;
                library.id = QStringLiteral("{CONTROLS}");
                const QString measure = where == Where::OwnMeasure      ? own
                                        : where == Where::MeasureBefore ? engine.GetCollectorMeasures().front()->id
                                                                        : engine.AddMeasure(library, false);
                const QString t = engine.AppendAddItem(sensorText, measure);
                engine.UpdateItemCosts(t, 60, 15, 0, 0, 0, 100, 25, 0, 0, measure, QString());
                engine.AppendAreaTargetCount(t, measure, areaID(area), 1);
                auto control = std::make_unique<ControlTarget>();
                control->controlSavingsPercentage = 30;
                control->areaCompareID = areaID(area);
                control->filter = std::make_unique<Filter>();
                control->filter->filterMode = QStringLiteral("hash");
                control->filter->filterHash = QStringLiteral("H-FAN");
                engine.GetOccurence(t, measure, areaID(area))->controlTargets.push_back(std::move(control));
                engine.UpdateFile();
                App().SaveAnchor();
                return measure;
            };
            own = placeSensor(Where::NewMeasure, 0);

            const auto sensorRow = [&]() -> int {
                const QStringList names = Column(screen->sgProposedItems, 1);
                return int(names.indexOf(QStringLiteral("Occupancy Sensor")));
            };
            // The first visit makes Proposal 1 with the sensor used: a tap off and on stores it used,
            // one tap stores it unused.
            ASSERT_NO_FATAL_FAILURE(Enter(file));
            screen->tcProposalView->setCurrentIndex(0);
            ASSERT_GE(sensorRow(), 0);
            Tap(screen->sgProposedItems, sensorRow(), 0);
            if (tickFirst)
                Tap(screen->sgProposedItems, sensorRow(), 0);
            ASSERT_NO_FATAL_FAILURE(Leave());

            placeSensor(where, 1);
            App().SetCurrentFile(file);
            ASSERT_TRUE(Navigation().PresentView(V::ListViewDisplay));
            ASSERT_TRUE(Navigation().PresentView(V::Home));

            fixture.Objects().Refresh(file);
            ASSERT_NO_FATAL_FAILURE(Enter(file));
            screen->tcProposalView->setCurrentIndex(0);
            ASSERT_GE(sensorRow(), 0);
            if (!tickFirst)
                Tap(screen->sgProposedItems, sensorRow(), 0);
            screen->tcProposalView->setCurrentIndex(1);
            const ProposalResultProjections* projections = App().CurrentRESTData()->CurrentResultProjections();
            ASSERT_NE(projections, nullptr);
            // The report lists each instance's transformation on a line of its own.
            int sensors = 0;
            double price = 0;
            for (const auto& line : projections->uniqueItemProjections)
                if (line->name == QLatin1String("Occupancy Sensor")) {
                    sensors += line->count;
                    price += line->totalPrice;
                }
            double kWh = 0;
            double money = 0;
            const ProposalResultProjectionToFile& f = *projections->fileProjection;
            for (size_t i = 0; i < f.totalEnergySavingsOfControlsPerYearNonPeak.size(); ++i) {
                kWh += f.totalEnergySavingsOfControlsPerYearNonPeak[i]->value + f.totalEnergySavingsOfControlsPerYearInPeak[i]->value;
                money += f.energyCostSavingsOfControlsPerYearNonPeak[i]->value + f.energyCostSavingsOfControlsPerYearInPeak[i]->value;
            }
            // 30 % of 4 x 0.1 kW x 2000 h outside peak (at 0.10) and x 1000 h in peak (at 0.20) per
            // sensor, counted with an added item's sign.
            EXPECT_EQ(QStringLiteral("%1, row %2 x %3; %4 sensors at %5, controls %6 kWh, $%7")
                          .arg(Cell(screen->sgProposedItems, sensorRow(), 1), Cell(screen->sgProposedItems, sensorRow(), 0),
                               Cell(screen->sgProposedItems, sensorRow(), 2))
                          .arg(sensors)
                          .arg(price)
                          .arg(kWh)
                          .arg(money)
                          .toStdString(),
                      "Occupancy Sensor, row \u2714 x 2; 2 sensors at 250, controls -720 kWh, $-96");
            ASSERT_NO_FATAL_FAILURE(Leave());
        }
}

TEST_F(ProposalsScreen, OtherFileTypesShowOnlyTheReport)
{
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::ProposalData)));
    EXPECT_EQ(screen->NavigationHeader1->lblTitle->text(), "Report");
    EXPECT_FALSE(screen->Layout6->isVisible());
    EXPECT_FALSE(screen->tcProposalView->tabBar()->isVisible());
    EXPECT_EQ(screen->tcProposalView->currentIndex(), 2);
}

TEST_F(ProposalsScreen, ATakenPortIsReportedAndNoPageIsLoaded)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, quint16(Controller().reportServicePort)));
    const QString report = QStringLiteral("<html><body>Report</body></html>").toUtf8().toBase64();
    ASSERT_NO_FATAL_FAILURE(
        Enter(AddFile(TEnumFileType::SiteAssessmentData, QStringLiteral(R"({"reports":[{"id":"R","title":"Proposal","content":"%1"}]})").arg(report))));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("The local webserver for the report generation was not started."));
    EXPECT_EQ(screen->cbReports->count(), 1);
    EXPECT_EQ(screen->Browser(false), nullptr);
    EXPECT_EQ(App().CurrentRESTData(), nullptr);
    // The rest of the screen works, and leaving stores the file.
    Tap(screen->sgProposedItems, 2, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_FALSE(Controller().IsServiceRunning());
}

// On a done file every tap that would change it tells why it does not, and nothing changes.
TEST_F(ProposalsScreen, ADoneFileIsShownAndEveryChangingTapTellsTheRefusal)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    screen->tcProposalView->setCurrentIndex(1);
    Tap(screen->sgAdditionalCosts, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return screen->sgAdditionalCosts->model()->rowCount() == 2; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Leave());
    MarkFileAsDone(*file);
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const QString measures = file->FileMeasures().GetValueOrDefault();
    const QString refusal = TCaseEdits::Refusal(file.get());
    ASSERT_FALSE(refusal.isEmpty());
    const struct {
        const char* name;
        std::function<void()> tap;
        bool refused;
    } taps[] = {
        {"a row's use mark", [&] { screen->tcProposalView->setCurrentIndex(0); Tap(screen->sgProposedItems, 0, 0); }, true},
        {"a price cell", [&] { Tap(screen->sgProposedItems, 0, 3); }, true},
        {"a cost cell", [&] { Tap(screen->sgProposedItems, 0, 8); }, true},
        {"a row's name", [&] { Tap(screen->sgProposedItems, 0, 1); }, false},
        {"a row's count", [&] { Tap(screen->sgProposedItems, 0, 2); }, false},
        {"Apply margin", [&] { QTest::mouseClick(screen->btnApplyMargin, Qt::LeftButton); }, true},
        {"Apply tax", [&] { QTest::mouseClick(screen->btnApplyTax, Qt::LeftButton); }, true},
        {"Apply allocation", [&] { QTest::mouseClick(screen->btnApplyFundingSourceIncentivePercentage, Qt::LeftButton); }, true},
        {"removing an extra cost", [&] { screen->tcProposalView->setCurrentIndex(1); Tap(screen->sgAdditionalCosts, 0, 0); }, true},
        {"an extra cost's title", [&] { Tap(screen->sgAdditionalCosts, 0, 1); }, true},
        {"beside the add mark", [&] { Tap(screen->sgAdditionalCosts, 1, 1); }, false},
        {"adding an extra cost", [&] { Tap(screen->sgAdditionalCosts, 1, 0); }, true},
        {"adding an extra saving", [&] { Tap(screen->sgAdditionalSavings, 0, 0); }, true},
        {"Filter by Type's Edit...",
         [&] {
             screen->tcProposalView->setCurrentIndex(0);
             QTest::mouseClick(screen->btnChangeClassTypeFilter, Qt::LeftButton);
         },
         true},
        {"the allocation list", [&] { QTest::mouseClick(screen->cbFundingSource, Qt::LeftButton); }, true},
        {"the margin box", [&] { QTest::mouseClick(screen->edtMargin, Qt::LeftButton); }, true},
        {"the tax box", [&] { QTest::mouseClick(screen->edtTax, Qt::LeftButton); }, true},
        {"the allocation incentive box", [&] { QTest::mouseClick(screen->edtFundingSourceIncentivePercentage, Qt::LeftButton); }, true},
        {"the margin's material and labour list", [&] { QTest::mouseClick(screen->cbMarginSelector, Qt::LeftButton); }, true},
        {"the tax's material and labour list", [&] { QTest::mouseClick(screen->cbTaxSelector, Qt::LeftButton); }, true},
    };
    for (const auto& [name, tap, refused] : taps) {
        SCOPED_TRACE(name);
        messages.messages.clear();
        tap();
        EXPECT_EQ(messages.messages, refused ? QStringList{refusal} : QStringList());
        EXPECT_TRUE(messages.questions.isEmpty());
        EXPECT_EQ(Controller().OpenDialog(), nullptr);
    }
    EXPECT_EQ(Column(screen->sgAdditionalCosts, 1), QStringList({"New Cost Item", ""}));
    EXPECT_FALSE(screen->cbFundingSource->isEnabled()) << "the allocation keeps its pick";
    EXPECT_FALSE(screen->cbFundingSource->view()->isVisible());
    const std::initializer_list<QComboBox*> appliesTo{screen->cbMarginSelector, screen->cbTaxSelector};
    for (QComboBox* list : appliesTo) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(list->view()->isVisible());
    }
    const std::initializer_list<QLineEdit*> boxes{screen->edtMargin, screen->edtTax, screen->edtFundingSourceIncentivePercentage};
    for (QLineEdit* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString shown = box->text();
        QTest::keyClicks(box, QStringLiteral("7"));
        EXPECT_EQ(box->text(), shown) << "a done file's box took typing";
    }
    EXPECT_TRUE(screen->edtFilterClassType->text().isEmpty());
    screen->tcProposalView->setCurrentIndex(0);
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 0), "\u2714");
    EXPECT_FALSE(screen->btnAddProposal->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), measures);

    // The same screen on the file taken back from done takes typing again.
    UnmarkFileAsDone(*file);
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    for (QLineEdit* box : boxes)
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    for (QComboBox* list : appliesTo)
        EXPECT_TRUE(list->isEnabled()) << list->objectName().toStdString();
}

TEST_F(ProposalsScreen, TheClassFilterListsEachClassOnceAndDropsClassesTheFileLacks)
{
    const auto file = AddFile();
    auto item = NewItem(QStringLiteral("Spare"), QStringLiteral("LAMP"), QStringLiteral("H-SPARE"));
    item->SetArea(file->Areas().At(1));
    file->Areas().At(1)->AreaItems().Add(item);
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    screen->edtFilterClassType->setText(QStringLiteral("LAMP,Heater"));
    QTest::mouseClick(screen->btnChangeClassTypeFilter, Qt::LeftButton);
    auto* filter = OpenDialog<TSubControllerProposalFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->lbCheckListBox->count(), 2);
    EXPECT_EQ(filter->lbCheckListBox->item(1)->text(), "Lamp");
    EXPECT_EQ(filter->lbCheckListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(filter->lbCheckListBox->item(0)->checkState(), Qt::Unchecked);
    // A tap anywhere on a row, its name as well as its box, ticks or unticks it.
    QListWidget& rows = *filter->lbCheckListBox;
    const QRect control = rows.visualItemRect(rows.item(0));
    const struct {
        const char* tapped;
        QPoint at;
        Qt::CheckState after;
    } taps[] = {{"the name", {control.right() - 10, control.center().y()}, Qt::Checked},
                {"the name again", {control.center().x(), control.center().y()}, Qt::Unchecked},
                {"the box", TFingerTickDelegate::TickArea(control).center(), Qt::Checked},
                {"the box again", TFingerTickDelegate::TickArea(control).center(), Qt::Unchecked}};
    for (const auto& [tapped, at, after] : taps) {
        SCOPED_TRACE(tapped);
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(rows.item(0)->checkState(), after);
    }
    EXPECT_EQ(rows.item(1)->checkState(), Qt::Checked);
    QTest::mouseClick(filter->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(screen->edtFilterClassType->text(), "Lamp");
    EXPECT_EQ(Controller().CurrentProposal()->classIdentifierFilter, "Lamp");
    EXPECT_EQ(Column(screen->sgProposedItems, 1), QStringList({"LED lamp", "(optional) LED tube"}));
}

// Pages that the report page produced open the signing dialog (the hand-over returns with it open,
// so the service answers the page at once); what is stored follows the button the client taps.
TEST_F(ProposalsScreen, PagesThePageProducesAreSignedInTheSigningDialog)
{
    enum class Tap { Done, Overwrite, Cancel };
    const struct {
        const char* what;
        bool fileHasOffer;
        Tap tap;
        QStringList stored;  // name=first page, signed marked with "*"
        bool modified;
    } cases[] = {
        {"done", false, Tap::Done, {"Offer=P1.jpg*"}, true},
        {"copy", true, Tap::Done, {"Offer=OLD.jpg", "Offer {1)=P1.jpg*"}, true},
        {"overwrite", true, Tap::Overwrite, {"Offer=P1.jpg*"}, true},
        {"cancel", true, Tap::Cancel, {"Offer=OLD.jpg"}, false},
        {"cancel new", false, Tap::Cancel, {}, false},
    };
    const QString pageFile = QDir(GetPhotosFolder()).filePath(QStringLiteral("P1.jpg"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        ASSERT_TRUE(page.save(pageFile, "JPG"));
        const QImage before(pageFile);
        const auto file = AddFile();
        if (c.fileHasOffer) {
            file->SetSignableDocuments(NString(QStringLiteral(
                R"({"documents":[{"name":"Offer","pages":["OLD.jpg"],"isSigned":false,"isStoredAsPhotos":true,"isPDF":false}]})")));
            App().SaveAnchor();
        }
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        // Entering may stamp the proposal; only the dialog's own marks count here.
        GetFileState(*file)->SetIsModified(NBool(false));
        App().currentSignableDocument =
            QStringLiteral(R"({"name":"Offer","pages":["P1.jpg"],"isSigned":false,"isStoredAsPhotos":true,"isPDF":false})");
        ASSERT_TRUE(App().OnSignableDocumentReceived);
        App().OnSignableDocumentReceived(App());
        QPointer<TSubControllerDocument> dialog = OpenDialog<TSubControllerDocument>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->view->lblTitle->text(), "Offer");
        EXPECT_EQ(dialog->lblDocumentExists->isVisibleTo(dialog->view), c.fileHasOffer);
        SignatureStroke(dialog->ImagePaintBox1);
        QTest::mouseClick(c.tap == Tap::Done        ? static_cast<QWidget*>(dialog->view->btnDone)
                          : c.tap == Tap::Overwrite ? static_cast<QWidget*>(dialog->btnOverwrite)
                                                    : static_cast<QWidget*>(dialog->view->btnCancel),
                          Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
        EXPECT_EQ(Controller().OpenDialog(), nullptr);

        QStringList stored;
        const QString text = file->SignableDocuments().GetValueOrDefault();
        const auto documents = text.isEmpty() ? std::make_unique<TSignableDocuments>() : jsonmodel::FromJson<TSignableDocuments>(text);
        for (const auto& document : documents->documents)
            stored << document->name + u'=' + document->pages.front() + (document->isSigned ? "*" : "");
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(IsFileModified(*file), c.modified);
        // The strokes reach the page file only when the document is stored; the pages of one
        // cancelled go with its dialog.
        if (c.tap == Tap::Cancel)
            EXPECT_FALSE(QFile::exists(pageFile));
        else
            EXPECT_EQ(QImage(pageFile) != before, c.modified);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// A report page posts pages for signing through the service. The screen shows one document at a
// time: a post while its dialog is open is refused and writes nothing; the pages of a dialog that
// is cancelled, or let go of with the screen, go with it, so that a page leaves nothing behind.
TEST_F(ProposalsScreen, PostedPagesOpenOneDialogAtATimeAndGoWithIt)
{
    const auto file = AddFile();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const QDir photos(GetPhotosFolder());
    auto folderBytes = [&] {
        qint64 total = 0;
        for (const QFileInfo& entry : photos.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            total += entry.size();
        return total;
    };
    QByteArray jpeg;
    {
        QImage page(200, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && page.save(&buffer, "JPG"));
    }
    const std::string page = jpeg.toBase64().toStdString();
    const std::string pages = R"({"identifier":"Offer","pages":[")" + page + "\",\"" + page + "\"]}";
    // The page's post, answered while the screen goes on.
    auto post = [&](const std::string& path, const std::string& body) {
        auto answer = std::async(std::launch::async, [&, port = Controller().reportServicePort, key = Controller().ServiceKey()] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(20);
            const auto result = client.Post(path, {{"Cookie", std::string(kServiceKeyCookie) + "=" + key}}, body, "application/json");
            return result ? result->status : 0;
        });
        EXPECT_TRUE(WaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000)) << path;
        return answer.get();
    };

    ASSERT_EQ(post("/photos/photo", pages), 200);
    QPointer<TSubControllerDocument> dialog = OpenDialog<TSubControllerDocument>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->PageCount(), 2);
    const QStringList written = photos.entryList(QDir::Files);
    EXPECT_EQ(written.size(), 2);
    const qint64 withDialog = folderBytes();
    EXPECT_EQ(withDialog, 2 * jpeg.size());

    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(post("/photos/photo", pages), 409);
    EXPECT_EQ(post("/photos/pdf", R"({"identifier":"Text","pages":["AAAA"]})"), 409);
    EXPECT_EQ(Controller().OpenDialog(), dialog.data());
    EXPECT_EQ(photos.entryList(QDir::Files), written);
    EXPECT_EQ(folderBytes(), withDialog);

    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; }));
    EXPECT_EQ(photos.entryList(QDir::Files), QStringList());
    EXPECT_EQ(folderBytes(), 0);

    // Closed, the next post opens its dialog; the screen left with it open takes its pages too.
    ASSERT_EQ(post("/photos/photo", pages), 200);
    ASSERT_TRUE(OpenDialog<TSubControllerDocument>());
    EXPECT_EQ(photos.entryList(QDir::Files).size(), 2);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(photos.entryList(QDir::Files), QStringList());
    EXPECT_EQ(StoredText(*file, QStringLiteral("SignableDocuments")), QString());
}

// A library measure may carry transformations that change lamps without naming them by hash
// (templates, for whoever applies the measure): an exchange, a removal and a re-count. Copied into
// the file with the measure they change nothing: the screen opens with the measure's own exit signs
// among its rows, and the page reads the same figures as from the file without the templates.
TEST_F(ProposalsScreen, AMeasureWhoseTransformationsNameNoItemsOpensWithEveryOtherFigure)
{
    std::vector<nlohmann::json> served;
    for (const bool templates : {false, true}) {
        SCOPED_TRACE(templates ? "with templates" : "without");
        const auto file = AddFile();
        {
            auto engine = StoredEngine(file);
            Measure library;
            library.id = QStringLiteral("{SIGNS}");
            library.title = QStringLiteral("Exit signs");
            for (const QString operation : {QStringLiteral("exchange"), QStringLiteral("remove"), QStringLiteral("changeCount")}) {
                if (!templates)
                    break;
                auto t = std::make_unique<TransformationV1>();
                t->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
                t->operation = operation;
                t->filter = std::make_unique<Filter>();
                t->filter->classIdentifier = QStringLiteral("Lamp");
                t->actionV1 = std::make_unique<TransformationActionV1>();
                if (operation == QLatin1String("exchange"))
                    t->actionV1->jsonObject = SerializeAreaItemToBase64(NewItem(QStringLiteral("LED lamp"), QStringLiteral("Lamp"), QString()));
                library.transformations.push_back(std::move(t));
            }
            const QString m = engine->AddMeasure(library, false);
            const QString signs = engine->AppendAddItem(
                SerializeAreaItemToBase64(NewItem(QStringLiteral("Exit sign"), QStringLiteral("Sign"), QString())), m);
            engine->UpdateItemCosts(signs, 40, 20, 0, 0, 0, 80, 40, 0, 0, m, QString());
            engine->AppendAreaTargetCount(signs, m, TMeasuresEngine::AreaIdOf(*file->Areas().ToVector().front()), 2);
            engine->UpdateFile();
            App().SaveAnchor();
        }
        messages.messages.clear();
        loggedTemplates = 0;
        const QtMessageHandler previous = qInstallMessageHandler(CountTemplateWarnings);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        EXPECT_EQ(messages.messages, QStringList());
        EXPECT_EQ(screen->lblProposalTitle->text(), "Proposal 1");
        EXPECT_EQ(Column(screen->sgProposedItems, 1),
                  QStringList({kLampAndTube[0], kLampAndTube[1], kLampAndTube[2], QStringLiteral("Exit sign")}));
        EXPECT_EQ(Column(screen->sgProposedItems, 6).last(), "$120.00");
        served.push_back(ServedFileProjection(Controller()));
        // Each template is logged once for the visit, not again at every figure taken afresh.
        for (const int tab : {1, 0, 1}) {
            Tap(screen->sgProposedItems, 3, 0);
            screen->tcProposalView->setCurrentIndex(tab);
        }
        EXPECT_EQ(loggedTemplates, templates ? 3 : 0);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
    EXPECT_NE(served[0], nlohmann::json("no answer"));
    EXPECT_EQ(served[1], served[0]);
}

// The kitchen's 10 halogen lamps of 60 W on 3,000 hours a year (1,000 in peak hours) are removed by
// one measure; a 30 % occupancy sensor of another measure controls them. Removed lamps consume
// nothing, so the page reads no control savings and no reduction of theirs from the screen's
// proposal, whichever measure was made first: only the sensor's own 2 W on the file's hours
// (4 kWh outside and 2 kWh in peak hours).
TEST_F(ProposalsScreen, ASensorOnRemovedLampsSavesNothingWhicheverMeasureCameFirst)
{
    const SensorsAreControls sensors;
    for (const bool sensorFirst : {false, true}) {
        SCOPED_TRACE(sensorFirst ? "sensor measure first" : "removal measure first");
        const auto file = AddFile();
        file->SetDefault_Operating_Schedule(NDouble(3000));
        file->SetDefault_Operating_ScheduleInPeak(NDouble(1000));
        const auto kitchen = file->Areas().ToVector().front();
        const QString kitchenID = TMeasuresEngine::AreaIdOf(*kitchen);
        auto halogen = NewItem(QStringLiteral("Halogen"), QStringLiteral("Lamp"), QStringLiteral("H-HALO"));
        halogen->SetItemCount(NInt(10));
        halogen->SetEnergyConsumptionRateElectricity(NDouble(60));
        halogen->SetOperating_Schedule(NDouble(3000));
        halogen->SetOperating_ScheduleInPeak(NDouble(1000));
        halogen->SetArea(kitchen);
        kitchen->AreaItems().Add(halogen);
        {
            auto engine = StoredEngine(file);
            Measure library;
            library.id = QStringLiteral("{LIB2}");
            const QString first = engine->AddMeasure(library, false);
            const QString second = engine->AddMeasure(library, false);
            const QString removing = sensorFirst ? second : first;
            const QString removalID = AppendRemovalOfHash(*engine, removing, QStringLiteral("H-HALO"));
            engine->AppendAreaTargetCount(removalID, removing, kitchenID, 10);
            const QString sensing = sensorFirst ? first : second;
            auto sensorItem = NewItem(QStringLiteral("Occupancy Sensor"), QStringLiteral("Sensor"), QString());
            sensorItem->SetEnergyConsumptionRateElectricity(NDouble(2));
            const QString sensor = engine->AppendAddItem(SerializeAreaItemToBase64(sensorItem), sensing);
            engine->AppendAreaTargetCount(sensor, sensing, kitchenID, 1);
            auto control = std::make_unique<ControlTarget>();
            control->controlSavingsPercentage = 30;
            control->areaCompareID = kitchenID;
            control->filter = std::make_unique<Filter>();
            control->filter->filterMode = QStringLiteral("hash");
            control->filter->filterHash = QStringLiteral("H-HALO");
            engine->GetOccurence(sensor, sensing, kitchenID)->controlTargets.push_back(std::move(control));
            for (const QString& m : {first, second})
                for (const auto& t : engine->GetMeasure(m)->transformations)
                    for (const auto& target : t->actionV1->targets)
                        target->usedInProposal = true;
            engine->UpdateFile();
            App().SaveAnchor();
        }
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        const nlohmann::json totals = ServedFileProjection(Controller());
        ASSERT_TRUE(totals.is_object()) << totals.dump();
        EXPECT_EQ(Electricity(totals["energySavingsOfControlsPerYearNonPeak"]), 0);
        EXPECT_EQ(Electricity(totals["energySavingsOfControlsPerYearInPeak"]), 0);
        EXPECT_NEAR(Electricity(totals["energyReductionPerYearNonPeak"]), -4, 1e-9);
        EXPECT_NEAR(Electricity(totals["energyReductionPerYearInPeak"]), -2, 1e-9);
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}

// A library measure whose one recommendation went leaves only its template (an exchange of lamps
// that names none by hash), which proposes nothing: its measure-level incentive of $50 counts
// nowhere.
TEST_F(ProposalsScreen, AMeasureHoldingOnlyATemplateAddsNoIncentive)
{
    const auto file = AddFile();
    {
        auto engine = StoredEngine(file);
        Measure library;
        library.id = QStringLiteral("{CFL}");
        library.title = QStringLiteral("LED retrofit of CFL fixtures");
        auto lamps = std::make_unique<TransformationV1>();
        lamps->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        lamps->operation = QStringLiteral("exchange");
        lamps->filter = std::make_unique<Filter>();
        lamps->filter->classIdentifier = QStringLiteral("Lamp");
        lamps->actionV1 = std::make_unique<TransformationActionV1>();
        lamps->actionV1->jsonObject = SerializeAreaItemToBase64(NewItem(QStringLiteral("LED lamp"), QStringLiteral("Lamp"), QString()));
        library.transformations.push_back(std::move(lamps));
        auto incentive = std::make_unique<ManualIncentive>();
        incentive->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        incentive->amount = 50;
        library.manualIncentives.push_back(std::move(incentive));
        engine->AddMeasure(library, false);
        engine->UpdateFile();
        App().SaveAnchor();
    }
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    ASSERT_NO_FATAL_FAILURE(Leave());

    fixture.Objects().Refresh(file);
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const nlohmann::json totals = ServedFileProjection(Controller());
    ASSERT_TRUE(totals.is_object()) << totals.dump();
    EXPECT_EQ(totals["incentiveAmount"]["totalCost"], 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
}

namespace {

// What the report page reads from the screen's service: the whole result of the proposal shown.
nlohmann::json ServedResult(const TControllerProposalNew& screen)
{
    httplib::Client client("127.0.0.1", screen.reportServicePort);
    client.set_read_timeout(20);
    const auto answer = client.Get("/report/resultProjections",
                                   {{"Accept", "*/*"}, {"Cookie", std::string(kServiceKeyCookie) + "=" + screen.ServiceKey()}});
    if (!answer || answer->status != 200)
        return "no answer";
    return nlohmann::json::parse(answer->body);
}

// The served lines of that name as the page reads them: "<count> <name> at <total price>".
std::string ServedLines(const nlohmann::json& result, const std::string& name)
{
    int count = 0;
    double price = 0;
    for (const auto& line : result["uniqueItemProjections"])
        if (line["name"] == name) {
            count += line["count"].get<int>();
            price += line["totalPrice"].get<double>();
        }
    return QStringLiteral("%1 %2 at %3").arg(count).arg(QString::fromStdString(name)).arg(price).toStdString();
}

}

// Both areas hold 4 CFL lamps. One measure offers the same LED at 20 in the kitchen only and at 30
// in both areas, and the proposal takes the one at 30. The LED at 40 then comes into the sales
// floor, and the proposal is brought in step: nobody chose it, so it stays unused, though it stands
// first in the sales floor's list where the LED at 20 stands first in the kitchen's. The grid's rows
// line up each option with itself: the LED at 30 is one row in both areas, and the first row holds
// the kitchen's LED at 20 with the sales floor's at 40. A tick writes the use marks and nothing
// else, so every option keeps its own price; a price typed into a row goes into the options that
// row holds, and into no other. Each look is a fresh load of the store.
TEST_F(ProposalsScreen, ANewOptionTakesNoUsedMarkFromAnotherAreasOptionAtTheSamePlace)
{
    const auto file = AddFile();
    const QString kitchen = TMeasuresEngine::AreaIdOf(*file->Areas().ToVector()[0]);
    const QString salesFloor = TMeasuresEngine::AreaIdOf(*file->Areas().ToVector()[1]);
    const QString led = SerializeAreaItemToBase64(NewItem(QStringLiteral("LED"), QStringLiteral("Lamp"), QString()));
    QString measure;
    const auto offer = [&](TMeasuresEngine& engine, double price, const QStringList& areas) {
        const QString t = engine.AppendExchangeItem(QStringLiteral("H-LAMP"), led, measure);
        engine.UpdateItemCosts(t, price / 2, 0, 0, 0, 0, price, 0, 0, 0, measure, QString());
        for (const QString& area : areas)
            engine.AppendAreaTargetCount(t, measure, area, 4);
        return t;
    };
    QString at20, at30, at40;
    {
        auto engine = StoredEngine(file);
        engine->DeleteMeasure(engine->GetCollectorMeasures().front()->id);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        measure = engine->AddMeasure(library, false);
        at20 = offer(*engine, 20, {kitchen});
        at30 = offer(*engine, 30, {kitchen, salesFloor});
        engine->UpdateFile();
        App().SaveAnchor();
    }
    // Proposal 1 uses every first option: the LED at 20 in the kitchen and the one at 30. The user
    // unticks the one at 20.
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    screen->tcProposalView->setCurrentIndex(0);
    ASSERT_EQ(Column(screen->sgProposedItems, 1), QStringList({"LED", "(optional) LED", "LED"}));
    Tap(screen->sgProposedItems, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());

    {
        fixture.Objects().Refresh(file);
        auto engine = StoredEngine(file);
        at40 = offer(*engine, 40, {salesFloor});
        for (const auto& proposal : engine->GetProposals().items)
            engine->EqualizeProposalMeasures(proposal->id);
        engine->UpdateFile();
        App().SaveAnchor();
    }
    // What the grid shows and the page prices after a fresh load, and the prices the proposal's
    // options hold in the store.
    const auto look = [&] {
        fixture.Objects().Refresh(file);
        EXPECT_NO_FATAL_FAILURE(Enter(file));
        screen->tcProposalView->setCurrentIndex(0);
        QStringList rows;
        for (int row = 0; row < screen->sgProposedItems->model()->rowCount(); ++row)
            rows << QStringLiteral("%1 %2 x %3 at %4")
                        .arg(Cell(screen->sgProposedItems, row, 0), Cell(screen->sgProposedItems, row, 1),
                             Cell(screen->sgProposedItems, row, 2), Cell(screen->sgProposedItems, row, 6));
        return rows.join(QStringLiteral("; ")).toStdString();
    };
    const auto storedPrices = [&](jsonmodel::Lenient<double> TransformationActionV1::*price = &TransformationActionV1::unitItemPrice) {
        auto engine = StoredEngine(file);
        const QString clone = engine->GetMeasuresForProposal(App().currentProposalID).front()->id;
        std::vector<double> prices;
        for (const QString& t : {at20, at30, at40})
            prices.push_back(engine->GetTransformation(clone, t)->actionV1.get()->*price);
        return prices;
    };
    // A price typed into a row's cost dialog and Done, then a fresh look.
    const auto typeIntoRow = [&](int row, QLineEdit* TSubControllerProposalItemCost::*field, const QString& typed) {
        Tap(screen->sgProposedItems, row, 3);
        auto* dialog = OpenDialog<TSubControllerProposalItemCost>();
        ASSERT_NE(dialog, nullptr);
        (dialog->*field)->setText(typed);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));
        ASSERT_NO_FATAL_FAILURE(Leave());
        look();
    };
    const std::vector<double> ownPrices{20, 30, 40};

    EXPECT_EQ(look(), " LED x 8 at $20.00; \u2714 (optional) LED x 8 at $30.00");
    EXPECT_EQ(ServedLines(ServedResult(Controller()), "LED"), "8 LED at 240");

    // The first row: the kitchen's LED at 20 and the sales floor's at 40.
    Tap(screen->sgProposedItems, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(look(), "\u2714 LED x 8 at $20.00;  (optional) LED x 8 at $30.00");
    EXPECT_EQ(ServedLines(ServedResult(Controller()), "LED"), "8 LED at 240");
    EXPECT_EQ(storedPrices(), ownPrices);

    // Back to the LED at 30 in both areas, then none.
    Tap(screen->sgProposedItems, 1, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(look(), " LED x 8 at $20.00; \u2714 (optional) LED x 8 at $30.00");
    EXPECT_EQ(ServedLines(ServedResult(Controller()), "LED"), "8 LED at 240");
    Tap(screen->sgProposedItems, 1, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(look(), " LED x 8 at $20.00;  (optional) LED x 8 at $30.00");
    EXPECT_EQ(ServedLines(ServedResult(Controller()), "LED"), "0 LED at 0");
    EXPECT_EQ(storedPrices(), ownPrices);

    // A labour price typed into the first row goes into both options it holds; each keeps its own
    // material price, which the user did not touch.
    ASSERT_NO_FATAL_FAILURE(typeIntoRow(0, &TSubControllerProposalItemCost::edtPriceLabor, QStringLiteral("5")));
    EXPECT_EQ(storedPrices(), ownPrices);
    EXPECT_EQ(storedPrices(&TransformationActionV1::unitInstallationPrice), std::vector<double>({5, 0, 5}));
    // A price typed into the row of the LED at 30 goes into that option alone; one typed into the
    // first row goes into both options it holds, and the page prices what the row says.
    for (const auto& [row, typed, prices] : {std::tuple(1, "35", std::vector<double>{20, 35, 40}),
                                             std::tuple(0, "25", std::vector<double>{25, 35, 25})}) {
        SCOPED_TRACE(row);
        ASSERT_NO_FATAL_FAILURE(typeIntoRow(row, &TSubControllerProposalItemCost::edtPriceMaterial, QString::fromLatin1(typed)));
        EXPECT_EQ(storedPrices(), prices);
    }
    Tap(screen->sgProposedItems, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Leave());
    // 25 for the material and 5 for the labour typed before.
    EXPECT_EQ(look(), "\u2714 LED x 8 at $30.00;  (optional) LED x 8 at $35.00");
    EXPECT_EQ(ServedLines(ServedResult(Controller()), "LED"), "8 LED at 240");
    EXPECT_EQ(storedPrices(), std::vector<double>({25, 35, 25}));
    ASSERT_NO_FATAL_FAILURE(Leave());
}

// The kitchen's 10 T8 troffers are removed by one measure; another exchanges them for LED troffers
// (122.96 + 30 each), each with a mounting kit (12) that accompanies the exchange and is used. When
// the removal comes first, the exchange has nothing left to act on: the grid offers no LED troffer
// and no kit, and the page prices neither; the removal's own line counts the ten troffers, with no
// saving and no cost, as a removal records neither. When the exchange comes first, the grid and
// the page count and price the ten LED troffers and their kits alike.
TEST_F(ProposalsScreen, AnExchangeOfItemsAnEarlierMeasureRemovedIsNeitherOfferedNorPriced)
{
    for (const bool removalFirst : {true, false}) {
        SCOPED_TRACE(removalFirst ? "removal first" : "exchange first");
        const auto file = AddFile();
        const auto kitchen = file->Areas().ToVector().front();
        const QString kitchenID = TMeasuresEngine::AreaIdOf(*kitchen);
        auto troffers = NewItem(QStringLiteral("T8 2x4 Troffer"), QStringLiteral("Lamp"), QStringLiteral("H-T8"));
        troffers->SetItemCount(NInt(10));
        troffers->SetEnergyConsumptionRateElectricity(NDouble(64));
        troffers->SetOperating_Schedule(NDouble(3000));
        troffers->SetArea(kitchen);
        kitchen->AreaItems().Add(troffers);
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetUnitCost(NDouble(0.10));
        file->Utilities().Add(utility);
        {
            auto engine = StoredEngine(file);
            engine->DeleteMeasure(engine->GetCollectorMeasures().front()->id);
            Measure library;
            library.id = QStringLiteral("{LIB}");
            const QString first = engine->AddMeasure(library, false);
            const QString second = engine->AddMeasure(library, false);
            const QString removing = removalFirst ? first : second;
            const QString exchanging = removalFirst ? second : first;
            const QString removalID = AppendRemovalOfHash(*engine, removing, QStringLiteral("H-T8"));
            engine->AppendAreaTargetCount(removalID, removing, kitchenID, 10);
            engine->GetOccurence(removalID, removing, kitchenID)->usedInProposal = true;
            const QString t = engine->AppendExchangeItem(
                QStringLiteral("H-T8"),
                SerializeAreaItemToBase64(NewItem(QStringLiteral("LED troffer"), QStringLiteral("Lamp"), QString())), exchanging);
            engine->UpdateItemCosts(t, 100, 20, 0, 0, 0, 122.96, 30, 0, 0, exchanging, QString());
            engine->AppendAreaTargetCount(t, exchanging, kitchenID, 10);
            const QString kit = engine->AppendAssociateItem(
                t, SerializeAreaItemToBase64(NewItem(QStringLiteral("Mounting kit"), QStringLiteral("Lamp"), QString())),
                exchanging);
            engine->UpdateItemCosts(kit, 8, 0, 0, 0, 0, 12, 0, 0, 0, exchanging, QString());
            engine->AppendAreaTargetCount(kit, exchanging, kitchenID, 10);
            engine->GetOccurence(kit, exchanging, kitchenID)->usedInProposal = true;
            engine->UpdateFile();
            App().SaveAnchor();
        }
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        ASSERT_NO_FATAL_FAILURE(Leave());

        fixture.Objects().Refresh(file);
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        screen->tcProposalView->setCurrentIndex(0);
        QStringList rows;
        for (int row = 0; row < screen->sgProposedItems->model()->rowCount(); ++row)
            rows << QStringLiteral("%1 %2 x %3 at %4")
                        .arg(Cell(screen->sgProposedItems, row, 0), Cell(screen->sgProposedItems, row, 1),
                             Cell(screen->sgProposedItems, row, 2), Cell(screen->sgProposedItems, row, 6));
        const nlohmann::json served = ServedResult(Controller());
        ASSERT_TRUE(served.is_object()) << served.dump();
        if (removalFirst) {
            EXPECT_EQ(rows, QStringList());
            EXPECT_EQ(ServedLines(served, "LED troffer"), "0 LED troffer at 0");
            EXPECT_EQ(ServedLines(served, "Mounting kit"), "0 Mounting kit at 0");
            EXPECT_EQ(served["fileProjection"]["totalItemCost"]["totalCost"], 0);
            EXPECT_EQ(ServedLines(served, "T8 2x4 Troffer"), "10 T8 2x4 Troffer at 0");
            EXPECT_EQ(served["fileProjection"]["savingsPerYear"], 0);
        } else {
            EXPECT_EQ(rows, QStringList({"\u2714 LED troffer x 10 at $152.96", "\u2714    (associated) Mounting kit x 10 at $12.00"}));
            EXPECT_EQ(ServedLines(served, "LED troffer"), "10 LED troffer at 1529.6");
            EXPECT_EQ(ServedLines(served, "Mounting kit"), "10 Mounting kit at 120");
            EXPECT_EQ(served["fileProjection"]["totalItemCost"]["totalCost"], 1349.6);
        }
        ASSERT_NO_FATAL_FAILURE(Leave());
    }
}
