/*
 * Shows a PDF one page at a time, with arrows and with zoom by pinch or Ctrl and wheel. FillView
 * loads the document's file and fits the first page; the arrows ask the view's navigator to jump,
 * and its page change signal brings control back to UpdateNavigation, which refreshes the row and
 * applies the zoom. The event filter on the viewport turns pinches, wheel turns and resizes into
 * changes of the shared zoom value, which ApplyZoom hands to the view. Where no document is shown,
 * IsShown makes the page methods report 0 and do nothing.
 */
#include "screens/documents/SubControllerPDF.h"

#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "screens/documents/DocumentStore.h"
#include "screens/documents/PageNavigation.h"

#include <QFile>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

TSubControllerPDF::TSubControllerPDF(QObject* owner) : TSubControllerBase(owner)
{
    // Nothing can be changed here, so there is nothing to cancel, and a click on the layer counts
    // as Done.
    hasCancel = false;
    layerClick = TLayerClick::Done;
}

TSubControllerPDF::~TSubControllerPDF() = default;

bool TSubControllerPDF::IsShown() const
{
    // FPdf is null until FillView has run, and a failed load leaves it without the Ready status,
    // so both count as not shown.
    return FPdf && FPdf->status() == QPdfDocument::Status::Ready && FPdf->pageCount() > 0;
}

int TSubControllerPDF::PageNumber() const
{
    // The navigator counts pages from 0, this class from 1; 0 is left to mean that no page is
    // shown.
    return IsShown() ? FPdfView->pageNavigator()->currentPage() + 1 : 0;
}

int TSubControllerPDF::PageCount() const
{
    return IsShown() ? FPdf->pageCount() : 0;
}

void TSubControllerPDF::FillView()
{
    view->lblTitle->setText(dto.document.name);
    navigation = new TPageNavigation(view->content);
    auto* navigationRow = new QWidget(view->content);
    navigationRow->setFixedHeight(73);
    auto* row = new QHBoxLayout(navigationRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(navigation);

    FPdf = new QPdfDocument(this);
    FPdfView = new QPdfView(view->content);
    FPdfView->setObjectName(QStringLiteral("FPdfView"));
    FPdfView->setPageMode(QPdfView::PageMode::SinglePage);
    FPdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    FPdfView->setDocument(FPdf);
    FPdfView->viewport()->grabGesture(Qt::PinchGesture);
    // Wheel, gesture and resize events of a scroll area arrive at its viewport, so the filter sits
    // there and not on the view itself.
    FPdfView->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigationRow);
    layout->addWidget(FPdfView, 1);

    if (const QScreen* screen = view->screen())
        pixelsPerInch = screen->logicalDotsPerInch();

    // Only the first entry of pages is read, as the file name of the whole PDF. A missing file
    // leaves the view empty without a message; a file that does not load is reported.
    if (!dto.document.pages.empty()) {
        const QString path = PageFileOf(dto.document.pages.front());
        if (!path.isEmpty() && QFile::exists(path)) {
            if (FPdf->load(path) != QPdfDocument::Error::None || FPdf->pageCount() == 0) {
                // Closing also covers a file that loaded but has no pages, so no half-open
                // document stays attached to the view.
                FPdf->close();
                MessageService().ShowMessage(QStringLiteral("The PDF \"%1\" cannot be opened.").arg(dto.document.name));
            } else {
                // Fit measures the view, which has its real size only once both layouts have been
                // carried out.
                view->layout()->activate();
                layout->activate();
                FPdfView->pageNavigator()->jump(0, {}, 0);
                Fit();
            }
        }
    }
    connectGuarded(navigation->btnFirst, &QPushButton::clicked, this, [this] { SetPageNumber(1); });
    connectGuarded(navigation->btnLast, &QPushButton::clicked, this, [this] { SetPageNumber(PageCount()); });
    connectGuarded(navigation->btnPrevious, &QPushButton::clicked, this, [this] { SetPageNumber(PageNumber() - 1); });
    connectGuarded(navigation->btnNext, &QPushButton::clicked, this, [this] { SetPageNumber(PageNumber() + 1); });
    connectGuarded(FPdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { UpdateNavigation(); });
    // The signal was connected after the jump to the first page, so the row, the arrows and the
    // fitted zoom are set up by this direct call.
    UpdateNavigation();
}

void TSubControllerPDF::Fit()
{
    const QSizeF page = FPdf->pagePointSize(0);
    // The view's own area less its margins and the spacing the view leaves below every page, also
    // the only one: the fitted page needs no scroll bars (two pixels short, so rounding never
    // brings one).
    const QSize area = FPdfView->contentsRect().marginsRemoved(FPdfView->documentMargins()).size()
                       - QSize(2, 2 + FPdfView->pageSpacing());
    // A view not yet laid out or a page without size would give a useless scale or divide by zero;
    // the previous zoom stays instead.
    if (page.isEmpty() || area.isEmpty())
        return;
    // Pixels become points at 72 to the inch, and the tighter direction wins. At 96 pixels per
    // inch an area of 800 by 600 is 600 by 450 points; a page of 595 by 842 gives 1.008 and 0.534,
    // so the zoom is 0.534. Later pages use the same value.
    zoom = std::min(area.width() * 72.0 / pixelsPerInch / page.width(), area.height() * 72.0 / pixelsPerInch / page.height());
}

void TSubControllerPDF::SetPageNumber(int page)
{
    // Out-of-range numbers are ignored, so the arrows may pass the current number plus or minus
    // one without checking: Previous on page 1 asks for 0 and nothing happens.
    if (!IsShown() || page < 1 || page > PageCount() || page == PageNumber())
        return;
    FPdfView->pageNavigator()->jump(page - 1, {}, 0);
}

void TSubControllerPDF::UpdateNavigation()
{
    const bool shown = IsShown();
    const int page = PageNumber();
    navigation->btnFirst->setEnabled(shown && page > 1);
    navigation->btnPrevious->setEnabled(shown && page > 1);
    navigation->btnNext->setEnabled(shown && page < PageCount());
    navigation->btnLast->setEnabled(shown && page < PageCount());
    navigation->lblPageNumber->setText(shown ? QStringLiteral("%1 of %2").arg(page).arg(PageCount()) : QString());
    // The zoom comes before the scroll bars because it can change their range; each new page then
    // starts at its top left corner.
    ApplyZoom();
    FPdfView->horizontalScrollBar()->setValue(FPdfView->horizontalScrollBar()->minimum());
    FPdfView->verticalScrollBar()->setValue(FPdfView->verticalScrollBar()->minimum());
}

void TSubControllerPDF::ApplyZoom()
{
    if (IsShown() && zoom > 0)
        FPdfView->setZoomFactor(zoom);
    FPdfView->viewport()->update();
}

void TSubControllerPDF::ZoomByGesture(Qt::GestureState state, double distance)
{
    // Only the ratio to the last distance counts: at zoom 0.5 a step from 1000 to 1200 gives 0.6,
    // and back to 1100 gives 0.55. A last distance of 0 is skipped, as it would divide by zero.
    if (state != Qt::GestureStarted && state != Qt::GestureFinished && state != Qt::GestureCanceled && lastDistance != 0
        && distance > 0 && zoom > 0) {
        zoom = zoom * distance / lastDistance;
        zoomedByUser = true;
        ApplyZoom();
    }
    lastDistance = distance;
}

void TSubControllerPDF::ZoomBy(double factor)
{
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (zoom <= 0 || !(factor > 0))
        return;
    zoom *= factor;
    zoomedByUser = true;
    ApplyZoom();
}

bool TSubControllerPDF::eventFilter(QObject* watched, QEvent* event)
{
    // A page fitted to the view as it opened would need scroll bars in the view turned.
    if (event->type() == QEvent::Resize && FPdfView && watched == FPdfView->viewport() && IsShown() && !zoomedByUser) {
        Fit();
        ApplyZoom();
    }
    if (event->type() == QEvent::Gesture) {
        if (auto* pinch = static_cast<QPinchGesture*>(static_cast<QGestureEvent*>(event)->gesture(Qt::PinchGesture))) {
            // The fingers' distance relative to the start of the pinch; only its changes count.
            RunGuarded([&] { ZoomByGesture(pinch->state(), 1000.0 * pinch->totalScaleFactor()); });
            return true;
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One wheel notch is 120 units, so it scales by 1.1, two notches by 1.21, and one
            // notch back by 1/1.1, which restores the zoom. Without Ctrl the event passes on and
            // scrolls the page.
            RunGuarded([&] { ZoomBy(std::pow(1.1, wheel->angleDelta().y() / 120.0)); });
            return true;
        }
    }
    return TSubControllerBase::eventFilter(watched, event);
}
