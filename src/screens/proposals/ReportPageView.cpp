#include "screens/proposals/ReportPageView.h"

#include <QUrlQuery>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <atomic>
#include <mutex>
#include <unistd.h>

// Runs on the browser's IO thread: what it reads is guarded.
class TReportRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void Allow(const QUrl& page, int port)
    {
        std::lock_guard guard(lock);
        pageFile = page.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        servicePort = port;
    }
    bool Allows(const QUrl& url) const
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
            return true;
        std::lock_guard guard(lock);
        if (scheme == QLatin1String("file"))
            return !pageFile.isEmpty() && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == pageFile;
        if (scheme == QLatin1String("about"))
            return url.toString() == QLatin1String("about:blank");
        return scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") && servicePort > 0
               && url.port() == servicePort;
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!Allows(info.requestUrl()))
            info.block(true);
    }

private:
    mutable std::mutex lock;
    QUrl pageFile;
    int servicePort = 0;
};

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
    auto* page = new TConfinedPage(profile, this);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { loaded = ok; });
}

TReportPageView::~TReportPageView()
{
    // The page must go before its profile.
    delete page();
}

void TReportPageView::LoadReport(const QString& pageFile, int servicePort)
{
    QUrl url = QUrl::fromLocalFile(pageFile);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("port"), QString::number(servicePort));
    url.setQuery(query);
    filter->Allow(url, servicePort);
    loaded = false;
    load(url);
}

void TReportPageView::Clear()
{
    filter->Allow(QUrl(), 0);
    loaded = false;
    setHtml(QString());
}

bool TReportPageView::Allows(const QUrl& url) const
{
    return filter->Allows(url);
}

// What NewReportPage finds in this library.
extern "C" Q_DECL_EXPORT TReportPage* NewReportPageView(QWidget* parent)
{
    // In software, as DrawReportPagesInSoftware asked, set before the first page's window exists.
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software);
    return new TReportPageView(parent);
}
