// The embedded browser of the report page. The page is program data from the cloud service, so it
// runs confined: an off-the-record profile, no new windows, and a request filter that lets
// through only the page's own file (no other local file), the local report service on 127.0.0.1
// and data:/blob: addresses.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;
class TReportRequestFilter;

// The report page, like every screen of the program, draws in software: it is a document, and
// without a graphics context no graphics driver (tens of MB, a software one on machines without a
// graphics card) is loaded into the program. Called before the first application object exists.
void DrawReportPagesInSoftware();

class TReportPageView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit TReportPageView(QWidget* parent = nullptr);
    ~TReportPageView() override;

    // Loads the local page file, telling its scripts the service's port ("?port="); from now on
    // the page may reach that file and that port only.
    void LoadReport(const QString& pageFile, int servicePort);
    // Shows nothing: the page of another file or proposal must not stay live.
    void Clear();
    // Whether the filter lets the address through.
    bool Allows(const QUrl& url) const;
    bool HasLoaded() const { return loaded; }

private:
    QWebEngineProfile* profile;
    TReportRequestFilter* filter;
    bool loaded = false;
};
