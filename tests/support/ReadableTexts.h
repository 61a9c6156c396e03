// Finds the texts a screen shows cut off: a visible label whose words run past its width or
// below its height, a check box whose caption does not fit, or an empty entry field whose prompt
// does not fit. A text shortened with an
// ellipsis is read as shortened on purpose.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>

namespace readabletexts {

inline bool Elided(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.endsWith(QLatin1String("..."));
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
            int widestWord = 0;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
            const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
            needs = QSize(widestWord, wrapped.height());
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
    for (const QCheckBox* box : root.findChildren<QCheckBox*>()) {
        if (box->isVisibleTo(&root) && !box->text().isEmpty() && box->sizeHint().width() > box->width())
            cut << QStringLiteral("%1: %2 (needs %3, has %4)").arg(box->objectName(), box->text()).arg(box->sizeHint().width()).arg(box->width());
    }
    return cut;
}

}
