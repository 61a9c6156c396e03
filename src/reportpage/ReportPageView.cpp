#include "reportpage/ReportPageView.h"

#include "report/ReportPageReach.h"
#include "reportpage/ReportRequestFilter.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <unistd.h>

namespace {
// The browser engine refuses to start as root with its sandbox (the program runs as root in CI
// and on some kiosk devices); the page stays confined by the profile and the request filter.
QWebEngineProfile* NewConfinedProfile(QObject* parent)
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return new QWebEngineProfile(parent);
}

// No windows of its own, whatever the page asks.
class TConfinedPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};
}

TReportPageView::TReportPageView(QWidget* parent)
    : QWebEngineView(parent), profile(NewConfinedProfile(this)), filter(new TReportRequestFilter(profile))
{
    setObjectName(QStringLiteral("webCostAndSavings"));
    profile->setUrlRequestInterceptor(filter);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = profile->settings();
    // The page is a local file that must reach the report service, which answers only the origin
    // of a local file ("file://", which the engine gives local pages only while they may read local
    // files); the request filter keeps the page to its own file and the service.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    setPage(new TConfinedPage(profile, this));
}

TReportPageView::~TReportPageView()
{
    // The page must go before its profile.
    delete page();
}

void TReportPageView::LoadReport(const QString& pageFile, int servicePort, const QByteArray& serviceKey)
{
    const TReportPageReach reach = TReportPageReach::Of(pageFile, servicePort, serviceKey);
    filter->Allow(reach);
    load(reach.PageAddress());
}

void TReportPageView::Clear()
{
    filter->Allow({});
    setHtml(QString());
}
