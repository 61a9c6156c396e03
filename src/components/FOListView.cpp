/*
 * Keeps a list of rows with named data, shows it through Qt's model and delegate classes, and
 * turns presses into taps, ticks, swipes and deletions. The rows live in the view's own item list;
 * the model reads them, and each change of theirs goes back through the view, which reports it at
 * once or gathers it until the last EndUpdate. Item appearances, made by name from a registry, lay
 * the objects out for the content width before painting. Painting and hit testing take their
 * rectangles from the same row state, so a finger finds a button where it was drawn, even during
 * the edit-mode slide.
 */
#include "components/FOListView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QInputMethod>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScroller>
#include <algorithm>

// ---- Model ----

class TFOListModel : public QAbstractListModel {
public:
    TFOListModel(TFOListViewItems& items, QObject* parent) : QAbstractListModel(parent), items(items) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The list is flat: a valid parent is itself a row, and rows have no children.
        return parent.isValid() ? 0 : items.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.Count())
            return QVariant();
        // Indexing runs the filler for a row that still waits for it, so a mere question from Qt
        // can fill a row here.
        const TFOListViewItem& item = *items[index.row()];
        if (role == Qt::DisplayRole)
            return item.Text;
        // Screen readers learn a row's tick from here while the check glyphs show.
        if (role == Qt::CheckStateRole && item.Purpose() == TFOListItemPurpose::None && items.owner.ShowsCheckGlyphs())
            return item.Checked ? Qt::Checked : Qt::Unchecked;
        // The spoken text is the title followed by those details that hold a text. A row "Bolt"
        // with det1 "M8" and itemcount "12" reads "Bolt, M8, 12"; a name that is absent or holds
        // other data gives an empty text and is left out.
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

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || index.row() >= items.Count())
            return Qt::NoItemFlags;
        // Header and footer lines cannot be selected.
        if (items.PurposeOf(index.row()) != TFOListItemPurpose::None)
            return Qt::ItemIsEnabled;
        const Qt::ItemFlags checkable = items.owner.ShowsCheckGlyphs() ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | checkable;
    }

    // The Begin and End calls go in pairs around the change of the row vector: Qt wants to hear of
    // it before the count changes and again once the new rows can be read.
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
        if (index.row() >= view.Items().Count())
            return;
        TFOListViewItem& item = *view.Items()[index.row()];
        TFOItemAppearance* appearance = view.AppearanceOf(item);
        if (!appearance)
            return;
        const QRectF row(option.rect);
        TFODrawState state = view.RowState(index.row(), row);
        // The selection has no transition here: the progress is either 0 or 1. RowState leaves
        // this field to the painter.
        state.SelectionProgress = option.state & QStyle::State_Selected ? 1 : 0;
        // A row never draws into its neighbours, so repainting one row leaves the others intact.
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        appearance->PaintRow(*painter, row, row.marginsRemoved(view.ItemSpaces()), item, state);
        // Drawn after the row's objects so that it covers them. The rectangle is empty for all
        // rows but the one that offers the button.
        const QRectF deleteButton = view.DeleteButtonRect(index.row());
        if (!deleteButton.isEmpty()) {
            painter->fillRect(deleteButton, QColor(0xE0, 0x39, 0x3E));
            QFont font = painter->font();
            font.setPixelSize(16);
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(deleteButton, Qt::AlignCenter, QStringLiteral("Delete"));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // No width of its own: the view stretches each row over its whole width, whatever it is now.
        if (index.row() < view.Items().Count() && view.Items().PurposeOf(index.row()) != TFOListItemPurpose::None)
            return QSize(1, view.HeaderHeight());
        // The height follows the mode, not the slide: on leaving edit mode the rows take their
        // normal height at once, while the edit objects still slide back.
        return QSize(1, view.EditMode() ? view.ItemEditHeight() : view.ItemHeight());
    }

private:
    TFOListView& view;
};
}

// ---- Rows ----

namespace {
template <typename Values>
auto FindValue(Values& values, const QString& name)
{
    // A linear search that takes the first entry with the name and returns the end iterator when
    // there is none; it serves const and changeable lists alike.
    return std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == name; });
}
}

// Stores the value under the name or, for an empty value, removes the entry. Removing or replacing
// destroys data the row owned there, so pointers got earlier from ButtonData, BackgroundData or
// TagData must not be kept across this call.
void TFOListViewItem::SetData(const QString& name, TFOListItemValue value)
{
    if (!std::holds_alternative<std::monostate>(value)) {
        SlotToFill(name) = std::move(value);
    } else if (const auto found = FindValue(data, name); found != data.end()) {
        data.erase(found);
    }
    owner->RowChanged(index);
}

void TFOListViewItem::SetPurpose(TFOListItemPurpose value)
{
    if (value == purpose)
        return;
    purpose = value;
    // The view hears of the purpose first: a first header line has to end the uniform row heights,
    // which a repaint of this row alone would not do.
    owner->PurposeChanged(value);
    owner->RowChanged(index);
}

// Clears the row for new content but keeps its old named values aside, so that SlotToFill can hand
// their memory out again. What was left aside from the time before is dropped first. The index and
// the row's objects stay, and nobody is told: the callers see to that.
void TFOListViewItem::Empty()
{
    spare.clear();
    std::swap(data, spare);
    Text.clear();
    Bitmap = QPixmap();
    Checked = false;
    Tag = 0;
    purpose = TFOListItemPurpose::None;
}

// Finds the slot for a name, or makes one from the value put aside by Empty. Such a slot still
// holds the old content: if det1 was "5 pcs" before the row was emptied, the new slot starts as "5
// pcs". The caller must therefore set all of it.
TFOListItemValue& TFOListViewItem::SlotToFill(const QString& name)
{
    if (const auto found = FindValue(data, name); found != data.end())
        return found->second;
    const auto kept = FindValue(spare, name);
    return data.emplace_back(name, kept == spare.end() ? TFOListItemValue() : std::move(kept->second)).second;
}

const TFOListItemValue* TFOListViewItem::Data(const QString& name) const
{
    const auto found = FindValue(data, name);
    return found == data.end() ? nullptr : &found->second;
}

// An absent name and a name holding something other than a text both give an empty string.
QString TFOListViewItem::DataText(const QString& name) const
{
    const TFOListItemValue* value = Data(name);
    const QString* text = value ? std::get_if<QString>(value) : nullptr;
    return text ? *text : QString();
}

namespace {
// Gives the object held under a name if it is of type T, and null for no value or another type.
// The row stays the owner.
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

// Builds the row's objects on first use and again whenever the row's appearance is a different
// one, for instance on entering edit mode. Object pointers taken before such a switch are then
// dead.
const std::vector<std::unique_ptr<TFOListItemObject>>& TFOListViewItem::Objects()
{
    const TFOItemAppearance* appearance = owner->AppearanceOf(*this);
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

// Forgetting the appearance as well makes the next call of Objects build anew, even if a new
// appearance sits at the old address.
void TFOListViewItem::DropObjects()
{
    objects.clear();
    objectsAppearance = nullptr;
}

TFOListItemObject* TFOListViewItem::FindObject(const QString& name)
{
    for (const auto& object : Objects()) {
        if (object->Name() == name)
            return object.get();
    }
    return nullptr;
}

// Appends an empty row that the list owns. Outside an update the view learns of the one insertion;
// inside one the row is only noted and all changes arrive as a single reset at the end.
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

void TFOListViewItems::Refill(int count)
{
    Refill(count, nullptr);
}

// Brings the list to the given count while reusing the rows it has: going from 100 to 30 destroys
// 70 rows, going back creates 70. Without a filler the rows are emptied now and the caller fills
// them; with one each row waits until somebody indexes it, so a long list costs little until it is
// scrolled.
void TFOListViewItems::Refill(int count, TRowFiller rowFiller)
{
    filler = std::move(rowFiller);
    // From empty to empty there is nothing to show, so the view gets no reset; the filler has been
    // exchanged all the same.
    if (rows.empty() && count == 0)
        return;
    if (!rows.empty()) {
        owner.RowsRemoved();
        // All purposes are cleared below, so the rows are alike again until a new header or footer
        // line shows up.
        owner.setUniformItemSizes(true);
    }
    const bool tell = !owner.IsUpdating();
    if (tell)
        owner.rowModel->BeginReset();
    if (Count() > count)
        rows.resize(count);
    rows.reserve(count);
    while (Count() < count)
        rows.push_back(std::make_unique<TFOListViewItem>(owner, Count()));
    for (const auto& row : rows) {
        // A row to fill later is emptied then: until it is reached nobody sees what it holds.
        row->pending = bool(filler);
        // The place is kept apart from the index because Delete renumbers rows. If row 3 is
        // deleted before row 7 was filled, that row has index 6 but the filler is still asked for
        // place 7, where its content is.
        row->placeToFill = row->index;
        if (!filler)
            row->Empty();
        else  // laid out before it is filled, as the item every filler makes
            row->purpose = TFOListItemPurpose::None;
    }
    if (tell) {
        owner.rowModel->EndReset();
        ++owner.resetCount;
    } else {
        owner.RowsChanged();
    }
}

// Fills a waiting row before handing it out, so callers see finished rows. An index out of range
// throws, by the vector's at.
TFOListViewItem* TFOListViewItems::operator[](int index) const
{
    TFOListViewItem* row = rows.at(index).get();
    if (row->pending)
        Fill(*row);
    return row;
}

void TFOListViewItems::Fill(TFOListViewItem& row) const
{
    // Cleared before the filler runs: a filler that indexes its own row would otherwise start
    // itself again without end.
    row.pending = false;
    row.Empty();
    // While this is above 0, RowChanged stays silent. Rows are filled in the middle of painting or
    // of a model query, where each SetData would otherwise announce a change. It is a counter
    // because a filler may reach another waiting row, and the guard lowers it even if the filler
    // throws.
    ++rowsFilling;
    const auto filled = qScopeGuard([this] { --rowsFilling; });
    filler(row, row.placeToFill);
}

// An index out of range is ignored. The offered Delete button is forgotten first, since its row
// number may no longer fit afterwards.
void TFOListViewItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    owner.RowsRemoved();
    const bool tell = !owner.IsUpdating();
    if (tell)
        owner.rowModel->BeginRemove(index);
    rows.erase(rows.begin() + index);
    // The later rows move up by one and need their new index before the view is told, as they
    // report their changes by it.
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

// A static inside the function exists from the first call on, so other source files can register
// appearances during static initialisation, whatever order that takes.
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
    // A class is registered once: registering it again replaces its entry and puts it at the end
    // of the list.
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

// Either name finds an entry, and the earliest registered match wins. An unknown name gives null,
// which ReplaceAppearance takes as a refusal.
std::unique_ptr<TFOItemAppearance> Create(const QString& name)
{
    for (const auto& entry : Registered()) {
        if (entry.registeredName == name || entry.className == name)
            return entry.factory();
    }
    return nullptr;
}
}

// ---- Header and footer rows ----

TFOListHeaderObjects::TFOListHeaderObjects() : TFOItemAppearance(QStringLiteral("TFOListHeaderObjects"), QStringLiteral("TFOListHeaderObjects"))
{
    Text->Font.setPixelSize(14);
    Text->Font.setBold(true);
    Text->TextColor = 0xFF404040;
    Text->VertAlign = TTextAlign::Center;
    Text->TextVertAlign = TTextAlign::Center;
    Text->Trimming = TTextTrimming::Character;
    // Marked again so that RestoreDefaults comes back to these header settings and not to those
    // from before them.
    Text->MarkDefaults();
    AddToRow(Text);
}

void TFOListHeaderObjects::UpdateObjectLayout(qreal W, qreal)
{
    Text->SetPlace(0, 0);
    // At least 1, because the content width drops to 0 or below when the view is narrower than its
    // item spaces.
    Text->LayoutWidth = std::max<qreal>(W, 1);
}

void TFOListHeaderObjects::PaintRow(QPainter& painter, const QRectF& row, const QRectF& content, TFOListViewItem& item,
                                    const TFODrawState& state) const
{
    // The band covers the whole row, item spaces included, and comes first so that the title lies
    // on it.
    painter.fillRect(row, ToColor(kBandColor));
    TFOItemAppearance::PaintRow(painter, row, content, item, state);
}

namespace {
// The flag exists for its initialiser, which registers the header appearance when the program
// starts.
const bool headerRegisteredAtStart = [] {
    TFOAppearanceRegistry::Register(QStringLiteral("ListHeader"), QStringLiteral("TFOListHeaderObjects"),
                                    TFOAppearanceOption::Item, QStringLiteral("FOListView"),
                                    [] { return std::make_unique<TFOListHeaderObjects>(); });
    return true;
}();
}

// ---- View ----

TFOListView::TFOListView(QWidget* parent) : QListView(parent)
{
    // Neither setModel nor setItemDelegate takes ownership; model and delegate are freed as
    // children of the view.
    rowModel = new TFOListModel(items, this);
    setModel(rowModel);
    setItemDelegate(new TFOAppearanceDelegate(*this));
    // With uniform sizes Qt asks for one row's height and uses it for all, which keeps long lists
    // quick to lay out.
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

    // Header and footer lines have an appearance from the start. The item appearances stay null
    // until they are set, and item rows are not drawn before that.
    headerAppearance = std::make_unique<TFOListHeaderObjects>();
    footerAppearance = std::make_unique<TFOListHeaderObjects>();
    headerAppearance->Owner = this;
    footerAppearance->Owner = this;
    editSlide = new QVariantAnimation(this);
    editSlide->setDuration(kEditModeSlideMs);
    editSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(editSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { SetEditProgress(value.toReal()); });
}

TFOListView::~TFOListView()
{
    QScroller::ungrabGesture(viewport());
    // The animation is a child object and lives longer than the members its signal handler uses,
    // so it must not run on.
    editSlide->stop();
    // Rows refer to the appearances through their objects: they go first.
    items.rows.clear();
}

bool TFOListView::ReplaceAppearance(std::unique_ptr<TFOItemAppearance>& slot, const QString& name)
{
    // The new appearance is made before anything is touched: with an unknown name the old one
    // stays in use.
    auto appearance = TFOAppearanceRegistry::Create(name);
    if (!appearance)
        return false;
    appearance->Owner = this;
    // Rows outlive an appearance (a refill keeps them): objects made from the old one must go with
    // it, and a new appearance may be given the old one's address, so the rows cannot tell by it.
    for (const auto& row : items.rows)
        row->DropObjects();
    slot = std::move(appearance);
    AppearanceChanged();
    return true;
}

void TFOListView::SetItemAppearance(const QString& name)
{
    if (ReplaceAppearance(itemAppearance, name))
        itemAppearanceName = name;
}

void TFOListView::SetItemEditAppearance(const QString& name)
{
    ReplaceAppearance(itemEditAppearance, name);
}

void TFOListView::SetHeaderAppearance(const QString& name)
{
    ReplaceAppearance(headerAppearance, name);
}

void TFOListView::SetFooterAppearance(const QString& name)
{
    ReplaceAppearance(footerAppearance, name);
}

// The slot is the height member to change. An unchanged height returns early and saves laying out
// the rows.
void TFOListView::SetRowHeight(int& slot, int height)
{
    if (height == slot)
        return;
    slot = height;
    RelayoutRows();
}

TFOItemAppearance* TFOListView::CurrentAppearance() const
{
    // Leaving edit mode keeps the edit rows until they have slid back.
    const bool edit = editMode || editProgress > 0;
    // Without an edit appearance the item appearance also serves in edit mode.
    return edit && itemEditAppearance ? itemEditAppearance.get() : itemAppearance.get();
}

TFOItemAppearance* TFOListView::AppearanceOf(const TFOListViewItem& item) const
{
    switch (item.Purpose()) {
    case TFOListItemPurpose::Header:
        return headerAppearance.get();
    case TFOListItemPurpose::Footer:
        return footerAppearance.get();
    case TFOListItemPurpose::None:
        break;
    }
    return CurrentAppearance();
}

// Takes any number, also the -1 that indexAt gives for a point below the last row, and is false
// for header and footer lines.
bool TFOListView::IsItemRow(int row) const
{
    return row >= 0 && row < items.Count() && items.PurposeOf(row) == TFOListItemPurpose::None;
}

bool TFOListView::ShowsCheckGlyphs() const
{
    const TFOItemAppearance* appearance = CurrentAppearance();
    // The null test has to come before the comparison: with no appearance set at all, both
    // pointers are null and would count as equal.
    return editMode && appearance && appearance == itemEditAppearance.get() && appearance->GlyphButton->Visible &&
           appearance->GlyphButton->ButtonType == TFOGlyphButtonType::Checkbox;
}

qreal TFOListView::EditOffset() const
{
    const TFOItemAppearance* edit = itemEditAppearance ? itemEditAppearance.get() : itemAppearance.get();
    return edit && edit->GlyphButton->Visible ? edit->GlyphButton->EffectiveWidth() : 0;
}

TFODrawState TFOListView::RowState(int row, const QRectF& rowRect) const
{
    TFODrawState state;
    state.ListWidth = rowRect.width();
    if (!IsItemRow(row))
        return state;
    if (CurrentAppearance() == itemEditAppearance.get() && itemEditAppearance) {
        state.EditOffset = EditOffset();
        state.EditShift = state.EditOffset * editProgress;
    }
    if (row == deleteButtonRow)
        state.DeleteCutOff = rowRect.right() - kDeleteButtonWidth;
    return state;
}

void TFOListView::SetEditMode(bool on)
{
    if (on == editMode)
        return;
    HideDeleteButton();
    editMode = on;
    editSlide->stop();
    const qreal target = on ? 1 : 0;
    if (isVisible()) {
        // Starts from the present progress, so switching back in mid-slide turns round where the
        // rows are: leaving at 0.6 runs from 0.6 to 0 without a jump.
        editSlide->setStartValue(editProgress);
        editSlide->setEndValue(target);
        editSlide->start();
    } else {
        editProgress = target;
    }
    AppearanceChanged();
    RelayoutRows();
}

void TFOListView::SetEditProgress(qreal progress)
{
    // Compared before and after the change, since the progress decides which appearance is current
    // once edit mode is off.
    const bool wasEditRows = CurrentAppearance() == itemEditAppearance.get();
    editProgress = std::clamp<qreal>(progress, 0, 1);
    // Back at 0 the rows take the item appearance again.
    if (wasEditRows != (CurrentAppearance() == itemEditAppearance.get()))
        AppearanceChanged();
    viewport()->update();
}

void TFOListView::hideEvent(QHideEvent* event)
{
    // A hidden list has nothing to animate: it ends where the slide was going.
    if (editSlide->state() == QAbstractAnimation::Running) {
        editSlide->stop();
        SetEditProgress(editMode ? 1 : 0);
    }
    QListView::hideEvent(event);
}

void TFOListView::SetCanSwipeDelete(bool on)
{
    canSwipeDelete = on;
    // In edit mode the button can also come from the delete glyph, so switching the swipe off
    // leaves it there.
    if (!on && !editMode)
        HideDeleteButton();
}

void TFOListView::ShowDeleteButton(int row)
{
    if (!IsItemRow(row) || row == deleteButtonRow)
        return;
    // One row at a time offers the button; the former one is repainted without it first.
    HideDeleteButton();
    deleteButtonRow = row;
    RowChanged(row);
}

void TFOListView::HideDeleteButton()
{
    const int row = deleteButtonRow;
    // Reset before the row is reported, so that its repaint no longer finds the button.
    deleteButtonRow = -1;
    if (row >= 0 && row < items.Count())
        RowChanged(row);
}

QRectF TFOListView::DeleteButtonRect(int row) const
{
    if (row != deleteButtonRow || !IsItemRow(row))
        return QRectF();
    const QRectF r(visualRect(rowModel->index(row)));
    return QRectF(r.right() - kDeleteButtonWidth, r.top(), kDeleteButtonWidth, r.height());
}

// Empty unless the edit rows show and the glyph is visible. The rectangle moves with the slide, so
// a press in mid-transition is tested against the glyph's place at that moment.
QRectF TFOListView::GlyphButtonRect(int row)
{
    if (!IsItemRow(row) || editProgress <= 0)
        return QRectF();
    const TFOItemAppearance* appearance = CurrentAppearance();
    if (!appearance || appearance != itemEditAppearance.get() || !appearance->GlyphButton->Visible)
        return QRectF();
    EnsureObjectLayout();
    const QRectF rowRect(visualRect(rowModel->index(row)));
    return appearance->GlyphButton->LocalRect(rowRect, rowRect.marginsRemoved(itemSpaces), RowState(row, rowRect));
}

// A false answer from OnDeletingItem keeps the row, though its button is gone by then.
// OnDeleteItem comes after the deletion: its number is where the row was, and may now belong to
// the next row.
void TFOListView::DeleteThroughButton(int row)
{
    HideDeleteButton();
    if (OnDeletingItem && !OnDeletingItem(this, row))
        return;
    items.Delete(row);
    if (OnDeleteItem)
        OnDeleteItem(this, row);
}

void TFOListView::RowsRemoved()
{
    // No repaint is asked for here, as the callers go on to change the rows and report that
    // themselves.
    deleteButtonRow = -1;
}

void TFOListView::PurposeChanged(TFOListItemPurpose purpose)
{
    // Header lines have their own height: rows are no longer all alike.
    if (purpose != TFOListItemPurpose::None && uniformItemSizes()) {
        // This goes one way: further header lines change nothing, and removing the last one does
        // not bring uniform heights back. A refill does.
        setUniformItemSizes(false);
        RelayoutRows();
    }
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

// Only the outermost call acts: after two BeginUpdate calls the first EndUpdate takes the count
// from 2 to 1 and returns. A surplus call is ignored.
void TFOListView::EndUpdate()
{
    if (updateCount == 0 || --updateCount > 0)
        return;
    if (rowsChangedInUpdate) {
        rowsChangedInUpdate = false;
        // The rows have changed already, so nothing happens between the two calls; the reset makes
        // the view read everything afresh and also drops its selection.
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
    if (!IsUpdating() && items.rowsFilling == 0)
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
    // Just marks the layout as outdated. The work is done at the next paint or rectangle query, so
    // several changes in a row cost one layout.
    layoutValid = false;
    if (!IsUpdating())
        viewport()->update();
}

qreal TFOListView::ContentWidth() const
{
    return viewport()->width() - itemSpaces.left() - itemSpaces.right();
}

// Lays out all appearances together for the same width, so switching between item and edit rows
// needs no layout for a new width. Call it before reading an object's rectangle.
void TFOListView::EnsureObjectLayout()
{
    const qreal w = ContentWidth();
    if (layoutValid && w == layoutWidth)
        return;
    const qreal hs = itemSpaces.bottom() - itemSpaces.top();
    for (TFOItemAppearance* appearance : {itemAppearance.get(), itemEditAppearance.get(), headerAppearance.get(), footerAppearance.get()}) {
        if (appearance)
            appearance->Layout(w, hs);
    }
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
    // Has to come before the base class paints: the delegate draws from the stored layout and does
    // not refresh it.
    EnsureObjectLayout();
    QListView::paintEvent(event);
}

// Qt can keep a current row that is not selected; that counts as no selection here and gives -1.
int TFOListView::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return selectionModel()->isSelected(current) ? current.row() : -1;
}

void TFOListView::SetItemIndex(int index)
{
    if (index < 0 || index >= items.Count()) {
        selectionModel()->clearSelection();
        // Clearing the selection leaves the current row in place, so it is reset separately;
        // NoUpdate keeps this step from selecting anything.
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

// The object's rectangle in viewport coordinates, or an empty one for a header line, an unknown
// name or a hidden object. It depends on scrolling and sliding, so use it at once and do not store
// it.
QRectF TFOListView::ObjectRect(int row, const QString& name)
{
    TFOItemAppearance* appearance = CurrentAppearance();
    if (!appearance || !IsItemRow(row))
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
    return object->LocalRect(rowRect, rowRect.marginsRemoved(itemSpaces), RowState(row, rowRect));
}

// Sets row to the row under the point even when no button is hit, or to -1 when there is none.
TFOListItemActionButton* TFOListView::ButtonAt(const QPoint& point, int& row)
{
    constexpr qreal kTouchMargin = 2;
    row = indexAt(point).row();
    TFOItemAppearance* appearance = CurrentAppearance();
    if (!IsItemRow(row) || !appearance)
        return nullptr;
    const auto& objects = appearance->RowObjects();
    // The object drawn last is on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const TFOObjectAppearance* object = *it;
        if (object->Kind != TFOObjectKind::ActionButton || !object->Visible)
            continue;
        // The margin makes the target slightly larger than the drawing: a button from x 100 to 130
        // takes touches from 98 to 132.
        const QRectF r = ObjectRect(row, object->Name).adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin);
        if (r.contains(point))
            return static_cast<TFOListItemActionButton*>(items[row]->FindObject(object->Name));
    }
    return nullptr;
}

// Decides by the press alone who gets the gesture, in the order Delete button, edit glyph, action
// button, list. Only what is left for the list reaches the base class, so pressing a button does
// not select its row. The release handler acts on the target noted here.
void TFOListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    pressPoint = point;
    pressedRow = -1;
    pressedObject.clear();
    pressTarget = TPressTarget::List;
    if (event->button() != Qt::LeftButton) {
        // Other buttons go to the base class with no pressed row noted, so their release is
        // neither a click nor a swipe.
        QListView::mousePressEvent(event);
        return;
    }
    if (deleteButtonRow >= 0) {
        // While a row offers its Delete button, a press elsewhere only takes the button away.
        if (DeleteButtonRect(deleteButtonRow).contains(point)) {
            pressTarget = TPressTarget::DeleteButton;
            pressedRow = deleteButtonRow;
        } else {
            pressTarget = TPressTarget::Swallowed;
            HideDeleteButton();
        }
        return;
    }
    const int row = indexAt(point).row();
    if (GlyphButtonRect(row).contains(point)) {
        pressTarget = TPressTarget::Glyph;
        pressedRow = row;
        return;
    }
    int buttonRow = -1;
    if (TFOListItemActionButton* button = ButtonAt(point, buttonRow)) {
        pressTarget = TPressTarget::Button;
        pressedRow = buttonRow;
        pressedObject = button->Name();
        return;
    }
    pressedRow = row;
    QListView::mousePressEvent(event);
}

void TFOListView::focusOutEvent(QFocusEvent*)
{
    // What the base classes do on losing focus, less drawing the view again.
    if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled))
        QGuiApplication::inputMethod()->hide();
}

void TFOListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const TPressTarget target = pressTarget;
    const int row = pressedRow;
    const QString object = pressedObject;
    // The press is cleared before any handler runs, because a handler may change the rows or bring
    // further mouse events.
    pressTarget = TPressTarget::List;
    pressedRow = -1;
    pressedObject.clear();
    switch (target) {
    case TPressTarget::Swallowed:
        return;
    case TPressTarget::DeleteButton:
        // Sliding off the button before letting go cancels the deletion; the button stays on
        // offer.
        if (DeleteButtonRect(row).contains(point))
            DeleteThroughButton(row);
        return;
    case TPressTarget::Glyph:
        if (indexAt(point).row() == row && GlyphButtonRect(row).contains(point)) {
            // The appearance cannot be null here: GlyphButtonRect has just given a rectangle,
            // which it does only for the current edit appearance.
            if (CurrentAppearance()->GlyphButton->ButtonType == TFOGlyphButtonType::Delete) {
                ShowDeleteButton(row);
            } else {
                TFOListViewItem* item = items[row];
                // The tick is changed and reported before the handler runs, so the handler already
                // finds the new state.
                item->Checked = !item->Checked;
                RowChanged(row);
                if (OnItemCheckChange)
                    OnItemCheckChange(this, item);
            }
        }
        return;
    case TPressTarget::Button: {
        int releasedRow = -1;
        TFOListItemActionButton* button = ButtonAt(point, releasedRow);
        // A press released over the same button is a tap.
        if (button && releasedRow == row && button->Name() == object)
            button->Click();
        return;
    }
    case TPressTarget::List:
        break;
    }
    QListView::mouseReleaseEvent(event);
    // A click ends on the row it began on, within the swipe distance counted as horizontal plus
    // vertical travel. A swipe has at least that distance to the left alone, so one gesture cannot
    // be both.
    if (OnItemClick && IsItemRow(row) && indexAt(point).row() == row && (point - pressPoint).manhattanLength() < kSwipeDistance)
        OnItemClick(this, items[row]);
    // A mostly horizontal leftward swipe that starts on a row offers that row's Delete button.
    const QPoint moved = point - pressPoint;
    // Leftward travel must be more than twice the vertical travel. Once the distance is reached,
    // 60 left and 20 down passes (40 < 60), while 60 left and 30 down does not (60 < 60 fails).
    // The row is the one pressed, wherever the finger is lifted.
    if (canSwipeDelete && !editMode && IsItemRow(row) && moved.x() <= -kSwipeDistance && 2 * std::abs(moved.y()) < -moved.x())
        ShowDeleteButton(row);
}
