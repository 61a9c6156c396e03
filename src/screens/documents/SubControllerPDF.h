// The PDF viewer: one PDF document of the current file, its first page fitted into the view (again
// when the view turns, until the user zooms), page by page, zoomed with a pinch or Ctrl and the
// mouse wheel. It changes nothing.
#pragma once

#include "model/json/USignableDocuments.h"
#include "screens/common/SubControllerBase.h"
#include "screens/notes/OpenDialog.h"

class QPdfDocument;
class QPdfView;
class TPageNavigation;

struct TSubControllerPDFDocumentDTO {
    TSignableDocument document;
};

class TSubControllerPDF final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerPDFDocumentDTO;
    explicit TSubControllerPDF(QObject* owner);
    ~TSubControllerPDF() override;

    static TSubControllerPDF* Open(QWidget* parent, const TSignableDocument& document, TDialogClosed<TSubControllerPDF> closed = {})
    {
        return OpenDialog<TSubControllerPDF>(parent, DTO{document}, std::move(closed));
    }

    DTO dto;
    TPageNavigation* navigation = nullptr;
    QPdfView* FPdfView = nullptr;
    QPdfDocument* FPdf = nullptr;

    // Scale of the page: 1 shows it at its printed size; 0 until a document is shown.
    double Zoom() const { return zoom; }
    double PixelsPerInch() const { return pixelsPerInch; }
    bool IsShown() const;
    // One-based page shown, and the page count.
    int PageNumber() const;
    int PageCount() const;
    void SetPageNumber(int page);
    // A step of a pinch: the first and last steps only record the fingers' distance; the others
    // scale the zoom by the change of distance.
    void ZoomByGesture(Qt::GestureState state, double distance);
    // Scales the zoom (Ctrl and the mouse wheel).
    void ZoomBy(double factor);

protected:
    void FillView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    void ApplyZoom();
    void UpdateNavigation();

    double zoom = 0;
    double pixelsPerInch = 96;
    double lastDistance = 0;
    // The user has zoomed: the zoom stays when the view turns.
    bool zoomedByUser = false;
};
