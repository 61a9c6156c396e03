// The home screen's side bar: Account, Sync with the badge of files waiting for upload as done,
// the (hidden) New File button, and the date and time of the last synchronisation.
#pragma once

#include "components/CorvaneButton.h"
#include "shell/Sidebar.h"

class TSideBarHome : public TSidebar {
    Q_OBJECT
public:
    explicit TSideBarHome(QWidget* parent = nullptr);

    // The badge shows the count and is hidden at 0.
    void ShowBadge(int count);
    void ShowLastSync(const QString& date, const QString& time);

    TCorvaneImageButton* btnAccount;
    TCorvaneImageButton* btnSync;
    TCorvaneImageButton* btnNewFile;
    QWidget* badge;
    QLabel* lblBadgeBackground;
    QLabel* lblBadgeText;
    QLabel* Label1;
    QLabel* lblLastSyncDate;
    QLabel* lblLastSyncTime;
};
