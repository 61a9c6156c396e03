// The base of every dialog (sub-controller): Present covers the opening screen with a
// half-transparent grey layer holding the dialog's frame; a dialog opened over another covers that
// one and the screen beneath alike, so that they stack. Done or Cancel closes it once and calls
// OnClose with the result; afterwards the dialog frees itself, never inside its own OnClose.
//
// A dialog derives, builds its controls in FillView and stores its result in Accept; the screen
// keeps it in a QPointer field (null again once it is freed):
//     areaInfo = new TSubControllerLVAreaInfo(this);
//     areaInfo->dto.area = area;
//     areaInfo->OnClose = [this](TSubControllerBase&, TDialogResult result) {
//         if (result == TDialogResult::Done)
//             BuildAreaItemsList();
//     };
//     areaInfo->Present(view);
#pragma once

#include "screens/common/SubViewFrame.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>

class TGreyLayer;

enum class TDialogResult { Done, Cancel };
// What a click on the grey layer beside the frame does.
enum class TLayerClick { Cancel, Done, Nothing };

class TSubControllerBase : public QObject {
    Q_OBJECT
public:
    // `owner` is the screen (or dialog) that opens it; when the owner goes first, so does the dialog.
    explicit TSubControllerBase(QObject* owner);
    ~TSubControllerBase() override;

    // Called once when the dialog closes, with how it closed; may be unset. The dialog still exists
    // while the handler runs (read its DTO there) and is freed after the handler has returned.
    std::function<void(TSubControllerBase& sender, TDialogResult result)> OnClose;

    // Covers the whole of `parent` with the grey layer holding the frame, centred at the dialog's
    // share of the parent's size. A parent inside an open dialog (its frame) has the layer cover the
    // whole screen that dialog covers, above it, and the frame centred at its share of the parent.
    // Called once.
    void Present(QWidget* parent);
    // For a dialog that keeps its frame: builds and fills the frame on `parent` as Present does,
    // polished but never shown, and keeps it there once the dialog goes, as a closed dialog of its
    // class leaves it, for the next one presented there to refill. The dialog is closed from then on
    // and is freed by its owner. Nothing is built when a frame of the class is kept there already;
    // a frame whose filling raised goes with the dialog.
    void PrepareKept(QWidget* parent);
    // Checks and stores the input (Accept); when it is accepted, closes with Done.
    void Done();
    void Cancel();
    bool IsClosed() const { return closed; }

    // The grey layer and the frame on it, from Present until the dialog is freed.
    QWidget* background() const;
    TSubViewFrame* view = nullptr;

protected:
    // Builds the dialog's controls in view->content and fills them and the title from the DTO.
    virtual void FillView() {}
    // Done's own work: checks the input and stores the result (into the DTO or the store); false
    // keeps the dialog open. Runs with the layer disabled, so no second click reaches the dialog.
    virtual bool Accept() { return true; }
    // Cancel's own work: throws away what the dialog made while it was open.
    virtual void Discard() {}

    // Set in the constructor of a dialog that differs from the common case.
    QSizeF frameShare{0.9, 0.9};
    TLayerClick layerClick = TLayerClick::Cancel;
    bool hasCancel = true;
    // A dialog opened often whose FillView can fill the controls an earlier dialog of its class
    // left in the frame: its grey layer and frame are then not freed after it closed but kept on
    // the parent, hidden and out of reach of a search by name, for the next dialog of its class
    // presented there; they go with the parent.
    bool keepsFrame = false;
    // In FillView: view->content holds the controls an earlier dialog of this class built, as it left them.
    bool IsRefill() const { return refill; }

private:
    void Close(TDialogResult result);
    // The frame's content filled and the frame placed around it, as presenting and preparing make it.
    void FillAndPlaceFrame();
    // Escape: Cancel where the dialog has a Cancel button, else what a click on the layer does.
    void EscapePressed();
    void LayerClicked(TLayerClick action);

    QPointer<TGreyLayer> layer;
    // What held the keys on the screen beneath when the dialog opened: they go back there at its close.
    QPointer<QWidget> keysBefore;
    bool closed = false;
    bool refill = false;
};
