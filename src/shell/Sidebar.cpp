/*
 * Lays out the side bar: a coloured background that fills the widget, with a block of build label
 * and logo held at its foot by a stretch above it. All content is set in the constructors, so
 * nothing has to be called afterwards.
 */
#include "shell/Sidebar.h"

#include "app/BuildInfo.h"
#include "shell/Logo.h"
#include "shell/PartColors.h"

#include <QVBoxLayout>

TCorvaneLogoSmall::TCorvaneLogoSmall(QWidget* parent) : QWidget(parent)
{
    setFixedSize(110, 62);
    lblBuildNumber = new QLabel(GetBuildString(), this);
    lblBuildNumber->setFixedHeight(17);
    lblBuildNumber->setAlignment(Qt::AlignCenter);
    SetTextColor(lblBuildNumber, 0xFFB3B3B3);
    glyphLogoSmall = new QLabel(this);
    glyphLogoSmall->setAlignment(Qt::AlignCenter);
    glyphLogoSmall->setPixmap(LogoPicture(QSize(98, 26)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lblBuildNumber);
    column->addWidget(glyphLogoSmall, 1);
}

TSidebar::TSidebar(QWidget* parent) : QWidget(parent)
{
    // Only a starting size: the main window later fixes the width at 110, which is also the logo
    // block's width.
    resize(120, 768);
    rectBackground = new QWidget(this);
    rectBackground->setObjectName(QStringLiteral("rectBackground"));
    // Makes the plain widget draw the background and border from its style sheet.
    rectBackground->setAttribute(Qt::WA_StyledBackground);
    rectBackground->setStyleSheet(QStringLiteral("#rectBackground { background-color: %1; border-left: 1px solid %2; }")
                                      .arg(CssColor(0xFF666666), CssColor(0xFF4D4D4D)));
    logo = new TCorvaneLogoSmall(rectBackground);
    auto* column = new QVBoxLayout(rectBackground);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(rectBackground);
}
