// The report page as the proposals screen uses it. Its browser runs in a process of its own
// (qira-reportpage), started with the page and ended when the page is freed: the browser engine
// costs tens of MB that a process, once it has loaded it, never gives back, and a run may never
// show a report.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class QImage;
class QVariant;
class QWidget;

class TReportPage {
public:
    virtual ~TReportPage() = default;

    // The page as a control of the screen; freeing the control ends the page's process.
    virtual QWidget& Widget() = 0;
    // Loads the local page file, telling its scripts the service's port ("?port="); from now on
    // the page may reach that file and that port only, and its requests to the service present
    // the service's key. Starts the page's process when none runs.
    virtual void LoadReport(const QString& pageFile, int servicePort, const std::string& serviceKey) = 0;
    // Shows nothing: the page of another file or proposal must not stay live.
    virtual void Clear() = 0;
    // Whether the page's request filter lets the address through.
    virtual bool Allows(const QUrl& url) const = 0;
    virtual bool HasLoaded() const = 0;
    // For tests and tools, never a screen: the value of a script run on the page, and a picture of
    // the page as drawn (where the platform cannot hold the page's window inside the program's,
    // the program's own picture of the screen leaves it out). Answered later, unless the page's
    // process ends first; an invalid value or a null picture when no page runs.
    virtual void Evaluate(const QString& script, std::function<void(const QVariant&)> answer) = 0;
    virtual void TakePicture(std::function<void(const QImage&)> answer) = 0;
};

// A new report page in the parent; raises when the page's program is not found.
TReportPage* NewReportPage(QWidget* parent);
