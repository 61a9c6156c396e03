// The side-bar background of many screens with the small logo and build label at its foot.
#pragma once

#include <QLabel>
#include <QWidget>

class TCorvaneLogoSmall : public QWidget {
    Q_OBJECT
public:
    explicit TCorvaneLogoSmall(QWidget* parent = nullptr);

    QLabel* lblBuildNumber;
    QLabel* glyphLogoSmall;
};

class TSidebar : public QWidget {
    Q_OBJECT
public:
    explicit TSidebar(QWidget* parent = nullptr);

    QWidget* rectBackground;
    TCorvaneLogoSmall* logo;
};
