// Placement of the generated detail editor's controls without Qt layouts: each control carries an
// alignment and margins, and its parent places the aligned children (stacked at the top, at the
// left, filling the rest or the whole parent, centred vertically). Also the small widgets of the
// editor lines: the validation highlight behind a line and the combo box that takes typed entries.
#pragma once

#include "components/ControlTypes.h"

#include <QComboBox>
#include <QFrame>

class TDetailViewBOEditorAdapterBase;
class TAreaItemPropertyMappingAccessor;

enum class EditorAlign { None, Top, Left, Client, Contents, VertCenter };

void SetAlign(QWidget* widget, EditorAlign align);
EditorAlign AlignOf(const QWidget* widget);
// Left, top, right and bottom room around an aligned control.
void SetMargins(QWidget* widget, const TBounds& margins);
TBounds MarginsOf(const QWidget* widget);
// A vertically centred control that keeps the parent's width (less its margins).
void SetStretch(QWidget* widget, bool stretch);
bool IsStretched(const QWidget* widget);

// Places the aligned children of parent in child order; the parent's contents margins are its
// padding. Top children that are hidden keep their place and take no room.
void ArrangeChildren(QWidget* parent);
// Arranges parent again whenever it or one of its top-aligned children is resized, shown or hidden.
void KeepArranged(QWidget* parent);

// The look of an editor line's typed entry: bold 16 px black text, 28 px high.
void StyleTextEditor(QWidget* editor);
// Black text in every state, also disabled, on a label, line edit, combo box or spin box, through
// the application's style sheet ([blackText="true"]) rather than a sheet of the widget's own, which
// costs each widget a style of its own. A disabled combo box is the exception: greyed, it shows that
// nothing can be chosen.
void SetBlackText(QWidget* widget);

// The editor adapter an editor belongs to (its tag object); null when none.
void SetTagAdapter(QObject* object, TDetailViewBOEditorAdapterBase* adapter);
TDetailViewBOEditorAdapterBase* TagAdapter(const QObject* object);
// The integer tag of a control (the editor area of a line carries 1).
void SetTag(QObject* object, int tag);
int TagOf(const QObject* object);

// The orange panel behind an editor line whose validator fails; tapping it explains the rule.
class TLineHighlight : public QFrame {
    Q_OBJECT
public:
    explicit TLineHighlight(QWidget* parent = nullptr);

    const TAreaItemPropertyMappingAccessor* tagObject = nullptr;
    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A combo box whose text can also be typed; only the characters of FilterChar can be typed when
// it is not empty (editing keys keep working). Its opened list has the combo box's font.
class TComboEdit : public QComboBox {
    Q_OBJECT
public:
    explicit TComboEdit(QWidget* parent = nullptr);

    QString FilterChar() const { return filterChar; }
    void SetFilterChar(const QString& characters);
    QString Text() const;
    void SetText(const QString& text);

    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool HasPopup() const;

    QString filterChar;
};
