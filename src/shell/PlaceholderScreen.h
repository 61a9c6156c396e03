// The frame of a screen whose own work has not joined the program yet: its name on a plain page,
// registered with a controller that keeps every default.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "app/ViewEnum.h"

#include <QWidget>

class TPresentationController;

class TPlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    TPlaceholderScreen(TViewEnum view, TPresentationController& navigation, QWidget* parent = nullptr);

private:
    TViewControllerBaseImpl controller;
};
