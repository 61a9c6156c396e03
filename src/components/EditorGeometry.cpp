#include "components/EditorGeometry.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <QVariant>

namespace {

// What the placement knows of a control, with its tag and editor adapter. Kept in a table beside the
// controls rather than in dynamic properties: reading a property by name first searches every
// property that the control's classes declare, and the placement reads these on every resize, show
// and hide of every line.
struct EditorPlacement {
    EditorAlign align = EditorAlign::None;
    TBounds margins;
    bool stretch = false;
    bool arranged = false;   // places its aligned children again when resized
    bool arranging = false;  // inside ArrangeChildren
    int tag = 0;
    TDetailViewBOEditorAdapterBase* adapter = nullptr;
};

// Never freed: controls that outlive the program's end still find it when they go.
QHash<const QObject*, EditorPlacement>& EditorPlacements()
{
    static auto* placements = new QHash<const QObject*, EditorPlacement>;
    return *placements;
}

// The control's entry, made (and dropped with the control) on first use.
EditorPlacement& PlacementToSet(QObject* control)
{
    QHash<const QObject*, EditorPlacement>& placements = EditorPlacements();
    auto found = placements.find(control);
    if (found == placements.end()) {
        found = placements.insert(control, EditorPlacement());
        QObject::connect(control, &QObject::destroyed, [](QObject* gone) { EditorPlacements().remove(gone); });
    }
    return *found;
}

const EditorPlacement& PlacementOf(const QObject* control)
{
    static const EditorPlacement none;
    const QHash<const QObject*, EditorPlacement>& placements = EditorPlacements();
    const auto found = placements.constFind(control);
    return found == placements.constEnd() ? none : *found;
}

QList<QWidget*> ChildWidgets(QWidget* parent)
{
    QList<QWidget*> widgets;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widgets.append(widget);
    return widgets;
}

// Re-arranges on the events that change what the aligned children need.
class ArrangeFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (PlacementOf(widget).arranged && type == QEvent::Resize)
            ArrangeChildren(widget);
        if (QWidget* parent = widget->parentWidget(); parent && PlacementOf(parent).arranged && AlignOf(widget) == EditorAlign::Top)
            ArrangeChildren(parent);
        return false;
    }
};

ArrangeFilter& SharedArrangeFilter()
{
    static ArrangeFilter filter;
    return filter;
}

int Round(qreal value)
{
    return qRound(value);
}

}

void SetAlign(QWidget* widget, EditorAlign align)
{
    PlacementToSet(widget).align = align;
    widget->installEventFilter(&SharedArrangeFilter());
}

EditorAlign AlignOf(const QWidget* widget)
{
    return PlacementOf(widget).align;
}

void SetMargins(QWidget* widget, const TBounds& margins)
{
    PlacementToSet(widget).margins = margins;
}

TBounds MarginsOf(const QWidget* widget)
{
    return PlacementOf(widget).margins;
}

void SetStretch(QWidget* widget, bool stretch)
{
    PlacementToSet(widget).stretch = stretch;
}

bool IsStretched(const QWidget* widget)
{
    return PlacementOf(widget).stretch;
}

void ArrangeChildren(QWidget* parent)
{
    if (PlacementOf(parent).arranging)
        return;
    PlacementToSet(parent).arranging = true;
    const QMargins padding = parent->contentsMargins();
    qreal left = padding.left();
    qreal right = parent->width() - padding.right();
    qreal top = padding.top();
    const qreal bottom = parent->height() - padding.bottom();
    const QList<QWidget*> children = ChildWidgets(parent);
    for (QWidget* child : children) {
        if (AlignOf(child) != EditorAlign::Top || child->isHidden())
            continue;
        const TBounds m = MarginsOf(child);
        child->setGeometry(Round(left + m.left()), Round(top + m.top()), std::max(0, Round(right - left - m.left() - m.right())),
                           child->height());
        top += child->height() + m.top() + m.bottom();
    }
    for (QWidget* child : children) {
        if (AlignOf(child) != EditorAlign::Left || child->isHidden())
            continue;
        const TBounds m = MarginsOf(child);
        child->setGeometry(Round(left + m.left()), Round(top + m.top()), child->width(),
                           std::max(0, Round(bottom - top - m.top() - m.bottom())));
        left += child->width() + m.left() + m.right();
    }
    for (QWidget* child : children) {
        const TBounds m = MarginsOf(child);
        switch (AlignOf(child)) {
        case EditorAlign::Client:
            child->setGeometry(Round(left + m.left()), Round(top + m.top()), std::max(0, Round(right - left - m.left() - m.right())),
                               std::max(0, Round(bottom - top - m.top() - m.bottom())));
            break;
        case EditorAlign::Contents:
            child->setGeometry(Round(m.left()), Round(m.top()), std::max(0, Round(parent->width() - m.left() - m.right())),
                               std::max(0, Round(parent->height() - m.top() - m.bottom())));
            break;
        case EditorAlign::VertCenter: {
            const int width = IsStretched(child) ? std::max(0, Round(parent->width() - m.left() - m.right())) : child->width();
            child->setGeometry(Round(m.left()), Round((parent->height() - child->height()) / 2.0), width, child->height());
            break;
        }
        default:
            break;
        }
    }
    PlacementToSet(parent).arranging = false;
}

void KeepArranged(QWidget* parent)
{
    PlacementToSet(parent).arranged = true;
    parent->installEventFilter(&SharedArrangeFilter());
}

void SetTagAdapter(QObject* object, TDetailViewBOEditorAdapterBase* adapter)
{
    PlacementToSet(object).adapter = adapter;
}

TDetailViewBOEditorAdapterBase* TagAdapter(const QObject* object)
{
    return object ? PlacementOf(object).adapter : nullptr;
}

void StyleTextEditor(QWidget* editor)
{
    QFont font = editor->font();
    font.setPixelSize(16);
    font.setBold(true);
    editor->setFont(font);
    SetBlackText(editor);
    editor->setFixedHeight(28);
}

void SetBlackText(QWidget* widget)
{
    widget->setProperty("blackText", true);
}

void SetTag(QObject* object, int tag)
{
    PlacementToSet(object).tag = tag;
}

int TagOf(const QObject* object)
{
    return PlacementOf(object).tag;
}

// ---- TLineHighlight ----

TLineHighlight::TLineHighlight(QWidget* parent) : QFrame(parent)
{
    // Its orange comes from the application's style sheet (#lineHighlight): a sheet of its own
    // would give every line of every editor a style of its own to build and polish.
    setObjectName(QStringLiteral("lineHighlight"));
}

void TLineHighlight::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (OnClick && rect().contains(event->position().toPoint()))
        OnClick(this);
}

// ---- TComboEdit ----

namespace {

class FilterValidator : public QValidator {
public:
    FilterValidator(const QString& allowed, QObject* parent) : QValidator(parent), allowed(allowed) {}
    State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (!allowed.contains(c))
                return Invalid;
        return Acceptable;
    }

private:
    QString allowed;
};

}

TComboEdit::TComboEdit(QWidget* parent) : QComboBox(parent)
{
    // Editable through a line edit handed over rather than setEditable(true), which builds the popup
    // list while the combo is still uneditable and then swaps its item delegate; this way the combo
    // builds the same popup once, when it first needs it.
    auto* typed = new QLineEdit(this);
    typed->setPalette(palette());
    // The completion of typed text, as the combo box would make it, but without its entries until the
    // list first takes the focus: tying a completer to the entries costs as much as the rest of the
    // list, and most lists of an editor are only looked at. The combo box keeps a completer it finds.
    auto* completer = new QCompleter(typed);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    typed->setCompleter(completer);
    setLineEdit(typed);
    setCompleter(completer);
    setInsertPolicy(QComboBox::NoInsert);
}

bool TComboEdit::event(QEvent* event)
{
    // Typed text reaches the list through the focus (its line edit hands the focus to the combo box).
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
        if (QCompleter* typed = completer(); typed && !typed->model())
            typed->setModel(model());
    return QComboBox::event(event);
}

void TComboEdit::SetFilterChar(const QString& characters)
{
    filterChar = characters;
    lineEdit()->setValidator(characters.isEmpty() ? nullptr : new FilterValidator(characters, this));
}

QString TComboEdit::Text() const
{
    return currentText();
}

void TComboEdit::SetText(const QString& text)
{
    setEditText(text);
}

void TComboEdit::changeEvent(QEvent* event)
{
    // QComboBox hands a new font to its opened list, building that list (a window with a list view
    // and scroll bars) first if it does not exist yet: the editor's own font, set once as it is made,
    // would build it for every typed list of every editor. The list takes the font when it first opens.
    // Until then the size hint Qt keeps is that of the first font: the editor sizes these lists itself.
    if (event->type() == QEvent::FontChange && !HasPopup()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void TComboEdit::showPopup()
{
    QWidget* popup = view()->parentWidget();
    if (popup->font() != font()) {
        popup->setFont(font());
        view()->doItemsLayout();
    }
    QComboBox::showPopup();
}

bool TComboEdit::HasPopup() const
{
    // The opened list is the combo box's one child window.
    for (QObject* child : children())
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            return true;
    return false;
}
