// The photo view of a note: a photo with a caption memo under the tool header and a Close button
// that goes back. Nothing fills it yet and no screen leads to it; it is registered for the view.
#pragma once

#include "screens/notes/ControllerNotePhoto.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class TCorvaneButton;
class TPhotoView;
class TToolHeader;

class TNotePhoto : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under NotePhoto.
    explicit TNotePhoto(QWidget* parent = nullptr);
    ~TNotePhoto() override;

    TToolHeader* ToolHeader1;
    TCorvaneButton* btnClose;
    TPhotoView* imgPhoto;
    QPlainTextEdit* memPhoto;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerNotePhoto> controller;
};
