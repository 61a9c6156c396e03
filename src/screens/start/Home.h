// The home screen: the case files on the device with a filter bar and the side bar. The frame
// shows what its controller decides and hands it the user's touches.
#pragma once

#include "screens/start/ControllerHome.h"
#include "screens/start/SideBarHome.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TFOListView;
class TNavigationHeader;
class TSearchHeader;
class TSearchInfoHeader;
class TToolHeaderSimple;

class THome : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under Home.
    explicit THome(QWidget* parent = nullptr);
    ~THome() override;

    TControllerHome& Controller() { return *controller; }

    // The home rows' look, set on every entry.
    void SetUpList();
    // A list of `count` files, each row filled from the controller when it is first read or drawn.
    void ShowFiles(int count);
    void ShowFileCount(const THomeFileCount& count);

    TToolHeaderSimple* ToolHeaderSimple1;
    TNavigationHeader* NavigationHeader1;
    TSearchHeader* filterBar;
    QLineEdit* edtSearch;
    QPushButton* btnClear;
    QLabel* lblFileCount;
    TSearchInfoHeader* SearchInfoHeader1;
    TFOListView* FOListView1;
    TSideBarHome* SideBarHome1;

private:
    // Rows as tall as their layout needs at the list's width.
    void FitRowsToWidth();

    std::unique_ptr<TControllerHome> controller;
};
