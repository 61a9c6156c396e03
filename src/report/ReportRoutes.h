// The routes of the report service: "/report/*" for the data of the proposal on show and the
// finished PDF, "/photos/*" for photos, utility logos and the documents the report page posts.
#pragma once

#include "report/ReportRouter.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TUIHandOver;

struct TReportServices {
    // Reaches the UI thread for the document hand-over and for storing a posted PDF.
    TUIHandOver* handOver = nullptr;
    // The logo file's bytes of a utility; empty when it has none. No lookup: every logo is missing.
    std::function<QByteArray(const QString& utilityName)> logoData;
};

// Declares every route of both groups in the order the report page relies on for matching.
void DeclareReportRoutes(TReportRouter& router, const TReportServices& services);
