#include "components/UCorvaneExpander.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kHeaderRoom = 60;  // top margin of the content area
}

TCorvaneExpander::TCorvaneExpander(QWidget* parent) : QWidget(parent)
{
    resize(200, 200);
    setFixedHeight(200);
    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("content"));
    FContent->setGeometry(0, kHeaderRoom, width(), height() - kHeaderRoom);
}

void TCorvaneExpander::SetText(const QString& value)
{
    if (value == FText)
        return;
    FText = value;
    setAccessibleName(value);
    update();
}

void TCorvaneExpander::SetHeight(int value)
{
    setFixedHeight(std::max(0, value));
}

void TCorvaneExpander::AddObject(QWidget* child)
{
    child->setParent(FContent);
    child->show();
}

int TCorvaneExpander::ContentSize() const
{
    return FContent->height();
}

void TCorvaneExpander::SetContentSize(int value)
{
    FContent->resize(FContent->width(), std::max(0, value));
}

qreal TCorvaneExpander::FoldedHeight() const
{
    return FButton ? FButton->Size.height() + FButton->Margins.top() : height();
}

void TCorvaneExpander::ApplyStyleLookup()
{
    FreeStyle();
    if (!style.Build())
        return;
    if ((FCheck = style.Find<TStyleCheckBox>(QStringLiteral("checkbox")))) {
        FCheck->Visible = FShowCheck;
        FCheck->IsChecked = FIsChecked;
    }
    if ((FButton = style.Find<TStyleExpanderButton>(QStringLiteral("button")))) {
        if (!FIsExpanded)
            FButton->StartTriggerAnimation(QStringLiteral("IsExpanded"), false);
    }
    if ((FImage = style.Find<TStyleImage>(QStringLiteral("image"))))
        RedrawHeaderImage();
    if ((FValidationRectangle = style.Find<TStyleRectangle>(QStringLiteral("validationrectangle")))) {
        FValidationRectangle->Visible = FShowValidationRectangle;
        FValidationRectangle->FillColor = FValidationRectangleColor;
    }
    if ((FValidationText = style.Find<TStyleText>(QStringLiteral("validationtext"))))
        FValidationText->Text = QString::number(FValidationCount);
    if ((FValidationIcon = style.Find<TStyleImage>(QStringLiteral("validationimage"))))
        FValidationIcon->Visible = FShowValidationRectangle;
    if ((FListCountRectangle = style.Find<TStyleRectangle>(QStringLiteral("listrectangle")))) {
        FListCountRectangle->Visible = FShowListCountRectangle;
        FListCountRectangle->FillColor = FListCountRectangleColor;
    }
    if ((FListCountText = style.Find<TStyleText>(QStringLiteral("listtext"))))
        FListCountText->Text = FListBadgeText;
    if ((FListBadgeIcon = style.Find<TStyleImage>(QStringLiteral("listimage"))))
        FListBadgeIcon->Visible = FShowListCountRectangle;
    FGlowAnimation = style.Find<TStyleObject>(QStringLiteral("glowanimation"));
    StartTriggers();
    update();
}

void TCorvaneExpander::EnsureStyle()
{
    if (!style.Applied())
        ApplyStyleLookup();
}

void TCorvaneExpander::FreeStyle()
{
    FImage = nullptr;
    FGlowAnimation = nullptr;
    FButton = nullptr;
    FCheck = nullptr;
    FValidationRectangle = nullptr;
    FValidationText = nullptr;
    FValidationIcon = nullptr;
    FListCountRectangle = nullptr;
    FListCountText = nullptr;
    FListBadgeIcon = nullptr;
    pressed = nullptr;
    style.Free();
}

void TCorvaneExpander::StartTriggers()
{
    if (FButton)
        FButton->StartTriggerAnimation(QStringLiteral("IsExpanded"), FIsExpanded);
}

void TCorvaneExpander::SetIsExpanded(bool value)
{
    if (value == FIsExpanded)
        return;
    EnsureStyle();
    FIsExpanded = value;
    if (value) {
        FContent->show();
        SetHeight(qRound(FOldHeight));
        update();
    } else {
        FOldHeight = height();
        update();
        FContent->hide();
        if (FButton)
            SetHeight(qRound(FoldedHeight()));
    }
    StartTriggers();
}

void TCorvaneExpander::RestoreExpanded()
{
    EnsureStyle();
    if (FIsExpanded) {
        FContent->show();
        if (FOldHeight != 0) {
            SetHeight(qRound(FOldHeight));
            update();
        }
    } else {
        FOldHeight = height();
        update();
        FContent->hide();
        if (FButton)
            SetHeight(qRound(FoldedHeight()));
    }
}

void TCorvaneExpander::SetShowCheck(bool value)
{
    if (value == FShowCheck)
        return;
    FShowCheck = value;
    if (FCheck) {
        FCheck->Visible = value;
        update();
    }
}

void TCorvaneExpander::SetIsChecked(bool value)
{
    if (value == FIsChecked)
        return;
    FIsChecked = value;
    FContent->setEnabled(value);
    if (FCheck) {
        FCheck->IsChecked = value;
        update();
    }
}

void TCorvaneExpander::CheckBoxChanged(bool checked)
{
    FIsChecked = checked;
    if (FCheck)
        FCheck->IsChecked = checked;
    FContent->setEnabled(checked);
    update();
    if (OnCheckChange)
        OnCheckChange(this);
}

void TCorvaneExpander::SetShowValidation(bool value)
{
    if (value == FShowValidationRectangle)
        return;
    FShowValidationRectangle = value;
    if (FValidationRectangle)
        FValidationRectangle->Visible = value;
    if (FValidationIcon)
        FValidationIcon->Visible = value;
    update();
}

void TCorvaneExpander::SetValidationColor(TAlphaColor value)
{
    if (value == FValidationRectangleColor)
        return;
    FValidationRectangleColor = value;
    if (FValidationRectangle) {
        FValidationRectangle->FillColor = value;
        update();
    }
}

void TCorvaneExpander::SetValidationCount(int value)
{
    if (value == FValidationCount)
        return;
    FValidationCount = value;
    if (FValidationText) {
        FValidationText->Text = QString::number(value);
        update();
    }
}

void TCorvaneExpander::SetShowListCount(bool value)
{
    if (value == FShowListCountRectangle)
        return;
    FShowListCountRectangle = value;
    if (FListCountRectangle)
        FListCountRectangle->Visible = value;
    if (FListBadgeIcon)
        FListBadgeIcon->Visible = value;
    update();
}

void TCorvaneExpander::SetListCountColor(TAlphaColor value)
{
    if (value == FListCountRectangleColor)
        return;
    FListCountRectangleColor = value;
    if (FListCountRectangle) {
        FListCountRectangle->FillColor = value;
        update();
    }
}

void TCorvaneExpander::SetListBadgeText(const QString& value)
{
    if (value == FListBadgeText)
        return;
    FListBadgeText = value;
    if (FListCountText) {
        FListCountText->Text = value;
        update();
    }
}

void TCorvaneExpander::SetBitmap(const QImage& value)
{
    FBitmap = value;
    RedrawHeaderImage();
}

void TCorvaneExpander::RedrawHeaderImage()
{
    if (!FImage || FBitmap.isNull())
        return;
    // Scaled down, keeping its aspect ratio, until it fits the image; a picture that fits keeps its size.
    const QSizeF room = FImage->Size;
    QSizeF size = FBitmap.size();
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio);
    QImage picture(QSize(qRound(size.width()), qRound(size.height())), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), picture.size()), FBitmap);
    painter.end();
    FImage->Bitmap = picture;
    update();
}

void TCorvaneExpander::Realign()
{
    if (realigning || !FContent || !FIsExpanded)
        return;
    realigning = true;
    FContent->setGeometry(0, kHeaderRoom, width(), std::max(0, height() - kHeaderRoom));
    realigning = false;
}

bool TCorvaneExpander::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Polish)
        ApplyStyleLookup();
    return handled;
}

void TCorvaneExpander::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TCorvaneExpander::paintEvent(QPaintEvent*)
{
    if (!style.Applied())
        return;
    if (auto* caption = style.Find<TStyleText>(QStringLiteral("text"))) {
        caption->Text = FText;
        caption->BaseFont = font();
    }
    style.Layout(QRectF(rect()));
    QPainter painter(this);
    style.Paint(painter);
}

void TCorvaneExpander::mousePressEvent(QMouseEvent* event)
{
    style.Layout(QRectF(rect()));
    pressed = style.HitAt(event->position());
    QWidget::mousePressEvent(event);
}

void TCorvaneExpander::mouseReleaseEvent(QMouseEvent* event)
{
    TStyleObject* hit = style.HitAt(event->position());
    TStyleObject* target = hit == pressed ? hit : nullptr;
    pressed = nullptr;
    QWidget::mouseReleaseEvent(event);
    if (!target)
        return;
    const QString name = target->objectName();
    if (target == FCheck)
        CheckBoxChanged(!FIsChecked);
    else if (name == QLatin1String("clickarealeft") || name == QLatin1String("clickarearight") || target == FButton)
        SetIsExpanded(!FIsExpanded);
}
