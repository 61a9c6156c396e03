// The page row of the document dialogs: first, previous, the page label, next and last, with
// touch-sized buttons.
#pragma once

#include <QWidget>

class QLabel;
class TCorvaneButton;

class TPageNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TPageNavigation(QWidget* parent);

    static constexpr int kButtonSize = 53;

    TCorvaneButton* btnFirst;
    TCorvaneButton* btnPrevious;
    QLabel* lblPageNumber;
    TCorvaneButton* btnNext;
    TCorvaneButton* btnLast;
};
