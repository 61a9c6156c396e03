/*
 * Paints an image scaled to fit, or a placeholder text while the image is null. The setters store
 * a value and ask for a repaint, and paintEvent draws from what is stored.
 */
#include "screens/notes/PhotoView.h"

#include <QPainter>

TPhotoView::TPhotoView(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(80, 60);
}

void TPhotoView::SetImage(const QImage& value)
{
    image = value;
    update();
}

void TPhotoView::SetPlaceholder(const QString& text)
{
    placeholder = text;
    update();
}

void TPhotoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image.isNull()) {
        painter.setPen(QColor(0xFF808080));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder);
        return;
    }
    // An image of 1600 by 1200 in a 400 by 400 widget becomes 400 by 300 and starts 50 pixels
    // down. Smaller images are enlarged in the same way.
    const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}
