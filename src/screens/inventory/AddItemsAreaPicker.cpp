// The Add-Items tab's area field: the picker under it and the area a name stands for.
#include "screens/inventory/AddItemsAreaPicker.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "proposal/SearchItem.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

namespace {

constexpr int kPickerRowHeight = 40;
constexpr int kPickerRows = 5;

// Reports the field's focus coming from the user (a tap, Tab, a shortcut) and every focus leaving:
// focus the program moves on by itself, as when a page of the screen turns, opens nothing.
class AreaFieldFocusWatcher : public QObject {
public:
    AreaFieldFocusWatcher(QObject* parent, std::function<void(bool)> changed) : QObject(parent), changed(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && IsUsersFocus(static_cast<QFocusEvent*>(event)->reason()))
            RunGuarded([&] { changed(true); });
        else if (event->type() == QEvent::FocusOut)
            RunGuarded([&] { changed(false); });
        return QObject::eventFilter(watched, event);
    }
    static bool IsUsersFocus(Qt::FocusReason reason)
    {
        return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
               || reason == Qt::ShortcutFocusReason;
    }

private:
    std::function<void(bool)> changed;
};

}

TAddItemsAreaPicker::TAddItemsAreaPicker(TAddItemsTab& tab) : tab(tab)
{
    deferredAreaSearchBoxHideTimer.setSingleShot(true);
    deferredAreaSearchBoxHideTimer.setInterval(TControllerListViewDisplay::kDeferredCloseMs);
    QObject::connect(&deferredAreaSearchBoxHideTimer, &QTimer::timeout, [this] {
        RunGuarded([this] {
            if (!this->tab.view.lbAreas->hasFocus())
                this->tab.view.lbAreas->hide();
        });
    });
}

void TAddItemsAreaPicker::Prepare()
{
    TListViewDisplay& view = tab.view;
    view.edtAddAdrea->installEventFilter(new AreaFieldFocusWatcher(view.edtAddAdrea, [this](bool in) {
        if (in)
            DoAreaEditEnter();
        else
            DoAreaEditExit();
    }));
    connectGuarded(view.lbAreas, &QListWidget::itemClicked, &view, [this] { DoAreaPicked(); });
}

std::shared_ptr<TIBF_Area> TAddItemsAreaPicker::FindAreaByName(const QString& name) const
{
    // Deleted areas are never matched: what is added under their name would vanish with them.
    const auto file = tab.File();
    if (!file)
        return nullptr;
    const QString wanted = LowerWithUserLocale(name);
    // Lower-casing never empties a name: an empty text is matched without lower-casing every area's.
    const auto sameName = [&](const QString& areaName) {
        return wanted.isEmpty() ? areaName.isEmpty() : LowerWithUserLocale(areaName) == wanted;
    };
    const auto matches = [&](const std::shared_ptr<TIBF_Area>& area) {
        return area && area->_File() == file && IsAreaNotDeleted(*area) && sameName(area->Name());
    };
    // Names may repeat: the area made current by its compare id (a drawing's link) stays the one meant.
    if (const auto& current = FOApplication().currentArea; matches(current))
        return current;
    for (const auto& area : file->Areas().ToVector())
        if (matches(area))
            return area;
    return nullptr;
}

void TAddItemsAreaPicker::FillAreaPicker(const QString& text)
{
    QListWidget& picker = *tab.view.lbAreas;
    picker.clear();
    const QString wanted = LowerWithUserLocale(text);
    QStringList names;
    if (const auto file = tab.File())
        for (const auto& area : file->Areas().ToVector())
            if (area && IsAreaNotDeleted(*area) && (wanted.isEmpty() || LowerWithUserLocale(area->Name()).contains(wanted)))
                names << area->Name();
    // In the order a sorting list keeps its texts, given to it at once: one insertion, not one
    // sorted insertion per area.
    std::sort(names.begin(), names.end());
    picker.addItems(names);
    const int rows = std::min(picker.count(), kPickerRows);
    picker.setFixedHeight(rows * kPickerRowHeight + 2 * picker.frameWidth());
    if (rows == 0)
        picker.hide();
}

void TAddItemsAreaPicker::DoAreaEditEnter()
{
    TListViewDisplay& view = tab.view;
    QListWidget& picker = *view.lbAreas;
    const QRect field = view.edtAddAdrea->geometry();
    picker.move(view.edtAddAdrea->parentWidget()->mapTo(view.taAddItems, field.bottomLeft()));
    picker.setFixedWidth(field.width());
    picker.show();
    picker.raise();
    FillAreaPicker(view.edtAddAdrea->text());
}

void TAddItemsAreaPicker::DoAreaEditExit() { deferredAreaSearchBoxHideTimer.start(); }

void TAddItemsAreaPicker::DoAreaPicked()
{
    TListViewDisplay& view = tab.view;
    QListWidgetItem* picked = view.lbAreas->currentItem();
    if (!picked)
        return;
    {
        const QSignalBlocker quiet(view.edtAddAdrea);
        view.edtAddAdrea->setText(picked->text());
    }
    tab.SetAddItemMode(TAddItemMode::aiModeAddExisting);
    tab.BuildAreaItemsList();
    view.lbAreas->hide();
}
