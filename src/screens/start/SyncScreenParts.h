// Parts both synchronisation screens show: the circle mark beside a step line (grey while waiting,
// green and pulsing while a run goes on, in the warning colour after a run that left work undone),
// the step and stage lines with their marks, and the read-only log that follows a run's lines with
// its copy button.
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

// The colour of a run that left work undone: an amber dark enough to read as text on the screens'
// light grey.
inline constexpr quint32 kSyncWarningColor = 0xFFB85C00;

// Draws the label's text in the warning colour, or in its usual colour; the label's style sheet is
// this function's.
void ShowAsWarning(QLabel& label, bool warns);

// A step mark: waiting, running (pulsing), or after a run that left work undone.
enum class TMarkLook { Waiting, Running, Warning };

class TStepMark : public QLabel {
    Q_OBJECT
public:
    explicit TStepMark(QWidget* parent = nullptr);
    void SetLook(TMarkLook look);
    TMarkLook Look() const { return look; }
    bool IsRunning() const;

private:
    QGraphicsOpacityEffect* opacity;
    QPropertyAnimation* pulse;
    TMarkLook look = TMarkLook::Waiting;
    bool colored = false;
};

// The two lines a run writes as it goes, the step ("Processing step 3 of 14") over the stage, each
// beside its mark. Each screen keeps its own names for the four controls.
class TSyncStageLines : public QWidget {
    Q_OBJECT
public:
    struct TNames {
        const char* stepMark;
        const char* stepText;
        const char* stageMark;
        const char* stageText;
        int stepPixelSize;  // the stage line is 16 px
    };
    explicit TSyncStageLines(const TNames& names, QWidget* parent = nullptr);

    TStepMark* stepMark;
    QLabel* stepText;
    TStepMark* stageMark;
    QLabel* stageText;

    // The stage line takes the warning colour with its marks.
    void Show(const TSyncProgressLines& lines, bool marksShown, TMarkLook marksLook);
};

class TSyncLogMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSyncLogMemo(QWidget* parent = nullptr);
    // Shows the run's log: new lines are appended; a cleared log starts over. A new run is followed
    // to its newest line, wherever an earlier run left the view, until the user scrolls away from it.
    void ShowLines(const TSyncProgressLines& lines);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FollowNewest();

    qsizetype shown = 0;
    int generation = 0;
    int run = 0;
    bool following = true;
};

// Adds the run's log, taking the column's free height, and its copy button below it.
void AddSyncLog(QVBoxLayout& column, TSyncLogMemo*& log, TCorvaneButton*& copyButton);
