// Parts both synchronisation screens show: the circle mark beside a step line (grey while waiting,
// green and pulsing while a run goes on) and the read-only log that follows a run's lines.
#pragma once

#include "screens/start/SyncProgressLines.h"

#include <QLabel>
#include <QPlainTextEdit>

class QGraphicsOpacityEffect;
class QVBoxLayout;
class QPropertyAnimation;
class TCorvaneButton;

// A label in the pixel size, word-wrapped.
QLabel* NewTextLabel(const QString& text, int pixelSize, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A button large enough for a finger.
TCorvaneButton* NewTouchButton(const QString& text, const QString& objectName);
// The build label at the foot of a screen.
QLabel* NewBuildLabel();
// Lays the frame out as both screens are: the header on top, a column of at most columnWidth
// centred in a scroll area that lets the frame's fill show through, the foot (by default the build
// label) at the bottom. Answers the column's layout, for the screen's own parts.
QVBoxLayout* LayOutCentredColumn(QWidget& frame, QWidget* header, int columnWidth, QWidget* foot = nullptr);

class TStepMark : public QLabel {
    Q_OBJECT
public:
    explicit TStepMark(QWidget* parent = nullptr);
    void SetRunning(bool running);
    bool IsRunning() const;

private:
    QGraphicsOpacityEffect* opacity;
    QPropertyAnimation* pulse;
    bool colored = false;
};

class TSyncLogMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSyncLogMemo(QWidget* parent = nullptr);
    // Shows the run's log: new lines are appended (the view follows them); a cleared log starts over.
    void ShowLines(const TSyncProgressLines& lines);

private:
    qsizetype shown = 0;
    int generation = 0;
};
