// The client information screen's frame: the navigation header over a scrolling page that holds
// the generated editor of the client.
#pragma once

#include "screens/clientbuilding/ControllerClientInfo.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class TNavigationHeader;

class TClientInfo : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under ClientInfo.
    explicit TClientInfo(QWidget* parent = nullptr);
    ~TClientInfo() override;

    TControllerClientInfo& Controller() { return *controller; }

    TNavigationHeader* NavigationHeader1;
    QScrollArea* VertScrollBox1;
    QWidget* layGeneratedContent;
    // Shown instead of an editor without fields.
    QLabel* lblNoDetails;

private:
    std::unique_ptr<TControllerClientInfo> controller;
};
