/*
 * Takes the reports of a file's program from the program cache and serves titles and texts from
 * that one list, so a title's position is its index for GetReport.
 */
#include "report/ReportHelper.h"

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"

void TReportHelper::SetFile(const std::shared_ptr<TIBF_File>& theFile)
{
    reports.reset();
    if (theFile) {
        if (const auto program = theFile->_Program(); program && !program->Reports().GetValueOrDefault().isEmpty())
            reports = FOApplication().programCaches.Reports(program->ID());
    }
    // An empty list stands in for null, which remains possible only before the first call.
    if (!reports)
        reports = std::make_shared<const ProgramReports>();
}

QStringList TReportHelper::GetReportNames() const
{
    QStringList names;
    if (reports) {
        for (const auto& report : reports->reports)
            names.append(report->title);
    }
    return names;
}

QString TReportHelper::GetReport(int index) const
{
    // With three reports, 0 to 2 pass; -1 and 3 give an empty text.
    if (!reports || index < 0 || index >= int(reports->reports.size()))
        return {};
    return reports->reports[std::size_t(index)]->content;
}
