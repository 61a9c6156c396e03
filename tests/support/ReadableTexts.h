// Finds the texts a screen shows cut off: a visible label whose words run past its width or
// below its height, a tab whose caption does not fit or that lies behind the tab bar's edge or
// arrows, a check box whose caption does not fit, or an empty entry field whose prompt does not
// fit. A text shortened with an ellipsis is read as shortened on purpose.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace readabletexts {

inline bool Elided(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("..."));
}

// The room a text needs wrapped at `width`: its widest word by the height of its lines.
inline QSize WrappedNeeds(const QFontMetrics& metrics, const QString& text, int width)
{
    int widestWord = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
    return QSize(widestWord, wrapped.height());
}

// "name: text (needs w x h, has w x h)" for each label or prompt under `root` that is cut.
inline QStringList CutTexts(const QWidget& root)
{
    QStringList cut;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        const QString text = label->text();
        if (!label->isVisibleTo(&root) || text.isEmpty() || label->textFormat() == Qt::RichText || Elided(text)
            || !label->pixmap().isNull())
            continue;
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        // What the window or a parent cuts off the label is no room either.
        if (label->isVisible())
            room &= label->visibleRegion().boundingRect();
        const QFontMetrics metrics(label->font());
        QSize needs;
        if (label->wordWrap()) {
            // Every word must fit a line, and the wrapped lines the label's height.
            needs = WrappedNeeds(metrics, text, room.width());
        } else {
            needs = metrics.boundingRect(QRect(0, 0, 10000, 10000), 0, text).size();
        }
        if (needs.width() > room.width() || needs.height() > room.height())
            cut << QStringLiteral("%1: %2 (needs %3 x %4, has %5 x %6)")
                       .arg(label->objectName(), text)
                       .arg(needs.width())
                       .arg(needs.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    for (const QLineEdit* edit : root.findChildren<QLineEdit*>()) {
        const QString prompt = edit->placeholderText();
        if (!edit->isVisibleTo(&root) || prompt.isEmpty() || !edit->text().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        // The line edit keeps two pixels each side of its text.
        const int needs = QFontMetrics(edit->font()).horizontalAdvance(prompt) + 4;
        if (needs > room.width())
            cut << QStringLiteral("%1: prompt %2 (needs %3, has %4)").arg(edit->objectName(), prompt).arg(needs).arg(room.width());
    }
    for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(&root))
            continue;
        QRect shown = bar->rect();
        if (bar->isVisible())
            shown &= bar->visibleRegion().boundingRect();
        // The scroll arrows stand over the tabs they lead to.
        const auto arrows = bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        for (int index = 0; index < bar->count(); ++index) {
            const QRect tab = bar->tabRect(index);
            const QString text = bar->tabText(index);
            const bool hidden = !shown.contains(tab) || std::any_of(arrows.begin(), arrows.end(), [&](const QToolButton* arrow) {
                return arrow->isVisibleTo(bar) && arrow->geometry().intersects(tab);
            });
            if (hidden) {
                cut << QStringLiteral("tab %1: %2 (lies at %3..%4, the bar shows %5..%6)")
                           .arg(index)
                           .arg(text)
                           .arg(tab.left())
                           .arg(tab.right())
                           .arg(shown.left())
                           .arg(shown.right());
                continue;
            }
            // The style's room for the caption, no taller than the tab itself.
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = tab;
            option.shape = bar->shape();
            option.text = text;
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar) & tab;
            const QSize needs = WrappedNeeds(bar->fontMetrics(), text, room.width());
            if (needs.width() > room.width() || needs.height() > room.height())
                cut << QStringLiteral("tab %1: %2 (needs %3 x %4, has %5 x %6)")
                           .arg(index)
                           .arg(text)
                           .arg(needs.width())
                           .arg(needs.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    }
    for (const QCheckBox* box : root.findChildren<QCheckBox*>()) {
        if (box->isVisibleTo(&root) && !box->text().isEmpty() && box->sizeHint().width() > box->width())
            cut << QStringLiteral("%1: %2 (needs %3, has %4)").arg(box->objectName(), box->text()).arg(box->sizeHint().width()).arg(box->width());
    }
    return cut;
}

}
