// The list view every screen shows its lists in: rows of a model drawn by the item appearance the
// list chose, each row made of named objects (texts, buttons, background, pills) whose settings
// are shared by all rows of the list and whose data each row keeps under the object's name.
// Rows are drawn and hit-tested by one delegate per appearance; a tap on a row button raises
// OnButtonClick with the row's object. Lists are rebuilt whole inside BeginUpdate/EndUpdate, which
// tells the view once; scrolling is kinetic, by finger or mouse drag.
#pragma once

#include "components/ControlTypes.h"
#include "components/FOListItemObjects.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QVariantAnimation>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

class TFOListView;
class TFOListViewItem;
class TFOItemAppearance;
class TFOListModel;

// What a row is: an item, or a header or footer line drawn with the list's header or footer
// appearance (not selectable, no buttons).
enum class TFOListItemPurpose { None, Header, Footer };

// A value stored on a row under an object's name; the row owns it.
using TFOListItemValue = std::variant<std::monostate, QString, std::unique_ptr<TFOActionButtonInstanceData>,
                                      std::unique_ptr<TFOBackgroundInstanceData>, std::unique_ptr<TFOTagList>>;

class TFOListViewItem {
public:
    TFOListViewItem(TFOListView& owner, int index) : owner(&owner), index(index) {}

    QString Text;
    QPixmap Bitmap;
    // Ticked by the check-box glyph in edit mode.
    bool Checked = false;
    // The screen's own number for the row (where its data sits), kept with the row.
    int Tag = 0;

    TFOListItemPurpose Purpose() const { return purpose; }
    void SetPurpose(TFOListItemPurpose value);

    TFOListView& ListView() const { return *owner; }
    int Index() const { return index; }

    // Stores a value under the object's name, replacing (and freeing) what was there; an empty
    // value frees it.
    void SetData(const QString& name, TFOListItemValue value);
    void SetData(const QString& name, const QString& text) { SetData(name, TFOListItemValue(text)); }
    void SetData(const QString& name, std::unique_ptr<TFOActionButtonInstanceData> data) { SetData(name, TFOListItemValue(std::move(data))); }
    void SetData(const QString& name, std::unique_ptr<TFOBackgroundInstanceData> data) { SetData(name, TFOListItemValue(std::move(data))); }
    void SetData(const QString& name, std::unique_ptr<TFOTagList> data) { SetData(name, TFOListItemValue(std::move(data))); }
    const TFOListItemValue* Data(const QString& name) const;
    // The row's value of type T under the name, to be written whole where it is: the one stored, else
    // the one the row held under that name before its list was refilled, else a new one. It may still
    // hold what an earlier row showed, so the caller sets all of it; a value of another type there is
    // replaced.
    template <class T>
    T& DataToFill(const QString& name);
    QString DataText(const QString& name) const;
    // What the row's object of that kind draws: null when the row keeps nothing of that type.
    TFOActionButtonInstanceData* ButtonData(const QString& name) const;
    TFOBackgroundInstanceData* BackgroundData(const QString& name) const;
    TFOTagList* TagData(const QString& name) const;

    // The row's objects for the list's current appearance, made when first asked for.
    const std::vector<std::unique_ptr<TFOListItemObject>>& Objects();
    TFOListItemObject* FindObject(const QString& name);

private:
    friend class TFOListModel;
    friend class TFOListViewItems;
    friend class TFOListView;
    using TValues = std::vector<std::pair<QString, TFOListItemValue>>;
    // Makes the row as a new one, its values kept aside for DataToFill.
    void Empty();
    // Lets the objects go; the next Objects() makes them from the appearance of then.
    void DropObjects();
    // The stored value under the name, taken from the values kept aside or empty when neither has it.
    TFOListItemValue& SlotToFill(const QString& name);
    TFOListView* owner;
    int index;
    // A row holds a handful of named values: a short list searched in order is cheaper to fill and
    // to free than a tree, and a list shows hundreds of rows.
    TValues data;
    // What the row stored before its list was refilled, unseen: a value stored again under one of
    // these names takes its place, the rest is let go at the next refill.
    TValues spare;
    std::vector<std::unique_ptr<TFOListItemObject>> objects;
    const TFOItemAppearance* objectsAppearance = nullptr;
    TFOListItemPurpose purpose = TFOListItemPurpose::None;
    // Refilled with a filler and not filled since: emptied and filled when first reached, for its
    // place in the list as it was refilled (rows deleted meanwhile move it, not what it shows).
    bool pending = false;
    int placeToFill = 0;
};

// The rows of a list view. Changes outside an update of the view tell the view at once.
class TFOListViewItems {
public:
    // Fills an emptied row of a list refilled with it, given the row's place in the list as refilled.
    using TRowFiller = std::function<void(TFOListViewItem& row, int place)>;

    explicit TFOListViewItems(TFOListView& owner) : owner(owner) {}
    TFOListViewItem* Add();
    // A whole new list of `count` empty rows to fill, told to the view as one new list. The rows
    // there already are kept, each emptied as a new row is (no text, picture, tick, tag, purpose or
    // value shown), and what they stored waits for DataToFill: refilling a long list neither frees
    // nor makes its rows again.
    void Refill(int count);
    // The same, each row emptied and filled by `filler` only when it is first reached (read through
    // this list, drawn, hit, selected, ticked), so a long list costs the rows seen, not all of them.
    // A refill before then drops the filling of the rows not reached. The filler makes item rows (no
    // header or footer line) and must not throw: it may run while the list paints.
    void Refill(int count, TRowFiller filler);
    void Clear() { Refill(0); }
    void Delete(int index);
    int Count() const { return int(rows.size()); }
    // The row, filled first when it waits for its filler.
    TFOListViewItem* operator[](int index) const;
    // Whether the row is an item, header or footer line, read without filling it: all rows a filler
    // fills are items, so the view lays a list out without filling any row.
    TFOListItemPurpose PurposeOf(int index) const { return rows.at(index)->Purpose(); }

private:
    friend class TFOListModel;
    friend class TFOListView;
    void Fill(TFOListViewItem& row) const;
    TFOListView& owner;
    std::vector<std::unique_ptr<TFOListViewItem>> rows;
    TRowFiller filler;
    // Rows being filled tell the view nothing: it was told of the whole list at the refill.
    mutable int rowsFilling = 0;
};

enum class TFOAppearanceOption { Item, ItemEdit };

// The appearance registry: item appearance classes by registered name and by class name.
namespace TFOAppearanceRegistry {
using TFactory = std::function<std::unique_ptr<TFOItemAppearance>()>;
void Register(const QString& registeredName, const QString& className, TFOAppearanceOption option,
              const QString& unitName, TFactory factory);
void Unregister(const QString& className);
bool IsRegistered(const QString& name);
// A new appearance of the class registered under this name or class name; null when none is.
std::unique_ptr<TFOItemAppearance> Create(const QString& name);
}

// The look of header and footer rows: the row's Text in bold on a grey band.
class TFOListHeaderObjects : public TFOItemAppearance {
public:
    TFOListHeaderObjects();
    static constexpr TAlphaColor kBandColor = 0xFFE4E4E4;
    void PaintRow(QPainter& painter, const QRectF& row, const QRectF& content, TFOListViewItem& item,
                  const TFODrawState& state) const override;

protected:
    void UpdateObjectLayout(qreal W, qreal Hs) override;
};

class TFOListView : public QListView {
    Q_OBJECT
public:
    explicit TFOListView(QWidget* parent = nullptr);
    ~TFOListView() override;

    TFOListViewItems& Items() { return items; }

    // The appearance of the rows (by registered or class name), and the one in edit mode.
    void SetItemAppearance(const QString& name);
    void SetItemEditAppearance(const QString& name);
    QString ItemAppearanceName() const { return itemAppearanceName; }
    TFOItemAppearance* ItemAppearance() const { return itemAppearance.get(); }
    TFOItemAppearance* ItemEditAppearance() const { return itemEditAppearance.get(); }
    // The appearance the rows are drawn with now.
    TFOItemAppearance* CurrentAppearance() const;
    // Header and footer rows take these appearances (by registered or class name); both start as
    // "TFOListHeaderObjects".
    void SetHeaderAppearance(const QString& name);
    void SetFooterAppearance(const QString& name);
    TFOItemAppearance* HeaderAppearance() const { return headerAppearance.get(); }
    TFOItemAppearance* FooterAppearance() const { return footerAppearance.get(); }
    int HeaderHeight() const { return headerHeight; }
    void SetHeaderHeight(int height) { SetRowHeight(headerHeight, height); }

    int ItemHeight() const { return itemHeight; }
    void SetItemHeight(int height) { SetRowHeight(itemHeight, height); }
    int ItemEditHeight() const { return itemEditHeight; }
    void SetItemEditHeight(int height) { SetRowHeight(itemEditHeight, height); }
    bool EditMode() const { return editMode; }
    // Edit mode draws the rows with the edit appearance; its objects slide right (over
    // kEditModeSlideMs, at once while the list is hidden) to open room for the glyph button.
    void SetEditMode(bool on);
    static constexpr int kEditModeSlideMs = 200;
    // 0 out of edit mode .. 1 fully in it.
    qreal EditModeProgress() const { return editProgress; }
    // In edit mode with the check-box glyph: rows tell their tick as their check state.
    bool ShowsCheckGlyphs() const;
    // The room the edit appearance's glyph button takes at the left of a row; 0 when it is hidden.
    qreal EditOffset() const;

    // A leftward swipe over a row offers its Delete button (outside edit mode).
    bool CanSwipeDelete() const { return canSwipeDelete; }
    void SetCanSwipeDelete(bool on);
    // The row that shows its Delete button (offered by a swipe or by the delete glyph), or -1. Any
    // other tap on the list takes the button away.
    int DeleteButtonRow() const { return deleteButtonRow; }
    void ShowDeleteButton(int row);
    void HideDeleteButton();
    static constexpr int kDeleteButtonWidth = 90;
    static constexpr int kSwipeDistance = 40;
    // Asked before the Delete button removes a row: false keeps it. Then OnDeleteItem tells.
    std::function<bool(TFOListView*, int)> OnDeletingItem;
    std::function<void(TFOListView*, int)> OnDeleteItem;
    // The check-box glyph ticked or unticked a row.
    std::function<void(TFOListView*, TFOListViewItem*)> OnItemCheckChange;
    // Room left free around each row's objects.
    TBounds ItemSpaces() const { return itemSpaces; }
    void SetItemSpaces(const TBounds& spaces);

    // Changes made between these are shown once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateCount > 0; }
    // How often the view was told of a whole new list (once per outermost update that changed it).
    int ResetCount() const { return resetCount; }

    int ItemIndex() const;
    void SetItemIndex(int index);
    TFOListViewItem* Selected() const;

    // A tap on a row button: the view, the row and the button object.
    std::function<void(TFOListView*, TFOListViewItem*, TFOListItemActionButton*)> OnButtonClick;
    // A tap on a row outside its buttons (the row is selected by then).
    std::function<void(TFOListView*, TFOListViewItem*)> OnItemClick;
    // Raised by a button object appearance's click: relays to OnButtonClick.
    void RaiseButtonClick(TFOListItemActionButton* button);

    // Laid-out rectangle of a row's object in viewport coordinates; empty when hidden or absent.
    QRectF ObjectRect(int row, const QString& name);
    // Where a row draws its glyph button (edit mode) and its Delete button; empty when it does not.
    QRectF GlyphButtonRect(int row);
    QRectF DeleteButtonRect(int row) const;
    // The appearance a row is drawn with: its header or footer appearance, else the current one.
    TFOItemAppearance* AppearanceOf(const TFOListViewItem& item) const;
    // How a row is drawn now (edit slide, Delete button), its rectangle given.
    TFODrawState RowState(int row, const QRectF& rowRect) const;
    // The content width W the objects are laid out for.
    qreal ContentWidth() const;
    // Lays the current appearance's objects out for the width now, when anything changed.
    void EnsureObjectLayout();
    // Tells the view that settings of an appearance's objects changed.
    void AppearanceChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The rows draw no focus: losing it leaves the view as it was (not drawn again, which a dialog
    // opening over the list would pay for).
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TFOListViewItems;
    friend class TFOListViewItem;
    bool ReplaceAppearance(std::unique_ptr<TFOItemAppearance>& slot, const QString& name);
    void SetRowHeight(int& slot, int height);
    void RowsChanged();
    void RowChanged(int index);
    void RowsRemoved();
    void PurposeChanged(TFOListItemPurpose purpose);
    void SetEditProgress(qreal progress);
    void DeleteThroughButton(int row);
    bool IsItemRow(int row) const;
    void RelayoutRows();
    TFOListItemActionButton* ButtonAt(const QPoint& point, int& row);

    TFOListViewItems items{*this};
    TFOListModel* rowModel;
    std::unique_ptr<TFOItemAppearance> itemAppearance;
    std::unique_ptr<TFOItemAppearance> itemEditAppearance;
    std::unique_ptr<TFOItemAppearance> headerAppearance;
    std::unique_ptr<TFOItemAppearance> footerAppearance;
    QString itemAppearanceName;
    int headerHeight = 30;
    int itemHeight = 60;
    int itemEditHeight = 60;
    bool editMode = false;
    qreal editProgress = 0;
    QVariantAnimation* editSlide;
    bool canSwipeDelete = false;
    int deleteButtonRow = -1;
    TBounds itemSpaces{10, 0, 10, 0};
    int updateCount = 0;
    bool rowsChangedInUpdate = false;
    int resetCount = 0;
    bool layoutValid = false;
    qreal layoutWidth = -1;
    // What a press went to: a row button (pressedObject), the glyph or the Delete button of
    // pressedRow, nothing (a press that only took the Delete button away), or the list itself.
    enum class TPressTarget { List, Button, Glyph, DeleteButton, Swallowed };
    TPressTarget pressTarget = TPressTarget::List;
    int pressedRow = -1;
    QString pressedObject;
    QPoint pressPoint;
};

template <class T>
T& TFOListViewItem::DataToFill(const QString& name)
{
    TFOListItemValue& slot = SlotToFill(name);
    auto* held = std::get_if<std::unique_ptr<T>>(&slot);
    if (!held || !*held)
        held = &slot.emplace<std::unique_ptr<T>>(std::make_unique<T>());
    owner->RowChanged(index);
    return **held;
}
