// The file overview: the client block with directions, assessment date and client info, the tiles
// of the file's parts with their counts, the to-do list with its editor, and the side bar. The
// frame shows what its controller decides and hands it the user's touches.
#pragma once

#include "screens/casefile/ControllerCaseData.h"
#include "screens/casefile/SideBarCaseData.h"

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QPlainTextEdit;
class QStackedWidget;
class QTableView;
class TCorvaneButton;
class TCorvaneImageButton;
class TNavigationHeader;
class TToolHeader;

// A tile's text, which answers a click like the tile's button while it is enabled.
class TTileLabel : public QLabel {
public:
    explicit TTileLabel(QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TCaseData : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under CaseData.
    explicit TCaseData(QWidget* parent = nullptr);
    ~TCaseData() override;

    TControllerCaseData& Controller() { return *controller; }

    void Show(const TCaseDataShown& shown);
    // The list tab, with "New To Do Item" enabled as given.
    void ShowToDoList(bool canAdd);
    // The editor tab with the text, "New To Do Item" disabled and the memo focused.
    void ShowToDoEditor(const QString& text);

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    QFrame* clientBlock;
    QLabel* lblTitle;
    QLabel* lblDetails;
    QLabel* lblProgram;
    QLabel* lblFundingSources;
    TCorvaneImageButton* btnDirections;
    TCorvaneImageButton* btnCallClient;
    TCorvaneImageButton* btnClientInfo;

    TCorvaneImageButton* btnInventory;
    TTileLabel* lblItems;
    TCorvaneImageButton* btnBuildingInfo;
    TTileLabel* lblBuildingInfo;
    QWidget* layOperatingSchedules;
    TCorvaneImageButton* btnOperatingSchedules;
    TTileLabel* lblOperatingSchedules;
    QLabel* lblOperatingScheduleDefault;
    QFrame* Rectangle5;  // the proposals tile
    TCorvaneImageButton* btnProposals;
    TTileLabel* lblProposals;
    TCorvaneImageButton* btnReadNotes;
    TTileLabel* lblNotes;
    TCorvaneImageButton* btnDocuments;
    TTileLabel* lblDocuments;

    TCorvaneButton* btnAddToDoItem;
    QStackedWidget* tcToDo;
    QTableView* sbToDoItems;
    QPlainTextEdit* memToDo;
    TCorvaneButton* btnAddToDo;
    TCorvaneButton* btnCancelToDo;

    TSideBarCaseData* SideBarCaseData1;

private:
    std::unique_ptr<TControllerCaseData> controller;
};
