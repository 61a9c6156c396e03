// Base of every screen controller: the hooks a screen switch calls, each doing nothing by default.
#pragma once

#include <any>

class TViewControllerBaseImpl {
public:
    virtual ~TViewControllerBaseImpl() = default;

    // Once per run, at start-up, before the first switch.
    virtual void PrepareView() {}
    virtual void BeforeEnterView() {}
    virtual void AfterEnterView() {}
    virtual void BeforeLeaveView() {}
    virtual void AfterLeaveView() {}
    // False keeps the user on this screen.
    virtual bool CanLeaveView() { return true; }
    // False refuses every kind of Back while this screen is current.
    virtual bool CanGoBackView() { return true; }
    // This screen was returned to from a modal one, which hands over what it produced.
    virtual void BackFromModalView(const std::any& returnValue) {}
    // True while this screen's work must not be cut off by closing the program (a synchronisation
    // job writing the store and exchanging files).
    virtual bool IsRunning() const { return false; }
};
