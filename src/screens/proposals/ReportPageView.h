// The embedded browser of the report page, in the library of its own that NewReportPage loads. The
// page is program data from the cloud service, so it runs confined: an off-the-record profile, no
// new windows, and a request filter that lets through only the page's own file (no other local
// file), the local report service on 127.0.0.1 and data:/blob: addresses.
#pragma once

#include "screens/proposals/ReportPage.h"

#include <QString>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;
class TReportRequestFilter;

class TReportPageView final : public QWebEngineView, public TReportPage {
    Q_OBJECT
public:
    explicit TReportPageView(QWidget* parent = nullptr);
    ~TReportPageView() override;

    QWidget& Widget() override { return *this; }
    void LoadReport(const QString& pageFile, int servicePort) override;
    void Clear() override;
    bool Allows(const QUrl& url) const override;
    bool HasLoaded() const override { return loaded; }

private:
    QWebEngineProfile* profile;
    TReportRequestFilter* filter;
    bool loaded = false;
};

// The browser of a page that NewReportPage made, for what only the browser offers.
inline TReportPageView& BrowserOf(TReportPage& page)
{
    return static_cast<TReportPageView&>(page);
}
