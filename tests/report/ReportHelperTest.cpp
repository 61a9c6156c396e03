// The report chooser's list: the program's reports as the application's cache holds them.
#include "app/CaseFileFixture.h"
#include "model/json/ProposalDTOs.h"
#include "platform/core/Base64.h"
#include "report/ReportHelper.h"

namespace {

// Runs one report helper through files whose program is cached, not cached or absent, and checks
// the titles and contents it gives. NewProgram packs titles and HTML into a program's Reports JSON
// under a fresh id, and FileOf ties a program to a file. The cache is loaded before the helper
// gets its first file.
class ReportHelperTest : public CaseFileFixture {
protected:
    std::shared_ptr<TIBF_Program> NewProgram(const std::vector<std::pair<QString, QString>>& reports)
    {
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetID(QUuid::createUuid());
        ProgramReports document;
        for (const auto& [title, html] : reports) {
            auto report = std::make_unique<ProgramReport>();
            report->title = title;
            // Stored as Base64 of the UTF-8 text, while GetReport is expected to give the plain
            // HTML back.
            report->content = BytesToBase64(html.toUtf8());
            document.reports.push_back(std::move(report));
        }
        program->SetReports(jsonmodel::ToJson(document));
        return program;
    }
    std::shared_ptr<TIBF_File> FileOf(const std::shared_ptr<TIBF_Program>& program)
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->Set_Program(program);
        return file;
    }
};

TEST_F(ReportHelperTest, ListsTheCachedReportsOfTheFilesProgram)
{
    auto first = NewProgram({{"Summary", "<p>1</p>"}, {"Summary", "<p>2</p>"}});
    auto second = NewProgram({{"Detail", "<p>3</p>"}});
    // Has a report of its own but is not loaded below, so an empty list for it shows that the
    // cache decides.
    auto uncached = NewProgram({{"Lost", "<p>4</p>"}});
    App().programCaches.Load({first, second});

    TReportHelper helper;
    EXPECT_TRUE(helper.GetReportNames().isEmpty());
    EXPECT_EQ(helper.GetReport(0), QString());
    helper.SetFile(FileOf(first));
    EXPECT_EQ(helper.GetReportNames(), (QStringList{"Summary", "Summary"}));
    // Equal titles stay separate entries, so the index picks the report: 1 gives the second
    // "Summary".
    EXPECT_EQ(helper.GetReport(1), "<p>2</p>");
    EXPECT_EQ(helper.GetReport(-1), QString());
    EXPECT_EQ(helper.GetReport(2), QString());

    helper.SetFile(FileOf(second));
    EXPECT_EQ(helper.GetReportNames(), QStringList{"Detail"});

    // The helper still lists "Detail" here, so the first of these files must also clear the
    // previous list.
    for (const auto& file : {FileOf(uncached), FileOf(nullptr), std::shared_ptr<TIBF_File>()}) {
        helper.SetFile(file);
        EXPECT_TRUE(helper.GetReportNames().isEmpty());
        EXPECT_EQ(helper.GetReport(0), QString());
    }
    // An empty Reports text counts as no reports, whatever the cache holds under the id.
    first->SetReports(QString());
    helper.SetFile(FileOf(first));
    EXPECT_TRUE(helper.GetReportNames().isEmpty());
}

}
