/*
 * Builds the widgets the synchronisation screens are made of and keeps them in step with a run. A
 * screen lays out its frame first, since LayOutCentredColumn answers the layout that the stage
 * lines and the log are then added to. After that it hands over the current TSyncProgressLines on
 * every change, and nothing here changes those lines. Marks and warning labels skip a look they
 * already have, while the log view uses counters to find which lines it still has to append.
 */
#include "screens/start/SyncScreenParts.h"

#include "app/BuildInfo.h"
#include "components/CorvaneButton.h"
#include "components/IconFont.h"
#include "shell/PartColors.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPropertyAnimation>
#include <algorithm>

namespace {
constexpr quint32 kWaitingGrey = 0xFFA9A9A9;
constexpr quint32 kRunningGreen = 0xFF287D25;
constexpr int kGlyphSize = 36;
constexpr int kPulseMs = 2000;  // 1 s up to full opacity, 1 s back
constexpr int kTouchHeight = 44;
}

// The label comes without a parent, so it belongs to the caller until a layout or another widget
// takes it. Only the pixel size of the default font is replaced.
QLabel* NewTextLabel(const QString& text, int pixelSize, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// A caption 60 px wide asks for 60 + 48 = 108 and gets the floor of 120; one of 200 px gets 248.
// The width is measured once, so a longer caption set later does not widen the minimum.
TCorvaneButton* NewTouchButton(const QString& text, const QString& objectName)
{
    auto* button = new TCorvaneButton;
    button->setText(text);
    button->setObjectName(objectName);
    button->setMinimumHeight(kTouchHeight);
    // The button draws its own caption, so its width must leave room for the whole text.
    button->setMinimumWidth(std::max(120, button->fontMetrics().horizontalAdvance(text) + 48));
    return button;
}

QLabel* NewBuildLabel()
{
    auto* label = NewTextLabel(GetBuildString(), 12, Qt::AlignRight | Qt::AlignVCenter);
    label->setObjectName(QStringLiteral("lblBuildNumber"));
    return label;
}

TStepMark::TStepMark(QWidget* parent) : QLabel(parent)
{
    setFont(IconFont::Font(kGlyphSize));
    setText(IconFont::Pictograms(QStringLiteral("C")));
    setAlignment(Qt::AlignCenter);
    setFixedSize(44, 44);
    opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity);
    // The animation drives the effect's opacity property, so the effect must exist before it. Both
    // are children of the mark and go with it.
    pulse = new QPropertyAnimation(opacity, "opacity", this);
    pulse->setDuration(kPulseMs);
    pulse->setStartValue(0.5);
    // With equal start and end values the loop has no jump: 0.5 at 0 ms, 1.0 at 1000 ms, 0.5 again
    // at 2000 ms.
    pulse->setKeyValueAt(0.5, 1.0);
    pulse->setEndValue(0.5);
    pulse->setLoopCount(-1);
    // Must come last, because SetLook uses both the pulse and the opacity effect.
    SetLook(TMarkLook::Waiting);
}

void ShowAsWarning(QLabel& label, bool warns)
{
    // A sheet set anew restyles the label: only a change is set.
    if (warns == !label.styleSheet().isEmpty())
        return;
    if (warns)
        SetTextColor(&label, kSyncWarningColor);
    else
        label.setStyleSheet(QString());
}

void TStepMark::SetLook(TMarkLook wanted)
{
    // The look starts as Waiting, so without the colored flag the constructor's first call would
    // return here and leave the glyph uncoloured.
    if (colored && wanted == look)
        return;
    colored = true;
    look = wanted;
    const quint32 color = look == TMarkLook::Running ? kRunningGreen
                          : look == TMarkLook::Warning ? kSyncWarningColor
                                                       : kWaitingGrey;
    // The mark has no children: a rule without a selector colours only its glyph.
    setStyleSheet(QStringLiteral("color: %1;").arg(CssColor(color)));
    if (look == TMarkLook::Running) {
        pulse->start();
    } else {
        pulse->stop();
        // Stopping leaves the opacity wherever the pulse was, perhaps at 0.7; a mark at rest must
        // be fully opaque.
        opacity->setOpacity(1.0);
    }
}

bool TStepMark::IsRunning() const
{
    return pulse->state() == QAbstractAnimation::Running;
}

TSyncStageLines::TSyncStageLines(const TNames& names, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The mark and text are references to the public pointers, so each call fills two members.
    // Adding the row to the layout makes the new widgets children of this one.
    const auto addLine = [layout](TStepMark*& mark, QLabel*& text, const char* markName, const char* textName, int size) {
        mark = new TStepMark;
        mark->setObjectName(QLatin1String(markName));
        text = NewTextLabel(QString(), size);
        text->setObjectName(QLatin1String(textName));
        auto* row = new QHBoxLayout;
        row->addWidget(mark);
        row->addWidget(text, 1);
        layout->addLayout(row);
    };
    addLine(stepMark, stepText, names.stepMark, names.stepText, names.stepPixelSize);
    addLine(stageMark, stageText, names.stageMark, names.stageText, 16);
}

void TSyncStageLines::Show(const TSyncProgressLines& lines, bool marksShown, TMarkLook marksLook)
{
    stepText->setText(lines.StepLine());
    stageText->setText(lines.StageLine());
    ShowAsWarning(*stageText, marksLook == TMarkLook::Warning);
    // Both marks take the same look, even while hidden, so they are right as soon as they are
    // shown.
    for (TStepMark* mark : {stepMark, stageMark}) {
        mark->setVisible(marksShown);
        mark->SetLook(marksLook);
    }
}

TSyncLogMemo::TSyncLogMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setMinimumHeight(140);
    // Only the user's own scrolling decides whether the view keeps following the newest line.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        // At this signal the slider position has moved but the value has not, so the position is
        // compared. With a maximum of 500, a move to 480 stops the following and a move back to
        // 500 resumes it.
        following = verticalScrollBar()->sliderPosition() >= verticalScrollBar()->maximum();
    });
}

void TSyncLogMemo::ShowLines(const TSyncProgressLines& lines)
{
    // This check has to precede the append loop. If 12 lines were shown and the new log holds 3, a
    // count left at 12 would append nothing.
    if (lines.LogGeneration() != generation) {
        clear();
        shown = 0;
        generation = lines.LogGeneration();
    }
    if (lines.RunCount() != run) {
        run = lines.RunCount();
        following = true;
    }
    const QStringList& log = lines.Log();
    for (; shown < log.size(); ++shown)
        appendPlainText(log[shown]);
    FollowNewest();
}

void TSyncLogMemo::resizeEvent(QResizeEvent* event)
{
    // The base class goes first because it updates the scroll bar's range, whose maximum
    // FollowNewest reads.
    QPlainTextEdit::resizeEvent(event);
    // A taller panel beside the log (the completion) must not leave it short of its newest line.
    FollowNewest();
}

void TSyncLogMemo::FollowNewest()
{
    // Setting the value in code does not raise actionTriggered, so this jump never changes the
    // following flag.
    if (following)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void AddSyncLog(QVBoxLayout& column, TSyncLogMemo*& log, TCorvaneButton*& copyButton)
{
    log = new TSyncLogMemo;
    log->setObjectName(QStringLiteral("memStatus"));
    column.addWidget(log, 1);
    // The click is left unconnected: each screen ties it to its own controller.
    copyButton = NewTouchButton(QStringLiteral("Copy sync log to clipboard"), QStringLiteral("btnCopyToClipboard"));
    column.addWidget(copyButton);
}

QVBoxLayout* LayOutCentredColumn(QWidget& frame, QWidget* header, int columnWidth, QWidget* foot)
{
    auto* column = new QWidget;
    // The lone widget in its row is centred once the row outgrows this width: at 1000 px a column
    // of 720 leaves 140 on either side. In a narrower window it takes the full width.
    column->setMaximumWidth(columnWidth);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);

    auto* page = new QWidget;
    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(column);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    // Must follow setWidget, which switches the page's background filling on.
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto* root = new QVBoxLayout(&frame);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header);
    root->addWidget(scroll, 1);
    QWidget* footer = foot ? foot : NewBuildLabel();
    // The foot keeps the column's distance from the window's edges, as the column's own text does.
    footer->setContentsMargins(16, 4, 16, 8);
    root->addWidget(footer);
    return content;
}
