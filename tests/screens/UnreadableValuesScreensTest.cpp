// A file whose measures and proposals hold a value of the wrong kind where a number belongs opens
// on Proposals, Inventory and the Notes Summary as the overview's tiles open them, with every figure
// as with no value there; a change elsewhere in the measure stores the value back as it came, and a
// value the user sets, to what the unreadable one counts as too, is stored as set.
#include "ProposalsFixture.h"

#include "app/MessageService.h"
#include "components/FOListView.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/notes/MeasuresAndNotes.h"
#include "platform/core/Trace.h"
#include "support/StoredColumn.h"
#include "support/TypeAsUser.h"
#include "support/WaitFor.h"

#include <QScopeGuard>

#include <nlohmann/json.hpp>

namespace {

using V = TViewEnum;

class UnreadableValues : public ProposalsScreen {
protected:
    // Puts the value in place of the lamp's material price, the tube's count in its first area
    // and the hours of that target, in every measure (the collector's and the proposal's copy),
    // and of the proposal's funding-source incentive; stored.
    void PutInPlace(const std::shared_ptr<TIBF_File>& file, const std::string& value)
    {
        auto measures = nlohmann::ordered_json::parse(file->FileMeasures().GetValueOrDefault().toStdString());
        for (auto& measure : measures["items"]) {
            auto& transformations = measure["transformations"];
            transformations.at(0)["actionV1"]["unitItemPrice"] = Raw(value);
            auto& target = transformations.at(1)["actionV1"]["targets"].at(0);
            target["count"] = Raw(value);
            target["isOperatingScheduleChanged"] = true;
            target["newOperatingSchedule"] = Raw(value);
        }
        auto proposals = nlohmann::ordered_json::parse(file->FileProposals().GetValueOrDefault().toStdString());
        proposals["items"].at(0)["fundingSourceIncentivePercentage"] = Raw(value);
        file->SetFileMeasures(NString(Restore(measures.dump())));
        file->SetFileProposals(NString(Restore(proposals.dump())));
        App().SaveAnchor();
    }
    // The library's tree holds no number past a double's range: such a value goes in as a marked
    // text and is put back into the document's text.
    static nlohmann::ordered_json Raw(const std::string& value)
    {
        const auto parsed = nlohmann::ordered_json::parse(value, nullptr, false);
        return parsed.is_discarded() ? nlohmann::ordered_json("<raw>" + value) : parsed;
    }
    static QString Restore(std::string text)
    {
        for (size_t at; (at = text.find("\"<raw>")) != std::string::npos;) {
            const size_t end = text.find('"', at + 1);
            text = text.substr(0, at) + text.substr(at + 6, end - at - 6) + text.substr(end + 1);
        }
        return QString::fromStdString(text);
    }

    // As a tile opens its screen: what goes wrong is a message.
    bool Open(V view)
    {
        bool opened = false;
        RunGuarded([&] { opened = Navigation().PresentView(view); });
        return opened;
    }
    // What the screens show of the file, each screen opened as its tile opens it.
    QStringList Figures(const std::shared_ptr<TIBF_File>& file)
    {
        QStringList shown;
        App().SetCurrentFile(file);
        if (Open(V::EditProposalNew)) {
            screen->tcProposalView->setCurrentIndex(0);
            for (int row = 0; row < screen->sgProposedItems->model()->rowCount(); ++row)
                for (int column = 0; column < screen->sgProposedItems->model()->columnCount(); ++column)
                    shown << Cell(screen->sgProposedItems, row, column);
            shown << screen->edtFundingSourceIncentivePercentage->text();
        } else {
            shown << QStringLiteral("Proposals did not open");
        }
        App().SetCurrentFile(file);
        if (Open(V::ListViewDisplay)) {
            for (int n = 0; n < inventory.lvAllItems->Items().Count(); ++n)
                shown << inventory.lvAllItems->Items()[n]->Text;
        } else {
            shown << QStringLiteral("Inventory did not open");
        }
        App().SetCurrentFile(file);
        App().currentNoteTarget = TNoteTarget::AllInFileTarget;
        shown << (Open(V::MeasuresAndNotes) ? notes.SearchHeader1->lblCount->text() : QStringLiteral("Notes Summary did not open"));
        EXPECT_TRUE(Navigation().PresentView(V::Home));
        return shown;
    }

    TListViewDisplay inventory;
    TMeasuresAndNotes notes;
};

TEST_F(UnreadableValues, EveryScreenOpensWithTheFiguresOfAnAbsentValueAndTheValueGoesBackAsItCame)
{
    const auto prepared = [&](const std::string& value) {
        const auto file = AddFile();
        // The first visit's tick makes Proposal 1.
        Enter(file);
        Tap(screen->sgProposedItems, 2, 0);
        Leave();
        PutInPlace(file, value);
        fixture.Objects().Refresh(file);
        return file;
    };
    const QStringList absent = Figures(prepared("null"));
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
    QStringList logged;
    trace::SetSink([&](const QString& line) { logged << line; });
    const auto noSink = qScopeGuard([] { trace::SetSink({}); });

    for (const std::string wrong : {R"("abc")", R"("30")", "true", "1e999", R"({"x":[1]})"}) {
        SCOPED_TRACE(wrong);
        const auto file = prepared(wrong);
        logged.clear();
        EXPECT_EQ(Figures(file).join(" | ").toStdString(), absent.join(" | ").toStdString());
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        messages.messages.clear();

        // A tick on the timer, in the same measure, is stored at once; the value goes back as it came.
        App().SetCurrentFile(file);
        if (!Open(V::EditProposalNew)) {
            ADD_FAILURE() << "Proposals did not open for the change";
            continue;
        }
        Tap(screen->sgProposedItems, 2, 0);
        Leave();
        fixture.Objects().Refresh(file);
        const QString measures = file->FileMeasures().GetValueOrDefault();
        const QString proposals = file->FileProposals().GetValueOrDefault();
        for (const char* key : {"unitItemPrice", "count", "newOperatingSchedule"})
            EXPECT_TRUE(measures.contains(QStringLiteral("\"%1\":%2").arg(QLatin1String(key), QString::fromStdString(wrong))))
                << key << "\n" << measures.toStdString();
        // Each field told once for the file, however often its screens read it.
        const QString fileName = file->ID().toString(QUuid::WithBraces);
        for (const char* key : {"unitItemPrice", "count", "newOperatingSchedule", "fundingSourceIncentivePercentage"})
            EXPECT_EQ(logged.filter(QStringLiteral("of \"%1\"").arg(QLatin1String(key))).filter(fileName).size(), 1)
                << key << "\n" << logged.join('\n').toStdString();
        EXPECT_TRUE(proposals.contains(QStringLiteral("\"fundingSourceIncentivePercentage\":%1").arg(QString::fromStdString(wrong))))
            << proposals.toStdString();
    }
}

// The user sets the proposal's funding-source incentive to 0, what the unreadable value counts as:
// the store holds 0 at once, a look after the program started again keeps it, and the values the
// user left alone still go back as they came.
TEST_F(UnreadableValues, AValueSetToWhatTheUnreadableOneCountsAsIsStoredAsSet)
{
    const auto file = AddFile();
    Enter(file);
    Tap(screen->sgProposedItems, 2, 0);
    Leave();
    PutInPlace(file, R"("abc")");
    fixture.Objects().Refresh(file);
    const auto proposals = [&] { return StoredText(*file, QStringLiteral("FileProposals")); };
    const auto measures = [&] { return StoredText(*file, QStringLiteral("FileMeasures")); };
    ASSERT_TRUE(proposals().contains(QLatin1String(R"("fundingSourceIncentivePercentage":"abc")")));

    App().SetCurrentFile(file);
    ASSERT_TRUE(Open(V::EditProposalNew));
    ASSERT_EQ(screen->edtFundingSourceIncentivePercentage->text(), "0");
    TypeAsUser(screen->edtFundingSourceIncentivePercentage, QStringLiteral("0"));
    QTest::mouseClick(screen->btnApplyFundingSourceIncentivePercentage, Qt::LeftButton);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
    EXPECT_TRUE(proposals().contains(QLatin1String(R"("fundingSourceIncentivePercentage":0,)"))) << proposals().toStdString();
    Leave();

    // Started again: every object read anew from the store, the file looked at on the screen that
    // shows the value.
    fixture.Objects().Clear();
    App().StartupObject().ClearForAccountChange();
    App().StartupObject().ReloadSettings();
    App().StartupObject().CheckAnchorObject();
    std::shared_ptr<TIBF_File> reloaded;
    for (const auto& each : Anchor()->TransferFiles().ToVector())
        if (each->ID() == file->ID())
            reloaded = each;
    ASSERT_TRUE(reloaded);
    App().SetCurrentFile(reloaded);
    ASSERT_TRUE(Open(V::EditProposalNew));
    EXPECT_EQ(screen->edtFundingSourceIncentivePercentage->text(), "0");
    Leave();
    EXPECT_TRUE(proposals().contains(QLatin1String(R"("fundingSourceIncentivePercentage":0,)"))) << proposals().toStdString();
    for (const char* key : {"unitItemPrice", "count", "newOperatingSchedule"})
        EXPECT_TRUE(measures().contains(QStringLiteral(R"("%1":"abc")").arg(QLatin1String(key)))) << key << "\n"
                                                                                                  << measures().toStdString();
}

}
