// The measure-info popover: one measure (handed over as JSON by whoever presents the view) with
// its qualification against the current file; a measure of the file, unlike a library template,
// has its texts edited here and stored when the popover is left.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "screens/inventory/MeasureInfoFields.h"
#include "shell/PopoverPlacement.h"

#include <QWidget>
#include <memory>

class QLabel;
class TCorvaneButton;
class TPopMeasureInfo;

class TControllerPopMeasureInfo final : public TViewControllerBaseImpl {
public:
    explicit TControllerPopMeasureInfo(TPopMeasureInfo& view) : view(view) {}
    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override {}
    bool CanLeaveView() override { return true; }

    // The id of the measure shown on this visit; empty when none was shown.
    const QString& MeasureID() const { return measureID; }

private:
    TPopMeasureInfo& view;
    QString measureID;
};

class TPopMeasureInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TPopMeasureInfo(QWidget* parent = nullptr);
    ~TPopMeasureInfo() override;

    TPopOverInfo calloutInfo;
    QLabel* lblTitle;
    TCorvaneButton* btnOk;
    TMeasureInfoFields fields;

private:
    std::unique_ptr<TControllerPopMeasureInfo> controller;
};

// Centres a popover of the given request on the window that holds the application's panel.
void PlacePopoverCentred(const TPopOverInfo& info);
