// The page layouts the small entry screens share: a page that creates one entry (caption, labelled
// edits, an error strip, a note, Create and Cancel on a white card under the tool header) and a
// page that views and edits one (navigation and content headers over labelled edits, the side bar
// at the right), and the title strip of a list.
#pragma once

#include "components/ControlTypes.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

class QVBoxLayout;
class TContentHeader;
class TCorvaneButton;
class TCorvaneEdit;
class TNavigationHeader;
class TSidebar;
class TToolHeader;

// The tool header of these screens, its parts named for finding them.
TToolHeader* NewToolHeader(QWidget* parent = nullptr);

// The title strip above a list: an icon glyph and a title on a coloured band with a border.
class TPlainDetail : public QFrame {
    Q_OBJECT
public:
    explicit TPlainDetail(QWidget* parent = nullptr);
    void SetLook(TAlphaColor fill, TAlphaColor border, const QString& title, const QString& iconGlyph);

    QLabel* lblIcon;
    QLabel* lblTitle;
};

class TNewEntryPage : public QWidget {
    Q_OBJECT
public:
    // `frameName`: the main window's name for the frame, which its fill selects.
    TNewEntryPage(const QString& frameName, const QString& caption, const QString& note, QWidget* parent = nullptr);

    // A labelled edit below the ones added before.
    TCorvaneEdit* AddField(const QString& label, const QString& objectName);
    void ShowError(const QString& text);

    TToolHeader* ToolHeader1;
    QLabel* lblCaption;
    QWidget* layoutError;  // hidden until an error is shown
    QLabel* lblError;
    QLabel* lblNote;
    TCorvaneButton* btnContinue;
    TCorvaneButton* btnCancel;

private:
    QVBoxLayout* fields;
};

class TEditEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit TEditEntryPage(const QString& frameName, QWidget* parent = nullptr);

    TCorvaneEdit* AddField(const QString& label, const QString& objectName);

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TContentHeader* ContentHeader1;
    TSidebar* Sidebar1;

private:
    QVBoxLayout* fields;
};
