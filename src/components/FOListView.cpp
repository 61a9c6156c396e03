#include "components/FOListView.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScroller>

// ---- Model ----

class TFOListModel : public QAbstractListModel {
public:
    TFOListModel(TFOListViewItems& items, QObject* parent) : QAbstractListModel(parent), items(items) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : items.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.Count())
            return QVariant();
        const TFOListViewItem& item = *items[index.row()];
        if (role == Qt::DisplayRole)
            return item.Text;
        if (role == Qt::AccessibleTextRole) {
            QStringList parts{item.Text};
            for (const char* name : {"det1", "det2", "TextBottom", "itemcount"}) {
                const QString text = item.DataText(QString::fromLatin1(name));
                if (!text.isEmpty())
                    parts << text;
            }
            return parts.join(QStringLiteral(", "));
        }
        return QVariant();
    }

    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void Changed(int row) { emit dataChanged(index(row), index(row)); }

private:
    TFOListViewItems& items;
};

// ---- Delegate: draws a row with the list's current item appearance ----

namespace {
class TFOAppearanceDelegate : public QAbstractItemDelegate {
public:
    explicit TFOAppearanceDelegate(TFOListView& view) : QAbstractItemDelegate(&view), view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TFOItemAppearance* appearance = view.CurrentAppearance();
        if (!appearance || index.row() >= view.Items().Count())
            return;
        const TBounds spaces = view.ItemSpaces();
        const QRectF row(option.rect);
        TFODrawState state;
        state.ListWidth = row.width();
        state.SelectionProgress = option.state & QStyle::State_Selected ? 1 : 0;
        // A row never draws into its neighbours, so repainting one row leaves the others intact.
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        appearance->PaintRow(*painter, row, row.marginsRemoved(spaces), *view.Items()[index.row()], state);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // No width of its own: the view stretches each row over its whole width, whatever it is now.
        return QSize(1, view.EditMode() ? view.ItemEditHeight() : view.ItemHeight());
    }

private:
    TFOListView& view;
};
}

// ---- Rows ----

void TFOListViewItem::SetData(const QString& name, TFOListItemValue value)
{
    if (std::holds_alternative<std::monostate>(value))
        data.erase(name);
    else
        data[name] = std::move(value);
    owner->RowChanged(index);
}

const TFOListItemValue* TFOListViewItem::Data(const QString& name) const
{
    const auto found = data.find(name);
    return found == data.end() ? nullptr : &found->second;
}

QString TFOListViewItem::DataText(const QString& name) const
{
    const TFOListItemValue* value = Data(name);
    const QString* text = value ? std::get_if<QString>(value) : nullptr;
    return text ? *text : QString();
}

namespace {
template <class T>
T* Held(const TFOListItemValue* value)
{
    if (!value)
        return nullptr;
    const auto* held = std::get_if<std::unique_ptr<T>>(value);
    return held ? held->get() : nullptr;
}
}

TFOActionButtonInstanceData* TFOListViewItem::ButtonData(const QString& name) const
{
    return Held<TFOActionButtonInstanceData>(Data(name));
}

TFOBackgroundInstanceData* TFOListViewItem::BackgroundData(const QString& name) const
{
    return Held<TFOBackgroundInstanceData>(Data(name));
}

TFOTagList* TFOListViewItem::TagData(const QString& name) const
{
    return Held<TFOTagList>(Data(name));
}

const std::vector<std::unique_ptr<TFOListItemObject>>& TFOListViewItem::Objects()
{
    const TFOItemAppearance* appearance = owner->CurrentAppearance();
    if (appearance != objectsAppearance) {
        // The objects read their data from the row, so rebuilding them loses nothing.
        objects.clear();
        objectsAppearance = appearance;
        if (appearance) {
            for (const TFOObjectAppearance* object : appearance->RowObjects())
                objects.push_back(object->CreateObject(*this));
        }
    }
    return objects;
}

TFOListItemObject* TFOListViewItem::FindObject(const QString& name)
{
    for (const auto& object : Objects()) {
        if (object->Name() == name)
            return object.get();
    }
    return nullptr;
}

TFOListViewItem* TFOListViewItems::Add()
{
    const int index = Count();
    const bool tell = !owner.IsUpdating();
    if (tell)
        owner.rowModel->BeginInsert(index);
    rows.push_back(std::make_unique<TFOListViewItem>(owner, index));
    if (tell)
        owner.rowModel->EndInsert();
    else
        owner.RowsChanged();
    return rows.back().get();
}

void TFOListViewItems::Clear()
{
    if (rows.empty())
        return;
    if (owner.IsUpdating()) {
        rows.clear();
        owner.RowsChanged();
        return;
    }
    owner.rowModel->BeginReset();
    rows.clear();
    owner.rowModel->EndReset();
    ++owner.resetCount;
}

void TFOListViewItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    const bool tell = !owner.IsUpdating();
    if (tell)
        owner.rowModel->BeginRemove(index);
    rows.erase(rows.begin() + index);
    for (int i = index; i < Count(); ++i)
        rows[i]->index = i;
    if (tell)
        owner.rowModel->EndRemove();
    else
        owner.RowsChanged();
}

// ---- Registry ----

namespace {
struct RegisteredAppearance {
    QString registeredName;
    QString className;
    TFOAppearanceOption option;
    QString unitName;
    TFOAppearanceRegistry::TFactory factory;
};

std::vector<RegisteredAppearance>& Registered()
{
    static std::vector<RegisteredAppearance> registered;
    return registered;
}
}

namespace TFOAppearanceRegistry {
void Register(const QString& registeredName, const QString& className, TFOAppearanceOption option,
              const QString& unitName, TFactory factory)
{
    Unregister(className);
    Registered().push_back({registeredName, className, option, unitName, std::move(factory)});
}

void Unregister(const QString& className)
{
    auto& all = Registered();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& entry) { return entry.className == className; }),
              all.end());
}

bool IsRegistered(const QString& name)
{
    return std::any_of(Registered().begin(), Registered().end(),
                       [&](const auto& entry) { return entry.registeredName == name || entry.className == name; });
}

std::unique_ptr<TFOItemAppearance> Create(const QString& name)
{
    for (const auto& entry : Registered()) {
        if (entry.registeredName == name || entry.className == name)
            return entry.factory();
    }
    return nullptr;
}
}

// ---- View ----

TFOListView::TFOListView(QWidget* parent) : QListView(parent)
{
    rowModel = new TFOListModel(items, this);
    setModel(rowModel);
    setItemDelegate(new TFOAppearanceDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    // Kinetic scrolling by finger (touch is delivered as a left-button drag) and by mouse drag.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
    // Presses reach the rows at once, where they were made; a drag that turns into scrolling
    // cancels the press, so it never becomes a tap.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootWhenScrollable);
    QScroller::scroller(viewport())->setScrollerProperties(properties);
}

TFOListView::~TFOListView()
{
    QScroller::ungrabGesture(viewport());
    // Rows refer to the appearances through their objects: they go first.
    items.rows.clear();
}

void TFOListView::SetItemAppearance(const QString& name)
{
    auto appearance = TFOAppearanceRegistry::Create(name);
    if (!appearance)
        return;
    appearance->Owner = this;
    itemAppearance = std::move(appearance);
    itemAppearanceName = name;
    AppearanceChanged();
}

void TFOListView::SetItemEditAppearance(const QString& name)
{
    auto appearance = TFOAppearanceRegistry::Create(name);
    if (!appearance)
        return;
    appearance->Owner = this;
    itemEditAppearance = std::move(appearance);
    AppearanceChanged();
}

TFOItemAppearance* TFOListView::CurrentAppearance() const
{
    return editMode && itemEditAppearance ? itemEditAppearance.get() : itemAppearance.get();
}

void TFOListView::SetItemHeight(int height)
{
    if (height == itemHeight)
        return;
    itemHeight = height;
    RelayoutRows();
}

void TFOListView::SetItemEditHeight(int height)
{
    if (height == itemEditHeight)
        return;
    itemEditHeight = height;
    RelayoutRows();
}

void TFOListView::SetEditMode(bool on)
{
    if (on == editMode)
        return;
    editMode = on;
    AppearanceChanged();
    RelayoutRows();
}

void TFOListView::SetItemSpaces(const TBounds& spaces)
{
    itemSpaces = spaces;
    AppearanceChanged();
}

void TFOListView::BeginUpdate()
{
    ++updateCount;
}

void TFOListView::EndUpdate()
{
    if (updateCount == 0 || --updateCount > 0)
        return;
    if (rowsChangedInUpdate) {
        rowsChangedInUpdate = false;
        rowModel->BeginReset();
        rowModel->EndReset();
        ++resetCount;
    }
    layoutValid = false;
    viewport()->update();
}

void TFOListView::RowsChanged()
{
    rowsChangedInUpdate = true;
}

void TFOListView::RowChanged(int index)
{
    if (!IsUpdating())
        rowModel->Changed(index);
}

void TFOListView::RelayoutRows()
{
    if (IsUpdating())
        return;
    // Uniform rows: the view asks the delegate for the new height.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TFOListView::AppearanceChanged()
{
    layoutValid = false;
    if (!IsUpdating())
        viewport()->update();
}

qreal TFOListView::ContentWidth() const
{
    return viewport()->width() - itemSpaces.left() - itemSpaces.right();
}

void TFOListView::EnsureObjectLayout()
{
    const qreal w = ContentWidth();
    if (layoutValid && w == layoutWidth)
        return;
    const qreal hs = itemSpaces.bottom() - itemSpaces.top();
    if (itemAppearance)
        itemAppearance->Layout(w, hs);
    if (itemEditAppearance)
        itemEditAppearance->Layout(w, hs);
    layoutWidth = w;
    layoutValid = true;
}

void TFOListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    layoutValid = false;
}

void TFOListView::paintEvent(QPaintEvent* event)
{
    EnsureObjectLayout();
    QListView::paintEvent(event);
}

int TFOListView::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return selectionModel()->isSelected(current) ? current.row() : -1;
}

void TFOListView::SetItemIndex(int index)
{
    if (index < 0 || index >= items.Count()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(rowModel->index(index), QItemSelectionModel::ClearAndSelect);
}

TFOListViewItem* TFOListView::Selected() const
{
    const int index = ItemIndex();
    return index < 0 ? nullptr : items[index];
}

void TFOListView::RaiseButtonClick(TFOListItemActionButton* button)
{
    if (OnButtonClick && button)
        OnButtonClick(this, &button->Item(), button);
}

QRectF TFOListView::ObjectRect(int row, const QString& name)
{
    TFOItemAppearance* appearance = CurrentAppearance();
    if (!appearance || row < 0 || row >= items.Count())
        return QRectF();
    EnsureObjectLayout();
    const TFOObjectAppearance* object = nullptr;
    for (const TFOObjectAppearance* candidate : appearance->RowObjects()) {
        if (candidate->Name == name)
            object = candidate;
    }
    if (!object || !object->Visible)
        return QRectF();
    const QRectF rowRect(visualRect(rowModel->index(row)));
    TFODrawState state;
    state.ListWidth = rowRect.width();
    return object->LocalRect(rowRect, rowRect.marginsRemoved(itemSpaces), state);
}

TFOListItemActionButton* TFOListView::ButtonAt(const QPoint& point, int& row)
{
    constexpr qreal kTouchMargin = 2;
    row = indexAt(point).row();
    TFOItemAppearance* appearance = CurrentAppearance();
    if (row < 0 || !appearance)
        return nullptr;
    const auto& objects = appearance->RowObjects();
    // The object drawn last is on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const TFOObjectAppearance* object = *it;
        if (object->Kind != TFOObjectKind::ActionButton || !object->Visible)
            continue;
        const QRectF r = ObjectRect(row, object->Name).adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin);
        if (r.contains(point))
            return static_cast<TFOListItemActionButton*>(items[row]->FindObject(object->Name));
    }
    return nullptr;
}

void TFOListView::mousePressEvent(QMouseEvent* event)
{
    int row = -1;
    TFOListItemActionButton* button = event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint(), row) : nullptr;
    pressedRow = button ? row : -1;
    pressedObject = button ? button->Name() : QString();
    if (!button)
        QListView::mousePressEvent(event);
}

void TFOListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressedRow < 0) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    int row = -1;
    TFOListItemActionButton* button = ButtonAt(event->position().toPoint(), row);
    const bool same = button && row == pressedRow && button->Name() == pressedObject;
    pressedRow = -1;
    pressedObject.clear();
    // A press released over the same button is a tap.
    if (same)
        button->Click();
}
