/*
 * Centres the view's name in a label and hands the navigation a pointer to its member controller,
 * which lives as long as the screen.
 */
#include "shell/PlaceholderScreen.h"

#include "app/PresentationController.h"

#include <QLabel>
#include <QVBoxLayout>

TPlaceholderScreen::TPlaceholderScreen(TViewEnum view, TPresentationController& navigation, QWidget* parent)
    : QWidget(parent)
{
    auto* name = new QLabel(ViewName(view), this);
    name->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    navigation.RegisterPlaceholderController(view, &controller);
}
