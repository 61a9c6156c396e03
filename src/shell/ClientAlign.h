// Widgets that fill their parent ("client-aligned") unless something takes them out of that
// alignment for a while, as the control mover does when it slides content above the keyboard.
#pragma once

#include <QWidget>

// Whether the widget follows its parent's size.
bool IsClientAligned(const QWidget* widget);
// Aligning again gives the widget its parent's whole area at once.
void SetClientAligned(QWidget* widget, bool aligned);

// A widget that keeps its client-aligned children at its own size.
class TClientAlignedHost : public QWidget {
    Q_OBJECT
public:
    explicit TClientAlignedHost(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void resizeEvent(QResizeEvent* event) override;
};
