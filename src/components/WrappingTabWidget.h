// A tab widget whose captions each take two lines when on one line the tabs do not fit its width
// side by side; the captions stay as they were set.
#pragma once

#include <QTabWidget>

class TWrappingTabWidget final : public QTabWidget {
    Q_OBJECT
public:
    explicit TWrappingTabWidget(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
