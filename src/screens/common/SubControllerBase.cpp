#include "screens/common/SubControllerBase.h"

#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/KeysHandedBack.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <stdexcept>
#include <typeindex>

namespace {

const QString kKeptPrefix = QStringLiteral("kept:");

// A kept panel's controls answer to no name of their own while it waits, so that a search by name
// on the parent finds the open dialog's controls. Qt's own names stay as they are. The application's
// style sheet matches some of them by name: they keep the look they were polished with, since the
// sheet is set once, before any screen is built, and nothing restyles a waiting panel.
void NameApart(QWidget& panel, bool apart)
{
    const auto rename = [apart](QObject& object) {
        const QString name = object.objectName();
        if (apart && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            object.setObjectName(kKeptPrefix + name);
        else if (!apart && name.startsWith(kKeptPrefix))
            object.setObjectName(name.mid(kKeptPrefix.size()));
    };
    rename(panel);
    for (QObject* object : panel.findChildren<QObject*>())
        rename(*object);
}

}

// Covers its parent whatever the parent's size, keeps the frame centred at its share of the widget
// the dialog was presented on (the parent itself, or an open dialog's frame when dialogs stack), and
// reports clicks beside the frame and the Escape key.
//
// The screen beneath shows through a half-transparent grey. Drawn the ordinary way, the layer's
// first paint would first draw the whole screen beneath it again, though the window already shows
// it: so for that one paint the layer counts as opaque and greys what the window shows in place.
// From then on it is drawn through as usual, so that changes beneath it show.
class TGreyLayer final : public QWidget {
public:
    // Holds the frame of a dialog of the given class (its C++ type: a dialog class need not declare
    // a meta-object of its own).
    TGreyLayer(QWidget* parent, QSizeF frameShare, std::type_index dialogClass)
        : QWidget(parent), share(frameShare), dialogClass(dialogClass)
    {
        setObjectName(QStringLiteral("background"));
        setFocusPolicy(Qt::StrongFocus);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        frame = new TSubViewFrame(this);
        PlaceFrame();
    }

    // The widget the frame is centred on and takes its share of: the parent, or a widget under it
    // (the frame of the dialog beneath), followed as it moves and resizes.
    void PlaceFrameOn(QWidget* widget)
    {
        if (placedOn && placedOn != parentWidget())
            placedOn->removeEventFilter(this);
        placedOn = widget == parentWidget() ? nullptr : widget;
        if (placedOn)
            placedOn->installEventFilter(this);
        PlaceFrame();
    }

    std::function<void()> onClick;
    std::function<void()> onEscape;

    TSubViewFrame* Frame() const { return frame; }

    // The layer of a closed dialog of the class kept on the parent, or null.
    static TGreyLayer* Kept(const QWidget& parent, std::type_index dialogClass)
    {
        for (QObject* child : parent.children())
            if (auto* layer = dynamic_cast<TGreyLayer*>(child); layer && layer->kept && layer->dialogClass == dialogClass)
                return layer;
        return nullptr;
    }
    std::type_index DialogClass() const { return dialogClass; }

    // The frame's share of the widget it is placed on, in its middle; again once the dialog has
    // filled it.
    void PlaceFrame()
    {
        if (!frame)
            return;
        const QRect on = placedOn ? QRect(placedOn->mapTo(parentWidget(), QPoint()), placedOn->size()) : rect();
        // Its share, or more where its content needs more (a narrow phone), up to the whole layer.
        const QSize shared(qRound(on.width() * share.width()), qRound(on.height() * share.height()));
        const QSize size = shared.expandedTo(frame->minimumSizeHint()).boundedTo(this->size());
        // Grown beyond the widget it is placed on, it still lies wholly on the layer.
        const QPoint middle(std::clamp(on.left() + (on.width() - size.width()) / 2, 0, width() - size.width()),
                            std::clamp(on.top() + (on.height() - size.height()) / 2, 0, height() - size.height()));
        frame->setGeometry(QRect(middle, size));
    }

    // After its dialog closed: hidden, out of reach by name and answering nothing until taken.
    void Keep()
    {
        hide();
        PlaceFrameOn(parentWidget());
        DrawThrough();
        onClick = nullptr;
        onEscape = nullptr;
        pressed = false;
        kept = true;
        NameApart(*this, true);
    }
    // For the next dialog of its class, enabled again as a new one is (closing disabled it).
    void Take()
    {
        kept = false;
        NameApart(*this, false);
        setEnabled(true);
        frame->setEnabled(true);
        frame->btnDone->setEnabled(true);
    }

    // Before the layer is first shown: the window draws what it still has to, so that what it shows
    // beneath the layer is the screen as it is now, ready to be greyed in place. A window that is
    // not shown, or not drawn into an image, has the layer drawn through from the start.
    void GreyInPlaceOnFirstPaint()
    {
        QWidget* window = this->window();
        const QWindow* handle = window->windowHandle();
        if (!handle || !handle->isExposed() || handle->surfaceType() != QSurface::RasterSurface ||
            window->testAttribute(Qt::WA_TranslucentBackground))
            return;
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        setAttribute(Qt::WA_OpaquePaintEvent);
        greyInPlace = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (watched == placedOn && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            PlaceFrame();
        return false;
    }
    void resizeEvent(QResizeEvent*) override
    {
        PlaceFrame();
        if (isVisible())  // the window draws everything again
            DrawThrough();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (greyInPlace) {
            DrawThrough();
            if (!IntoWindow(painter)) {
                // Drawn elsewhere (a grab) before the window drew it: nothing beneath to grey here.
                update();
                return;
            }
        }
        painter.fillRect(rect(), QColor(128, 128, 128, 128));
    }
    // The layer draws no focus: taking or losing it leaves it as it is drawn.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override { pressed = true; event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const bool clicked = pressed && rect().contains(event->position().toPoint());
        pressed = false;
        if (clicked && onClick)
            RunGuarded(onClick);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Escape) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (onEscape)
            RunGuarded(onEscape);
    }

private:
    void DrawThrough()
    {
        greyInPlace = false;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    // Whether this paint goes into the window's own picture (not a grab).
    bool IntoWindow(const QPainter& painter) const
    {
        QBackingStore* store = window()->backingStore();
        const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        return store && device && device == store->paintDevice();
    }

    TSubViewFrame* frame = nullptr;
    QPointer<QWidget> placedOn;  // null: the parent
    QSizeF share;
    std::type_index dialogClass;
    bool pressed = false;
    bool greyInPlace = false;
    bool kept = false;
};

namespace {

// The widget a dialog presented on `parent` covers with its grey layer: the parent, or, where the
// parent lies in an open dialog, the screen that the lowest of the open dialogs covers. A dialog
// opened over another greys all that lies beneath it, that dialog and the screen around it alike,
// and a click beside it reaches it alone.
QWidget* CoveredBy(QWidget* parent)
{
    QWidget* covered = parent;
    for (QWidget* widget = parent; widget; widget = widget->parentWidget())
        if (dynamic_cast<TGreyLayer*>(widget))
            covered = widget->parentWidget();
    return covered;
}

}

TSubControllerBase::TSubControllerBase(QObject* owner) : QObject(owner) {}

TSubControllerBase::~TSubControllerBase()
{
    // The layer belongs to the parent widget, which may have gone first; the frame goes with it.
    if (!layer)
        return;
    if (keepsFrame && closed && !TGreyLayer::Kept(*layer->parentWidget(), layer->DialogClass()))
        layer->Keep();
    else
        delete layer.data();
}

QWidget* TSubControllerBase::background() const
{
    return layer.data();
}

void TSubControllerBase::Present(QWidget* parent)
{
    if (layer || closed)
        throw std::logic_error("A dialog is presented once");
    if (!parent)
        throw std::invalid_argument("A dialog needs a parent to cover");
    QWidget* covered = CoveredBy(parent);
    layer = keepsFrame ? TGreyLayer::Kept(*covered, typeid(*this)) : nullptr;
    refill = layer;
    if (refill)
        layer->Take();
    else
        layer = new TGreyLayer(covered, frameShare, typeid(*this));
    layer->PlaceFrameOn(parent);
    view = layer->Frame();
    connectGuarded(view->btnDone, &QPushButton::clicked, this, [this] { Done(); });
    connectGuarded(view->btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    layer->onClick = [this] { LayerClicked(layerClick); };
    layer->onEscape = [this] { EscapePressed(); };
    FillAndPlaceFrame();
    // Focus leaves the screen beneath before the layer greys it, which would otherwise keep the
    // screen's focused look.
    if (QWidget* focused = QApplication::focusWidget(); focused && covered->isAncestorOf(focused) && !layer->isAncestorOf(focused)) {
        keysBefore = focused;
        focused->clearFocus();
    }
    layer->GreyInPlaceOnFirstPaint();
    layer->raise();
    layer->show();
    layer->setFocus();
}

void TSubControllerBase::FillAndPlaceFrame()
{
    view->btnCancel->setVisible(hasCancel);
    FillView();
    // Placed again with what it holds now: on a narrow window that may need more than its share.
    if (QLayout* filled = view->content->layout())
        filled->activate();
    view->layout()->invalidate();
    layer->PlaceFrame();
}

void TSubControllerBase::PrepareKept(QWidget* parent)
{
    if (layer || closed || !keepsFrame)
        throw std::logic_error("Only a dialog that keeps its frame is prepared, once and unpresented");
    if (!parent)
        throw std::invalid_argument("A dialog needs a parent to cover");
    QWidget* covered = CoveredBy(parent);
    if (TGreyLayer::Kept(*covered, typeid(*this)))
        return;
    layer = new TGreyLayer(covered, frameShare, typeid(*this));
    layer->PlaceFrameOn(parent);
    layer->hide();
    view = layer->Frame();
    FillAndPlaceFrame();
    // Drawn once where nobody sees it: the fonts, texts and styles its first showing draws are ready.
    QImage unseen(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&unseen);
    closed = true;
}

void TSubControllerBase::Done()
{
    Close(TDialogResult::Done);
}

void TSubControllerBase::Cancel()
{
    Close(TDialogResult::Cancel);
}

void TSubControllerBase::EscapePressed()
{
    LayerClicked(hasCancel ? TLayerClick::Cancel : layerClick);
}

void TSubControllerBase::LayerClicked(TLayerClick action)
{
    if (action == TLayerClick::Done)
        Done();
    else if (action == TLayerClick::Cancel)
        Cancel();
}

void TSubControllerBase::Close(TDialogResult result)
{
    if (closed)
        return;
    // Disabled first, so that nothing reaches the dialog twice while it stores or closes.
    closed = true;
    // The keys go back to where the user was working before the dialog opened, not on along the
    // window's tab order as they would from a disabled control.
    const QPointer<QWidget> keysInDialog = QApplication::focusWidget();
    if (layer)
        HandKeysBack(*layer, keysBefore);
    if (view)
        view->btnDone->setEnabled(false);
    if (layer)
        layer->setEnabled(false);
    if (result == TDialogResult::Done) {
        bool accepted = false;
        RunGuarded([&] { accepted = Accept(); });
        if (!accepted) {
            closed = false;
            if (layer)
                layer->setEnabled(true);
            if (view)
                view->btnDone->setEnabled(true);
            if (keysInDialog && layer && layer->isAncestorOf(keysInDialog))
                keysInDialog->setFocus(Qt::OtherFocusReason);
            else if (layer)
                layer->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (result == TDialogResult::Cancel)
        RunGuarded([&] { Discard(); });
    // Freed after the handler has returned, also when the handler raised.
    if (OnClose) {
        const auto handler = OnClose;
        RunGuarded([&] { handler(*this, result); });
    }
    deleteLater();
}
