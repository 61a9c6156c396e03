// The HTML reports of the current file's program, as the application's program cache holds them:
// their titles for the proposals screen's report chooser and the text of the chosen one.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TIBF_File;
struct ProgramReports;

class TReportHelper {
public:
    // Takes the reports of the file's program; none without a file, a program, a Reports text or
    // a cache entry for the program.
    void SetFile(const std::shared_ptr<TIBF_File>& theFile);
    QStringList GetReportNames() const;
    // The report's HTML text; empty for an index outside the reports.
    QString GetReport(int index) const;

    // Shared with the cache, which never changes a list it handed out.
    std::shared_ptr<const ProgramReports> reports;
};
