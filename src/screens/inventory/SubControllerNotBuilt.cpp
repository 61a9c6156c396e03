/*
 * Puts the title given by the opener over one line of fixed text.
 */
#include "screens/inventory/SubControllerNotBuilt.h"

#include <QLabel>
#include <QVBoxLayout>

TSubControllerNotBuilt::TSubControllerNotBuilt(QObject* owner, QString title) : TSubControllerBase(owner), title(std::move(title))
{
    // QSizeF takes the width first, so the shares are 0.6 across and 0.3 down.
    frameShare = QSizeF(0.6, 0.3);
    layerClick = TLayerClick::Done;
    hasCancel = false;
}

void TSubControllerNotBuilt::FillView()
{
    view->lblTitle->setText(title);
    auto* text = new QLabel(Text(), view->content);
    text->setObjectName(QStringLiteral("lblNotBuilt"));
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(view->content);
    layout->addWidget(text);
}
