// One row of the inventory's More menu: a heading, or a command with its icon that flashes grey
// for a second when tapped and runs its action.
#pragma once

#include <QColor>
#include <QFrame>
#include <QTimer>
#include <functional>

class QLabel;

// One entry of a More menu: a heading (no action) or a command.
struct TMoreMenuEntry {
    bool isTitle = false;
    QString icon;  // one letter of the icon font
    QString title;
    std::function<void()> clickEvent;
    // A command that changes the open case file: on a file the edit door no longer changes, its
    // tap shows the door's refusal instead of running.
    bool changesFile = false;
};

class TfrmMoreMenuEntry : public QFrame {
    Q_OBJECT
public:
    explicit TfrmMoreMenuEntry(const TMoreMenuEntry& entry, QWidget* parent = nullptr);

    static constexpr int kRowHeight = 50;
    static constexpr int kFlashMs = 1000;
    static constexpr unsigned kTitleColor = 0xFFFFD777;
    static constexpr unsigned kCommandColor = 0xFFFFEBBC;
    static constexpr unsigned kFlashColor = 0xFFC0C0C0;

    bool IsCommand() const { return command; }
    std::function<void()> OnClick;
    QLabel* lblIcon;
    QLabel* lblTitle;
    QTimer TimerRestore;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetBackground(unsigned argb);
    void TimerRestoreTimer();
    bool command;
    QColor background;
};
