// The browser of the report page process. The page is program data from the cloud service, so it
// runs confined: an off-the-record profile, no new windows, and a request filter that lets through
// only what TReportPageReach allows (its own file, the local report service, data:/blob:) and
// presents the service's key to the service alone.
#pragma once

#include <QString>
#include <QWebEngineView>

class QWebEngineProfile;
class TReportRequestFilter;

class TReportPageView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit TReportPageView(QWidget* parent = nullptr);
    ~TReportPageView() override;

    // Loads the local page file, telling its scripts the service's port; from now on the page may
    // reach that file and that port only, and its requests to the service present the key.
    void LoadReport(const QString& pageFile, int servicePort, const QByteArray& serviceKey);
    // Shows nothing, and lets no page reach the file or the service.
    void Clear();

private:
    QWebEngineProfile* profile;
    TReportRequestFilter* filter;
};
