// The tool headers of many screens, showing the signed-in user, with the controllers that fill them
// each time their screen is entered.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>

// The height the main window gives both tool headers: a finger's, so their buttons take a tap.
constexpr int kToolHeaderHeight = 40;

// The header with the user and the "All Files" button that leads Home.
class TToolHeader : public QWidget {
    Q_OBJECT
public:
    explicit TToolHeader(QWidget* parent = nullptr);

    QFrame* Rectangle1;
    QPushButton* btnHelp;
    QPushButton* btnSwitchCase;
    QLabel* lblPrefix;
    QLabel* lblUserName;
};

// The same without the "All Files" button.
class TToolHeaderSimple : public QWidget {
    Q_OBJECT
public:
    explicit TToolHeaderSimple(QWidget* parent = nullptr);

    QFrame* Rectangle1;
    QPushButton* btnHelp;
    QLabel* lblPrefix;
    QLabel* lblUserName;
};

using TNotifyHandler = std::function<void()>;

class TControllerPartToolHeader {
public:
    explicit TControllerPartToolHeader(TToolHeader& view);
    // Shows the signed-in user and the header's colours.
    void Initialize();
    // Raised by the Help button.
    TNotifyHandler OnHelp;

private:
    TToolHeader& view;
    QObject life;  // ends the button connections with the controller
};

class TControllerPartToolHeaderSimple {
public:
    explicit TControllerPartToolHeaderSimple(TToolHeaderSimple& view);
    // Shows the signed-in user, or "Not signed in", and the header's colours.
    void Initialize();
    // Shows the user as signed in, or "Not signed in" for none.
    void ShowUser(const QString& userName);
    TNotifyHandler OnHelp;

private:
    TToolHeaderSimple& view;
    QObject life;  // ends the button connections with the controller
};
