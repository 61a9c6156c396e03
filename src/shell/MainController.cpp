/*
 * Switches between screens and popovers by looking the view up in two tables, popovers first. Each
 * switch begins by putting back what the keyboard had moved, and a popover leaves the current
 * screen in place beneath the backdrop. The mover asks back through a callback which control to
 * slide for the focused one.
 */
#include "shell/MainController.h"

#include <QScrollArea>
#include <stdexcept>

namespace {
void ShowTab(QStackedWidget* tabs, QWidget* tab)
{
    if (tabs->currentWidget() != tab)
        tabs->setCurrentWidget(tab);
}

// The scroll area around the focused control, else the whole layout.
QWidget* ControlToMove(QWidget* focused, QWidget* layoutScaling)
{
    // The search starts at the parent, so a focused scroll area does not choose itself.
    for (QWidget* parent = focused->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area;
    return layoutScaling;
}
}

TControllerMain::TControllerMain(const TMainViewParts& parts, TVirtualKeyboard& keyboard)
    : parts(parts), mover(new TControlMover(parts.form, keyboard))
{
    mover->OnGetMoveControl = [layoutScaling = parts.layoutScaling](TControlMover&, QWidget* focused) {
        return ControlToMove(focused, layoutScaling);
    };
}

void TControllerMain::GotoView(TViewEnum view)
{
    mover->Reset(false);
    if (auto popover = parts.popoverTabs.find(view); popover != parts.popoverTabs.end()) {
        parts.rectGrayBackground->show();
        ShowTab(parts.tcPopOver, popover->second);
        return;
    }
    auto screen = parts.screenTabs.find(view);
    // An unregistered view throws with the backdrop and tabs unchanged, though the mover has
    // already been reset.
    if (screen == parts.screenTabs.end())
        throw std::runtime_error("View not registered");
    parts.rectGrayBackground->hide();
    ShowTab(parts.TCMain, screen->second);
}

void TControllerMain::ShowWaitMessage(const QString& theMessage)
{
    parts.lblWaitMessage->setText(theMessage);
    parts.rectWaitMessage->show();
    parts.rectWaitMessage->setFocus();
}

void TControllerMain::HideWaitMessage()
{
    parts.rectWaitMessage->hide();
}

void TControllerMain::ResetControlMover()
{
    mover->Reset(false);
}

bool TControllerMain::KeyboardVisible() const
{
    return mover->KeyboardVisible();
}
