// The report page as the proposals screen uses it. Its embedded browser lives in a library of its
// own, loaded when the first page is made: the browser engine costs the program tens of MB and a
// good part of its start, and a run may never show a report.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

class TReportPage {
public:
    virtual ~TReportPage() = default;

    // The browser as a control of the screen; freeing the control frees the page.
    virtual QWidget& Widget() = 0;
    // Loads the local page file, telling its scripts the service's port ("?port="); from now on
    // the page may reach that file and that port only.
    virtual void LoadReport(const QString& pageFile, int servicePort) = 0;
    // Shows nothing: the page of another file or proposal must not stay live.
    virtual void Clear() = 0;
    // Whether the filter lets the address through.
    virtual bool Allows(const QUrl& url) const = 0;
    virtual bool HasLoaded() const = 0;
};

// A new report page in the parent; the first one loads the browser's library, and raises when
// that library cannot be loaded.
TReportPage* NewReportPage(QWidget* parent);

// The report page, like every screen of the program, draws in software: it is a document, and
// without a graphics context no graphics driver (tens of MB, a software one on machines without a
// graphics card) is loaded into the program. Called before the first application object exists.
void DrawReportPagesInSoftware();
