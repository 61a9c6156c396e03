// The photo view's controller: the tool header, and Close going back.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QObject>
#include <memory>

class TControllerPartToolHeader;
class TNotePhoto;

class TControllerNotePhoto final : public TViewControllerBaseImpl {
public:
    explicit TControllerNotePhoto(TNotePhoto& view) : view(view) {}
    ~TControllerNotePhoto() override;
    void PrepareView() override;
    void BeforeEnterView() override;

private:
    TNotePhoto& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    QObject life;
};
