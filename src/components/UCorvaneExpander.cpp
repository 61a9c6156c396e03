/*
 * Draws a foldable group header from style objects above a plain content widget. The widget's own
 * members hold the values; ApplyStyleLookup builds the style objects and pushes the values into
 * them, and later setters update both, skipping objects that are null. Folding changes the fixed
 * height, and the resize event then brings the content into line through Realign. A mouse press
 * and release on the same style object toggles the check box or the folding. While streamed values
 * load, the loading flag holds back the style and the realignment.
 */
#include "components/UCorvaneExpander.h"

#include <QEvent>
#include <QHash>
#include <functional>
#include <optional>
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
    // A widget not yet shown gets its resize event only later, so the content's first geometry is
    // set by hand: 200 - 60 leaves it 140 high.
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
    // A negative height becomes 0. The content follows through resizeEvent and Realign, but only
    // while the group is expanded and not loading.
    setFixedHeight(std::max(0, value));
}

void TCorvaneExpander::AddObject(QWidget* child)
{
    child->setParent(FContent);
    // setParent hides the child, so it must be shown again; in a folded group it still stays out
    // of sight because FContent is hidden.
    child->show();
}

int TCorvaneExpander::ContentSize() const
{
    return FContent->height();
}

void TCorvaneExpander::SetContentSize(int value)
{
    // Holds until the next Realign, which sets an expanded group's content to the group's height
    // less the header room again.
    FContent->resize(FContent->width(), std::max(0, value));
}

namespace {
QString FlagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString ColorText(TAlphaColor value)
{
    // Padded with zeros to eight digits, so 0xFF3366 is written $00FF3366 and the alpha part is
    // always present.
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<bool> ParseFlag(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Surrounding spaces are ignored. A number too large for int, such as 2147483648, counts as not
// parsed instead of wrapping round.
std::optional<int> ParseInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The $ may be left out. The length check refuses nine digits even when the first is 0 and the
// value would fit.
std::optional<TAlphaColor> ParseColor(const QString& streamed)
{
    QString text = streamed.trimmed();
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok && !text.isEmpty() && text.size() <= 8 ? std::optional<TAlphaColor>(value) : std::nullopt;
}

// Never fails; it gives text properties the same parser shape as the others, so that Reader can
// take them too.
std::optional<QString> ParseText(const QString& text)
{
    return text;
}

// Sets a property from streamed text; false (and the property untouched) when the text does not parse.
using TReader = std::function<bool(TCorvaneExpander&, const QString&)>;

// T and Arg are separate because a setter may take a reference to what the parser returns by
// value: ParseText yields a QString, SetText takes a const QString&.
template <class T, class Arg>
TReader Reader(std::optional<T> (*parse)(const QString&), void (TCorvaneExpander::*set)(Arg))
{
    return [parse, set](TCorvaneExpander& expander, const QString& text) {
        const std::optional<T> value = parse(text);
        if (value)
            (expander.*set)(*value);
        return value.has_value();
    };
}
}

QList<std::pair<QString, QString>> TCorvaneExpander::StreamedProperties() const
{
    // Height stands before IsExpanded because values are read back in order: with Height 320 and
    // then IsExpanded False, Fold finds 320 as the current height and remembers it for unfolding.
    return {
        {QStringLiteral("Text"), FText},
        {QStringLiteral("Height"), QString::number(height())},
        {QStringLiteral("IsExpanded"), FlagText(FIsExpanded)},
        {QStringLiteral("ShowCheck"), FlagText(FShowCheck)},
        {QStringLiteral("IsChecked"), FlagText(FIsChecked)},
        {QStringLiteral("ShowValidation"), FlagText(ShowValidation())},
        {QStringLiteral("ValidationColor"), ColorText(ValidationColor())},
        {QStringLiteral("ValidationCount"), QString::number(FValidationCount)},
        {QStringLiteral("ShowListCount"), FlagText(ShowListCount())},
        {QStringLiteral("ListCountColor"), ColorText(ListCountColor())},
        {QStringLiteral("ListBadgeText"), ListBadgeText()},
        {QStringLiteral("ContentSize"), QString::number(ContentSize())},
    };
}

QStringList TCorvaneExpander::LoadStreamedProperties(const QList<std::pair<QString, QString>>& values)
{
    // Built on the first call and shared by all expanders, which is why a reader is handed the
    // expander instead of capturing it.
    static const QHash<QString, TReader> readers{
        {QStringLiteral("Text"), Reader(ParseText, &TCorvaneExpander::SetText)},
        {QStringLiteral("Height"), Reader(ParseInteger, &TCorvaneExpander::SetHeight)},
        {QStringLiteral("IsExpanded"), Reader(ParseFlag, &TCorvaneExpander::SetIsExpanded)},
        {QStringLiteral("ShowCheck"), Reader(ParseFlag, &TCorvaneExpander::SetShowCheck)},
        {QStringLiteral("IsChecked"), Reader(ParseFlag, &TCorvaneExpander::SetIsChecked)},
        {QStringLiteral("ShowValidation"), Reader(ParseFlag, &TCorvaneExpander::SetShowValidation)},
        {QStringLiteral("ValidationColor"), Reader(ParseColor, &TCorvaneExpander::SetValidationColor)},
        {QStringLiteral("ValidationCount"), Reader(ParseInteger, &TCorvaneExpander::SetValidationCount)},
        {QStringLiteral("ShowListCount"), Reader(ParseFlag, &TCorvaneExpander::SetShowListCount)},
        {QStringLiteral("ListCountColor"), Reader(ParseColor, &TCorvaneExpander::SetListCountColor)},
        {QStringLiteral("ListBadgeText"), Reader(ParseText, &TCorvaneExpander::SetListBadgeText)},
        {QStringLiteral("ContentSize"), Reader(ParseInteger, &TCorvaneExpander::SetContentSize)},
        // Older forms carry a tab position; the group takes none.
        {QStringLiteral("TabOrder"), [](TCorvaneExpander&, const QString& value) { return ParseInteger(value).has_value(); }},
    };
    QStringList notUnderstood;
    loading = true;
    // A name that comes twice is applied twice, so the last value that parses stands.
    for (const auto& [name, value] : values) {
        const auto reader = readers.constFind(name);
        if (reader == readers.constEnd() || !(*reader)(*this, value))
            notUnderstood << name;
    }
    loading = false;
    // The folding state, applied now that the style may be: a folded group takes the header's height.
    if (!FIsExpanded) {
        // Fold already ran when the flag was read, perhaps without a button to measure. Only the
        // height is set here: a second Fold would store the current height, possibly the folded
        // one, in FOldHeight.
        EnsureStyle();
        if (FButton)
            SetHeight(qRound(FoldedHeight()));
    }
    return notUnderstood;
}

// A button 36 high with a top margin of 4 gives a folded group of 40. Without a button the current
// height is returned, so nothing would shrink.
qreal TCorvaneExpander::FoldedHeight() const
{
    return FButton ? FButton->Size.height() + FButton->Margins.top() : height();
}

void TCorvaneExpander::ApplyStyleLookup()
{
    // The members still point at the old objects, so they are cleared first. If Build then fails
    // they stay null, which the setters check for.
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
    FValidationBadge.Attach(style, QStringLiteral("validationrectangle"), QStringLiteral("validationtext"),
                            QStringLiteral("validationimage"));
    FListBadge.Attach(style, QStringLiteral("listrectangle"), QStringLiteral("listtext"), QStringLiteral("listimage"));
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
    // These point into the style's objects and must be cleared before the style lets go of them.
    // That includes the pressed object, or a release after a rebuild would be compared with an
    // object that is gone.
    FImage = nullptr;
    FGlowAnimation = nullptr;
    FButton = nullptr;
    FCheck = nullptr;
    FValidationBadge.Forget();
    FListBadge.Forget();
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
    // Folding needs the button to know its height, so the style must exist first. During loading
    // this is left to the end of LoadStreamedProperties.
    if (!loading)
        EnsureStyle();
    // Set before the height changes, because Realign reads it: a group folded from 300 keeps its
    // content at 240 instead of having it squeezed to the header, and unfolding stretches the
    // content again.
    FIsExpanded = value;
    if (value) {
        FContent->show();
        SetHeight(qRound(FOldHeight));
        update();
    } else {
        Fold();
    }
    StartTriggers();
}

void TCorvaneExpander::Fold()
{
    // The expanded height is remembered for unfolding; the header alone stays.
    FOldHeight = height();
    update();
    FContent->hide();
    if (FButton)
        SetHeight(qRound(FoldedHeight()));
}

// A folded group takes its current height as the expanded one, so the height must be set before
// this call: after SetHeight(320) it folds again and remembers 320. An expanded group goes back to
// its remembered height, or keeps its own if it was never folded.
void TCorvaneExpander::RestoreExpanded()
{
    if (!loading)
        EnsureStyle();
    if (FIsExpanded) {
        FContent->show();
        if (FOldHeight != 0) {
            SetHeight(qRound(FOldHeight));
            update();
        }
    } else {
        Fold();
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

// Also enables or disables the content. OnCheckChange is not raised here; only a click does that,
// through CheckBoxChanged.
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
    // Raised last, so the handler finds the flag, the check box and the content already changed.
    if (OnCheckChange)
        OnCheckChange(this);
}

void TExpanderBadge::Attach(const TStyleHost& style, const QString& rectangle, const QString& label, const QString& icon)
{
    if ((Rectangle = style.Find<TStyleRectangle>(rectangle))) {
        Rectangle->Visible = Show;
        Rectangle->FillColor = Color;
    }
    if ((Label = style.Find<TStyleText>(label)))
        Label->Text = Text;
    if ((Icon = style.Find<TStyleImage>(icon)))
        Icon->Visible = Show;
}

// Drops only the pointers; the values stay, and the next Attach fills the new objects from them.
void TExpanderBadge::Forget()
{
    Rectangle = nullptr;
    Label = nullptr;
    Icon = nullptr;
}

bool TExpanderBadge::SetShow(bool value)
{
    if (value == Show)
        return false;
    Show = value;
    if (Rectangle)
        Rectangle->Visible = value;
    if (Icon)
        Icon->Visible = value;
    return true;
}

bool TExpanderBadge::SetColor(TAlphaColor value)
{
    if (value == Color)
        return false;
    Color = value;
    if (Rectangle)
        Rectangle->FillColor = value;
    // Without a rectangle nothing on screen has changed, so no repaint is asked for; the colour
    // waits for the next Attach.
    return Rectangle != nullptr;
}

bool TExpanderBadge::SetText(const QString& value)
{
    if (value == Text)
        return false;
    Text = value;
    if (Label)
        Label->Text = value;
    return Label != nullptr;
}

void TCorvaneExpander::SetValidationCount(int value)
{
    if (value == FValidationCount)
        return;
    FValidationCount = value;
    if (FValidationBadge.SetText(QString::number(value)))
        update();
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
    // A 200 x 100 picture in a 50 x 50 image becomes 50 x 25.
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio);
    QImage picture(QSize(qRound(size.width()), qRound(size.height())), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through the transparent parts of the
    // picture.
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
    // A folded group's content keeps its geometry, so ContentSize still gives its expanded height.
    // The realigning flag stops a nested call.
    if (loading || realigning || !FContent || !FIsExpanded)
        return;
    realigning = true;
    FContent->setGeometry(0, kHeaderRoom, width(), std::max(0, height() - kHeaderRoom));
    realigning = false;
}

bool TCorvaneExpander::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Qt sends Polish before the widget is first shown, so values set without a style reach the
    // header here. Objects that EnsureStyle built earlier are built anew.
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
    // The caption is filled in at each paint, which is why SetText needs only to ask for a
    // repaint.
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
    // The size may have changed since the last paint, and the hit test needs the current
    // positions.
    style.Layout(QRectF(rect()));
    pressed = style.HitAt(event->position());
    QWidget::mousePressEvent(event);
}

void TCorvaneExpander::mouseReleaseEvent(QMouseEvent* event)
{
    TStyleObject* hit = style.HitAt(event->position());
    // Moving off the object before releasing cancels the click. A miss gives null and is dropped
    // below.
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
