// The search header of lists (a filter edit with a clear button and counts) and the one-line
// info header.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class TSearchHeader : public QWidget {
    Q_OBJECT
public:
    explicit TSearchHeader(QWidget* parent = nullptr);

    // Shows the clear button exactly while there is text, then raises OnChange.
    void edtSearchChange(QObject* sender);
    // Empties the edit, which counts as a change.
    void btnClearClick();

    std::function<void(QObject* sender)> OnChange;

    QFrame* Rectangle1;
    QLabel* lblCount;
    QLabel* lblAdditionalCount;
    QLineEdit* edtSearch;
    QPushButton* btnClear;
    QLabel* btnSearchIcon;
    QCheckBox* chbAdditional;
};

class TSearchInfoHeader : public QWidget {
    Q_OBJECT
public:
    explicit TSearchInfoHeader(QWidget* parent = nullptr);
    // 64 high when true, 32 when false.
    void SetIsLargeHeight(bool value);

    QFrame* Rectangle1;
    QLabel* lblText;
};
