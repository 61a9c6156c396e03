// The look of every screen on the road, reached as the user reaches it on tablets upright and lying
// down and on a narrow phone: every control writes in the program's one text face (icon glyphs keep
// theirs), every button, tick, entry, step arrow, list row and row button, tab, popup and drop-down
// row is large enough for a finger (with the area that answers it) and every add or delete mark
// large enough to see, nothing runs off the side or the bottom of the window, and on a done file
// nothing that would change it looks tappable and says nothing.
#include "FieldDay.h"
#include "FileScreenSteps.h"
#include "RoadSteps.h"

#include "app/CaseEdits.h"
#include "components/EditorGeometry.h"
#include "components/FingerCheckBox.h"
#include "components/FingerTickDelegate.h"
#include "components/FOListItemObjects.h"
#include "components/IconFont.h"
#include "components/TypedDateTimeEdit.h"
#include "screens/FakeCamera.h"
#include "screens/casefile/SubControllerAssessmentDateTime.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/ControllerBuildingInfo.h"
#include "screens/clientbuilding/SubControllerEditUtility.h"
#include "screens/common/GridMarks.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotos.h"
#include "support/SpinArrows.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

namespace {

using V = TViewEnum;

const std::vector<QSize> kWindowSizes = {{768, 1024}, {1024, 768}, {800, 1280}, {1280, 800}, {480, 854}};
constexpr int kFingerPixels = 40;
constexpr int kPopupFingerPixels = 44;  // a popup lies over the screen and is met with less care
// An add or delete mark is drawn about this large: a smaller one is hard to see.
constexpr int kMarkInkPixels = 18;

QString Describe(const QWidget* control)
{
    return QStringLiteral("%1 (%2)").arg(control->objectName(), QLatin1String(control->metaObject()->className()));
}

bool IsIconGlyph(const QWidget* control)
{
    return QFontInfo(control->font()).family() == QFontInfo(IconFont::Font(12)).family();
}

// A line edit that is the typing part of a spin box or combo box is measured as that control.
bool IsPartOfAnEntry(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

// The generated editor's entries keep the line height of its editor lines; their lines answer a tap.
bool IsEditorLineEntry(const QWidget* control)
{
    return control->property("blackText").toBool();
}

bool TakesAFinger(const QWidget* control)
{
    if (qobject_cast<const QAbstractButton*>(control))
        return true;
    const bool entry = qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control)
                       || (qobject_cast<const QLineEdit*>(control) && !IsPartOfAnEntry(control));
    return entry && !IsEditorLineEntry(control);
}

QString SizeText(const QRect& area)
{
    return QStringLiteral("%1 x %2 px").arg(area.width()).arg(area.height());
}

// The part of a check box or radio button that answers a tap: all of a finger's check box, else as
// the button asks its style.
QRect TickTapArea(const QAbstractButton* button)
{
    if (dynamic_cast<const TFingerCheckBox*>(button))
        return button->rect();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    const bool radio = qobject_cast<const QRadioButton*>(button);
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button);
}

// What of a control a finger would miss apart from its own height: a check box's or radio button's
// tap area, a spin box's step arrows, the buttons inside a line edit (clear, calendar), row buttons.
QStringList SmallParts(const QWidget* control, int side)
{
    QStringList faults;
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
        const QRect tap = TickTapArea(static_cast<const QAbstractButton*>(control));
        if (tap.height() < side || tap.width() < side)
            faults << QStringLiteral("answers a tap on %1 only").arg(SizeText(tap));
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control); spin && spin->buttonSymbols() != QAbstractSpinBox::NoButtons) {
        for (const auto& [arrow, name] : {std::pair{QStyle::SC_SpinBoxUp, "up"}, std::pair{QStyle::SC_SpinBoxDown, "down"}}) {
            const QRect area = SpinArrowRect(*spin, arrow);
            if (area.width() < side || area.height() < side)
                faults << QStringLiteral("has a %1 arrow of %2").arg(QLatin1String(name), SizeText(area));
        }
    }
    if (qobject_cast<const QAbstractButton*>(control) && qobject_cast<const QLineEdit*>(control->parentWidget())
        && control->width() < side)
        faults << QStringLiteral("is %1 px wide").arg(control->width());
    if (auto* rows = qobject_cast<TFOListView*>(const_cast<QWidget*>(control))) {
        for (int row = 0; row < rows->Items().Count(); ++row) {
            TFOListViewItem& item = *rows->Items()[row];
            for (const QString& name : {QStringLiteral("Checkbox"), QStringLiteral("ButtonLeft"), QStringLiteral("ButtonMiddleLeft"),
                                        QStringLiteral("ButtonMiddleRight"), QStringLiteral("ButtonRight")}) {
                auto* button = dynamic_cast<TFOListItemActionButton*>(item.FindObject(name));
                if (!button || (button->InstanceData() && !button->InstanceData()->Visible))
                    continue;
                const QRect drawn = rows->ObjectRect(row, name).toAlignedRect();
                if (drawn.isEmpty() || !rows->viewport()->rect().intersects(drawn))
                    continue;
                // A row button answers a little beyond its own square (the list's touch margin).
                const QRect tap = drawn.adjusted(-2, -2, 2, 2);
                if (tap.width() < side || tap.height() < side)
                    faults << QStringLiteral("row %1's %2 answers on %3").arg(row).arg(name, SizeText(tap));
            }
        }
    }
    return faults;
}

// A date or time shown in part: the room its line edit leaves beside its buttons (the calendar's) is
// narrower than the value.
bool CutsItsValueShort(const TTypedDateTimeEdit* edit)
{
    const QLineEdit* line = edit->findChild<QLineEdit*>();
    if (!line || line->text().isEmpty())
        return false;
    int room = line->width() - 8;  // the line's frame and text margins
    for (const QAbstractButton* button : line->findChildren<QAbstractButton*>())
        if (button->isVisible())
            room -= button->width();
    return line->fontMetrics().horizontalAdvance(line->text()) > room;
}

// The bounding box of the pixels of a cell drawn in its mark's colour.
QRect MarkInk(const QAbstractItemView* list, const QModelIndex& index, const QRect& cell)
{
    const QColor ink = index.data(Qt::ForegroundRole).value<QBrush>().color();
    const QImage picture = list->viewport()->grab(cell).toImage();
    QRect found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) + std::abs(pixel.blue() - ink.blue()) < 60)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// What of a list or tab bar a finger would miss: rows or tabs lower than a finger (in a popup also
// narrower), ticks that only answer on the platform style's small box, marks too small to see.
QStringList SmallHitAreas(const QWidget* control, int side)
{
    QStringList faults;
    if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->isTabVisible(tab) && tabs->tabRect(tab).height() < side)
                faults << QStringLiteral("tab \"%1\" is %2 px high").arg(tabs->tabText(tab)).arg(tabs->tabRect(tab).height());
        return faults;
    }
    const auto* list = qobject_cast<const QAbstractItemView*>(control);
    if (!list || !list->model() || !list->isEnabled())
        return faults;
    const bool popup = list->window()->windowFlags().testFlag(Qt::Popup);
    const QAbstractItemModel& model = *list->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            const QRect cell = list->visualRect(index);
            if (cell.isEmpty() || !list->viewport()->rect().intersects(cell))
                continue;
            if ((column == 0 || popup) && cell.height() < side)
                faults << QStringLiteral("row %1 is %2 px high").arg(row).arg(cell.height());
            if (popup && cell.width() < side)
                faults << QStringLiteral("cell %1,%2 is %3 px wide").arg(row).arg(column).arg(cell.width());
            // An add or delete mark answers a tap anywhere in its cell: the cell is the finger's target.
            const QString text = index.data().toString();
            if (text == kAddMark || text == kDeleteMark) {
                if (cell.width() < side || cell.height() < side)
                    faults << QStringLiteral("the mark of row %1 is a %2 target").arg(row).arg(SizeText(cell));
                const QRect ink = MarkInk(list, index, cell);
                if (ink.width() < kMarkInkPixels || ink.height() < kMarkInkPixels)
                    faults << QStringLiteral("the mark of row %1 is drawn %2").arg(row).arg(SizeText(ink));
            }
            // A tick is drawn only where the cell holds a check state (an empty table cell takes one).
            const bool ticks = index.flags().testFlag(Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
            if (ticks && !dynamic_cast<TFingerTickDelegate*>(list->itemDelegateForIndex(index)))
                faults << QStringLiteral("row %1 has only the platform's small tick").arg(row);
        }
    }
    return faults;
}

// Content of a scrolled area may lie beyond the window: the user scrolls to it.
bool Scrolled(const QWidget* control)
{
    for (const QWidget* part = control->parentWidget(); part; part = part->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(part))
            return true;
    return false;
}

class LookDay : public FieldDay {
protected:
    // What is wrong with the look of the screen shown now at the window's present size, or of one
    // popup or dialog on it (`part` and what it holds).
    QStringList Faults(QWidget* part = nullptr) const
    {
        QStringList faults;
        const int windowRight = window->width();  // the window shows no further
        const int windowBottom = window->height();
        QList<QWidget*> controls = (part ? part : CurrentScreen())->findChildren<QWidget*>();
        if (part)
            controls.prepend(part);
        const int side = part && part->windowFlags().testFlag(Qt::Popup) ? kPopupFingerPixels : kFingerPixels;
        for (QWidget* control : controls) {
            if (!control->isVisible())
                continue;
            const QString family = QFontInfo(control->font()).family();
            if (!IsIconGlyph(control) && family != StyleBook::kTextFontFamily)
                faults << Describe(control) + QStringLiteral(" writes in ") + family;
            if (TakesAFinger(control) && control->isEnabled() && control->height() < side)
                faults << Describe(control) + QStringLiteral(" is %1 px high").arg(control->height());
            if (control->isEnabled())
                for (const QString& fault : SmallParts(control, side))
                    faults << Describe(control) + QLatin1Char(' ') + fault;
            if (const auto* edit = qobject_cast<const TTypedDateTimeEdit*>(control); edit && CutsItsValueShort(edit))
                faults << Describe(control) + QStringLiteral(" shows only part of \"%1\"").arg(edit->findChild<QLineEdit*>()->text());
            for (const QString& fault : SmallHitAreas(control, side))
                faults << Describe(control) + QLatin1Char(' ') + fault;
            if (const auto* page = qobject_cast<const QScrollArea*>(control); page && page->horizontalScrollBar()->isVisible())
                faults << Describe(control) + QStringLiteral(" has to be scrolled sideways");
            if (Scrolled(control) || control->window() != window.get())
                continue;
            const int right = control->mapTo(window.get(), QPoint(control->width(), 0)).x();
            if (right > windowRight || control->geometry().right() >= control->parentWidget()->width())
                faults << Describe(control) + QStringLiteral(" is cut off on the right");
            const int bottom = control->mapTo(window.get(), QPoint(0, control->height())).y();
            if (TakesAFinger(control) && bottom > windowBottom)
                faults << Describe(control) + QStringLiteral(" lies below the window's edge");
            const auto* label = qobject_cast<const QLabel*>(control);
            // A label that ends its text in "..." asks for no width of its own.
            if (label && !label->text().isEmpty() && label->minimumSizeHint().width() > label->width())
                faults << Describe(control) + QStringLiteral(" cuts \"%1\" short").arg(label->text());
            const int linesHeight = label && label->wordWrap() ? label->heightForWidth(label->width())
                                    : label                    ? label->minimumSizeHint().height()
                                                               : 0;
            if (label && !label->text().isEmpty() && label->height() < linesHeight)
                faults << Describe(control) + QStringLiteral(" squeezes \"%1\" into %2 px").arg(label->text()).arg(label->height());
        }
        return faults;
    }
    // What is wrong with the scrolled pages of the screen shown now (its open dialog's too) as it
    // opens: a page not shown from its top, or a scroll bar whose handle does not stand out.
    QStringList ScrollFaults() const
    {
        QCoreApplication::processEvents();
        QStringList faults;
        for (const QScrollArea* page : CurrentScreen()->findChildren<QScrollArea*>()) {
            QScrollBar* bar = page->verticalScrollBar();
            if (!page->isVisible())
                continue;
            if (bar->value() != bar->minimum())
                faults << Describe(page) + QStringLiteral(" opens scrolled down to %1 of %2").arg(bar->value()).arg(bar->maximum());
            if (bar->isVisible() && !HandleStandsOut(*bar))
                faults << Describe(page) + QStringLiteral("'s scroll handle is no darker than its track");
        }
        return faults;
    }
    // A handle lighter than its track reads as the track, and the track's rest as a thumb elsewhere.
    static bool HandleStandsOut(QScrollBar& bar)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = bar.invertedAppearance();
        const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        const QRect track = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
        const QImage picture = bar.grab().toImage();
        // The middle column: the handle's centre against the track just below the handle.
        const int x = handle.center().x();
        const int trackY = std::min(handle.bottom() + (track.bottom() - handle.bottom()) / 2, picture.height() - 1);
        if (trackY <= handle.bottom() + 1)
            return true;  // the handle fills the track: nothing to mistake it for
        return qGray(picture.pixel(x, handle.center().y())) + 40 < qGray(picture.pixel(x, trackY));
    }
    // What a tap on a control that would change the open done file does wrong: drawn enabled, the
    // tap shows nothing, or something other than the edit door's refusal. A control drawn disabled
    // is not tapped; it must look so.
    QString SilentOnDoneFile(const QString& what, QWidget* control, const std::function<void()>& tap)
    {
        if (!control || !control->isVisible())
            return what + QStringLiteral(" is not shown");
        if (!control->isEnabled())
            return LooksAsIfEnabled(*control) ? what + QStringLiteral(" is disabled but looks as if enabled") : QString();
        messages.messages.clear();
        tap();
        const QString refusal = TCaseEdits::Refusal(application->CurrentFile().get());
        if (!WaitFor([&] { return !messages.messages.isEmpty(); }, 2000))
            return what + QStringLiteral(" looks enabled and a tap says nothing");
        if (messages.messages != QStringList{refusal})
            return what + QStringLiteral(" answers \"%1\"").arg(messages.messages.join(u'|'));
        return QString();
    }
    // A disabled control drawn exactly as it is drawn enabled (what disabled it, the control or the
    // parts around it, enabled for the picture, then disabled again).
    static bool LooksAsIfEnabled(QWidget& control)
    {
        QList<QWidget*> disabled;
        for (QWidget* part = &control; part; part = part->parentWidget())
            if (part->testAttribute(Qt::WA_ForceDisabled))
                disabled << part;
        const QImage asShown = control.grab().toImage();
        for (QWidget* part : disabled)
            part->setEnabled(true);
        const QImage enabled = control.grab().toImage();
        for (QWidget* part : disabled)
            part->setEnabled(false);
        return asShown == enabled;
    }
    QString SilentButtonOnDoneFile(const QString& objectName)
    {
        auto* button = Find<QAbstractButton>(objectName);
        return SilentOnDoneFile(objectName, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }
    QString SilentRowButtonOnDoneFile(TFOListView* list, const QString& title, const QString& button)
    {
        const int row = int(road::Titles(list).indexOf(title));
        return SilentOnDoneFile(QStringLiteral("%1's %2").arg(title, button), list,
                                [&] { EXPECT_TRUE(filescreens::TapRowButton(list, row, button)); });
    }
    // The silent controls named by the checks at every window size, each named with its size.
    QStringList SilentAtEverySize(const std::function<QStringList()>& silentControls)
    {
        QStringList faults;
        for (const QSize& size : kWindowSizes) {
            window->resize(size);
            QCoreApplication::processEvents();
            for (const QString& fault : silentControls())
                if (!fault.isEmpty())
                    faults << QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height()) + fault;
        }
        return faults;
    }
    // The faults of the popup (or dialog) that `open` opens and answers, closed by `close`, at every
    // window size.
    QStringList PopupFaultsAtEverySize(const std::function<QWidget*()>& open, const std::function<void()>& close)
    {
        QStringList faults;
        for (const QSize& size : kWindowSizes) {
            window->resize(size);
            QCoreApplication::processEvents();
            const QString at = QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height());
            QWidget* popup = open();
            if (!popup) {
                faults << at + QStringLiteral("the popup does not open");
                continue;
            }
            QCoreApplication::processEvents();
            for (const QString& fault : Faults(popup))
                faults << at + fault;
            close();
        }
        return faults;
    }

    // The faults of the screen shown now at every window size, each named with its size.
    QStringList FaultsAtEverySize() const
    {
        QStringList faults;
        for (const QSize& size : kWindowSizes) {
            window->resize(size);
            QCoreApplication::processEvents();
            if (window->size() != size)
                faults << QStringLiteral("the window stays %1x%2").arg(window->width()).arg(window->height());
            for (const QString& fault : Faults())
                faults << QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height()) + fault;
        }
        return faults;
    }
};

// A screen and the taps that lead there from Home.
struct Road {
    const char* name;
    V view;
    std::vector<const char*> buttons;  // after "file": the first file opened from Home
};

TEST_F(LookDay, EveryScreenWritesInTheOneFaceAndTakesAFingerAtEverySize)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    const QStringList welcome = FaultsAtEverySize();
    EXPECT_TRUE(welcome.isEmpty()) << "Welcome\n" << welcome.join(u'\n').toStdString();
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    const std::vector<Road> roads = {
        {"Home", V::Home, {}},
        {"Synchronize", V::Synchronize, {"btnSync"}},
        {"Account", V::Account, {"btnAccount"}},
        {"File overview", V::CaseData, {"file"}},
        {"To-do editor", V::CaseData, {"file", "btnAddToDoItem"}},
        {"Client Info", V::ClientInfo, {"file", "btnClientInfo"}},
        {"Building Info", V::BuildingInfo, {"file", "btnBuildingInfo"}},
        {"Operating Schedules", V::OperatingSchedules, {"file", "btnOperatingSchedules"}},
        {"Inventory", V::ListViewDisplay, {"file", "btnInventory"}},
        {"Drawings", V::Drawings, {"file", "btnOrphanChecklist"}},
        {"Documents", V::Attachments, {"file", "btnDocuments"}},
        {"Notes", V::MeasuresAndNotes, {"file", "btnReadNotes"}},
        {"Complete", V::CaseComplete, {"file", "btnCaseComplete"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(Navigation().Home());
        ASSERT_TRUE(WaitForView(V::Home));
        for (const char* button : road.buttons) {
            if (QLatin1String(button) == QLatin1String("file")) {
                ASSERT_TRUE(filescreens::OpenFileFromHome(CurrentScreen(), 0));
                ASSERT_TRUE(WaitForView(V::CaseData));
            } else {
                ASSERT_TRUE(Click(QLatin1String(button))) << button;
            }
        }
        ASSERT_TRUE(WaitForView(road.view));
        const QStringList scrolled = ScrollFaults();
        EXPECT_TRUE(scrolled.isEmpty()) << scrolled.join(u'\n').toStdString();
        const QStringList faults = FaultsAtEverySize();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// An item's info opens on the top of its editor, its scroll handle standing out, as the screens do.
TEST_F(LookDay, ItemInfoOpensOnTheTopOfItsEditorAtEverySize)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    for (const QSize& size : kWindowSizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        QPointer<TSubControllerItemInfo> info = road::OpenItemInfo(*this, QStringLiteral("Wall Timer"));
        ASSERT_TRUE(info);
        const QStringList scrolled = ScrollFaults();
        EXPECT_TRUE(scrolled.isEmpty()) << scrolled.join(u'\n').toStdString();
        QTest::mouseClick(info->view->btnCancel, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
    }
}

// The item editor's looks come from the window's one style sheet: the panel behind a line that fails
// its validator is orange, and captions and entries write black, also where they are disabled.
TEST_F(LookDay, ItemInfoMarksAFailingLineOrangeAndWritesBlack)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    QPointer<TSubControllerItemInfo> info = road::OpenItemInfo(*this, QStringLiteral("Wall Timer"));
    ASSERT_TRUE(info);
    QCoreApplication::processEvents();

    QList<TLineHighlight*> shown;
    for (TLineHighlight* highlight : info->layoutGeneratedContent->findChildren<TLineHighlight*>())
        if (highlight->isVisible())
            shown << highlight;
    ASSERT_EQ(shown.size(), 1) << "the Wall Timer's wattage fails its validator";
    const QImage panel = shown.front()->grab().toImage();
    EXPECT_EQ(panel.pixelColor(panel.width() / 2, panel.height() / 2), QColor(0xF9, 0x79, 0x46));

    int captions = 0;
    for (const QLabel* label : info->layoutGeneratedContent->findChildren<QLabel*>())
        if (label->text() == QLatin1String("SensorType") || label->text() == QLatin1String("Name")) {
            ++captions;
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
                EXPECT_EQ(label->palette().color(group, QPalette::WindowText), QColor(Qt::black)) << label->text().toStdString();
        }
    EXPECT_EQ(captions, 2);
    const auto* entry = qobject_cast<QLineEdit*>(
        info->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Name"))->editor);
    ASSERT_TRUE(entry);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
        EXPECT_EQ(entry->palette().color(group, QPalette::Text), QColor(Qt::black));
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
}

// On a done file every control that would change it is drawn disabled (and looks so) or a tap on it
// tells the edit door's refusal: the overview, the building's utilities, the schedules, the drawings,
// an area's rows and info, the search list and an item's info, whose Done, changing nothing, closes
// it at the first tap.
TEST_F(LookDay, OnADoneFileNothingThatWouldChangeItLooksTappableAndSaysNothing)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(road::AddToDo(*this, QStringLiteral("Photograph the boiler")));
    ASSERT_TRUE(road::AddDefaultSchedule(*this, QStringLiteral("Office"), QStringLiteral("2600")));
    ASSERT_TRUE(road::MarkFileAsDone(*this));
    ASSERT_FALSE(TCaseEdits::Refusal(application->CurrentFile().get()).isEmpty());

    QStringList faults = SilentAtEverySize([this] {
        auto* toDos = Find<QTableView>(QStringLiteral("sbToDoItems"));
        const QRect tick = TFingerTickDelegate::TickArea(toDos->visualRect(toDos->model()->index(0, 0)));
        return QStringList{SilentButtonOnDoneFile(QStringLiteral("btnCallClient")),
                           SilentButtonOnDoneFile(QStringLiteral("btnAddToDoItem")),
                           SilentButtonOnDoneFile(QStringLiteral("btnNotesAndMeasures")),
                           SilentOnDoneFile(QStringLiteral("the to-do tick"), toDos, [&] {
                               QTest::mouseClick(toDos->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
                           })};
    });
    EXPECT_TRUE(faults.isEmpty()) << "Overview\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")) && WaitForView(V::BuildingInfo));
    faults = SilentAtEverySize([this] { return QStringList{SilentButtonOnDoneFile(QStringLiteral("btnAddUtility"))}; });
    EXPECT_TRUE(faults.isEmpty()) << "Building Info\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home));
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(Click(QStringLiteral("btnOperatingSchedules")) && WaitForView(V::OperatingSchedules));
    faults = SilentAtEverySize([this] {
        return QStringList{SilentRowButtonOnDoneFile(Find<TFOListView>(QString()), QStringLiteral("Office [Default]"),
                                                     QStringLiteral("Checkbox")),
                           SilentButtonOnDoneFile(QStringLiteral("btnAdd")), SilentButtonOnDoneFile(QStringLiteral("btnRemove"))};
    });
    EXPECT_TRUE(faults.isEmpty()) << "Operating Schedules\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnOrphanChecklist")) && WaitForView(V::Drawings));
    faults = SilentAtEverySize([this] {
        auto* title = Find<QLineEdit>(QStringLiteral("edtTitle"));
        return QStringList{SilentOnDoneFile(QStringLiteral("the drawing's title"), title, [title] { QTest::mouseClick(title, Qt::LeftButton); })};
    });
    EXPECT_TRUE(faults.isEmpty()) << "Drawings\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home));
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(road::OpenInventory(*this) && road::LookAtArea(*this, QStringLiteral("Kitchen")));
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));
    TListViewDisplay* inventory = road::Inventory(*this);
    ASSERT_TRUE(WaitFor([&] { return road::Titles(inventory->lvAddItemsInArea).contains(QStringLiteral("LED Troffer")); }, 10000));
    faults = SilentAtEverySize([&] {
        return QStringList{
            SilentRowButtonOnDoneFile(inventory->lvAddItemsInArea, QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft")),
            SilentRowButtonOnDoneFile(inventory->lvAddItemsSearch, road::Titles(inventory->lvAddItemsSearch).value(0),
                                      QStringLiteral("ButtonMiddleRight"))};
    });
    EXPECT_FALSE(Find<TfrmItemCount>(QStringLiteral("frmItemCount"))) << "a done file's count opened its popup";
    EXPECT_TRUE(faults.isEmpty()) << "Add Items\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(road::BackToOverview(*this) && road::OpenInventory(*this) && road::ListAllItemsByArea(*this, false));
    faults = SilentAtEverySize([&] {
        QPointer<TSubControllerItemInfo> info = road::OpenItemInfo(*this, QStringLiteral("Wall Timer"));
        if (!info)
            return QStringList{QStringLiteral("the item info does not open")};
        QStringList found{SilentButtonOnDoneFile(QStringLiteral("btnAddNote"))};
        // Done changes nothing there: it closes at the first tap, without a word.
        messages.messages.clear();
        QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
        if (!WaitFor([&] { return info.isNull(); }, 5000))
            found << QStringLiteral("Item Info's Done does not close at the first tap");
        if (!messages.messages.isEmpty())
            found << QStringLiteral("Item Info's Done answers \"%1\"").arg(messages.messages.join(u'|'));
        return found;
    });
    EXPECT_TRUE(faults.isEmpty()) << "Item Info\n" << faults.join(u'\n').toStdString();

    faults = SilentAtEverySize([&] {
        QPointer<TSubControllerItemInfo> info = road::OpenItemInfo(*this, QStringLiteral("CFL Fixture"));
        if (!info)
            return QStringList{QStringLiteral("the item info does not open")};
        TBOEditorAdapterBinding* lampType =
            info->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("LampType"));
        auto* box = lampType ? qobject_cast<QComboBox*>(lampType->editor) : nullptr;
        const QStringList found{SilentOnDoneFile(QStringLiteral("the Lamp Type"), box, [box] { QTest::mouseClick(box, Qt::LeftButton); })};
        QTest::mouseClick(info->view->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
        return found;
    });
    EXPECT_TRUE(faults.isEmpty()) << "Item Info of the CFL fixtures\n" << faults.join(u'\n').toStdString();

    ASSERT_TRUE(road::ListAllItemsByArea(*this, true));
    faults = SilentAtEverySize([&] {
        TListViewDisplay* areas = road::Inventory(*this);
        if (!road::TapRow(areas->lvAllItems, QStringLiteral("Kitchen"), QStringLiteral("ButtonMiddleRight"))
            || !road::TapMenu(*this, QStringLiteral("Area Info")))
            return QStringList{QStringLiteral("the area info does not open")};
        QPointer<TSubControllerBase> info = areas->Controller().OpenDialog();
        auto* type = Find<QComboBox>(QStringLiteral("cbAreaType"));
        const QStringList found{SilentOnDoneFile(QStringLiteral("the Area Type"), type, [type] { QTest::mouseClick(type, Qt::LeftButton); })};
        if (info)
            QTest::mouseClick(info->view->btnCancel, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
        road::CloseMenu(*this);
        return found;
    });
    EXPECT_TRUE(faults.isEmpty()) << "Area Info\n" << faults.join(u'\n').toStdString();
}

// The count popup's buttons, the generated editor's drop-down rows and the notes dialog's add mark
// take a finger at every size, and the mark answers a tap anywhere in its cell.
TEST_F(LookDay, TheCountPopupADropDownListAndTheNotesDialogTakeAFingerAtEverySize)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));

    // The notes dialog: its add mark's whole cell adds a note.
    QPointer<TSubControllerFileNotes> notes;
    QStringList faults = PopupFaultsAtEverySize(
        [&] {
            if (!Click(QStringLiteral("btnNotesAndMeasures")))
                return static_cast<QWidget*>(nullptr);
            notes = road::OverviewDialog<TSubControllerFileNotes>(*this);
            if (!notes)
                return static_cast<QWidget*>(nullptr);
            QTableWidget* grid = notes->sgNotes;
            const int rows = grid->rowCount();
            const QRect add = grid->visualRect(grid->model()->index(rows - 1, 0));
            EXPECT_GE(add.width(), 40);
            EXPECT_GE(add.height(), 40);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, add.bottomRight() - QPoint(2, 2));
            EXPECT_TRUE(WaitFor([&] { return grid->rowCount() == rows + 1; }, 5000)) << "a tap in the mark's corner adds no note";
            return static_cast<QWidget*>(notes->view);
        },
        [&] {
            QTest::mouseClick(notes->view->btnCancel, Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return notes.isNull(); }, 5000));
        });
    EXPECT_TRUE(faults.isEmpty()) << "Notes dialog\n" << faults.join(u'\n').toStdString();

    // The count popup of an area's row.
    ASSERT_TRUE(road::OpenInventory(*this) && road::OpenArea(*this, QStringLiteral("Kitchen")));
    TListViewDisplay* inventory = road::Inventory(*this);
    ASSERT_TRUE(WaitFor([&] { return road::Titles(inventory->lvAddItemsInArea).contains(QStringLiteral("LED Troffer")); }, 10000));
    faults = PopupFaultsAtEverySize(
        [&] {
            if (!road::TapRow(inventory->lvAddItemsInArea, QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft")))
                return static_cast<QWidget*>(nullptr);
            auto* popup = Find<TfrmItemCount>(QStringLiteral("frmItemCount"));
            if (!popup)
                return static_cast<QWidget*>(nullptr);
            for (QAbstractButton* button : popup->findChildren<QAbstractButton*>()) {
                if (button->isVisible()) {
                    EXPECT_TRUE(button->width() >= 44 && button->height() >= 44)
                        << button->objectName().toStdString() << " is " << button->width() << " x " << button->height();
                }
            }
            return static_cast<QWidget*>(popup);
        },
        [&] {
            auto* popup = Find<TfrmItemCount>(QStringLiteral("frmItemCount"));
            ASSERT_TRUE(popup);
            QTest::mouseClick(popup->btnDone, Qt::LeftButton);  // the count as it was
            EXPECT_TRUE(WaitFor([&] { return !Find<TfrmItemCount>(QStringLiteral("frmItemCount")); }, 5000));
        });
    EXPECT_TRUE(faults.isEmpty()) << "Count popup\n" << faults.join(u'\n').toStdString();

    // A drop-down list of an item's generated editor.
    ASSERT_TRUE(road::BackToOverview(*this) && road::OpenInventory(*this));  // the All-Items tab
    QPointer<TSubControllerItemInfo> info = road::OpenItemInfo(*this, QStringLiteral("CFL Fixture"));
    ASSERT_TRUE(info);
    QComboBox* list = nullptr;
    for (auto* box : info->layoutGeneratedContent->findChildren<QComboBox*>())
        if (!list && box->isEnabled() && box->count() > 1)
            list = box;
    ASSERT_TRUE(list) << "the fixture's editor has no drop-down list (Lamp Type)";
    faults = PopupFaultsAtEverySize(
        [&] {
            list->showPopup();
            return list->view()->isVisible() ? list->view()->window() : nullptr;
        },
        [&] { list->hidePopup(); });
    EXPECT_TRUE(faults.isEmpty()) << "Drop-down list\n" << faults.join(u'\n').toStdString();
    QTest::mouseClick(info->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
}


// The dialogs of a file take a finger at every size: the assessment date with its calendar, a
// utility, the file's photos with their delete marks, a schedule's row, the area box of Add Items
// with its clear button, and the inventory's checklist on each of its tabs.
TEST_F(LookDay, TheFileDialogsTakeAFingerAtEverySize)
{
    FakeCameraRig cameras;
    cameras.devices = QStringList{QStringLiteral("Test camera")};
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const auto report = [](const char* what, const QStringList& faults) {
        EXPECT_TRUE(faults.isEmpty()) << what << "\n" << faults.join(u'\n').toStdString();
    };

    // The assessment date, and the calendar of its date.
    QPointer<TSubControllerAssessmentDateTime> date;
    const auto openDate = [&]() -> TSubControllerAssessmentDateTime* {
        return Click(QStringLiteral("btnCallClient")) ? (date = road::OverviewDialog<TSubControllerAssessmentDateTime>(*this)) : nullptr;
    };
    const auto closeDate = [&] {
        if (auto* calendar = date ? date->DateEdit1->findChild<QCalendarWidget*>(QStringLiteral("calendar")) : nullptr)
            calendar->close();
        if (date)
            date->Cancel();
        EXPECT_TRUE(WaitFor([&] { return date.isNull(); }, 5000));
    };
    report("Assessment Date", PopupFaultsAtEverySize([&]() -> QWidget* { return openDate() ? date->view : nullptr; }, closeDate));
    report("Calendar", PopupFaultsAtEverySize(
                           [&]() -> QWidget* {
                               if (!openDate())
                                   return nullptr;
                               date->DateEdit1->ShowCalendar();
                               return date->DateEdit1->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
                           },
                           closeDate));

    // A utility of the building.
    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")) && WaitForView(V::BuildingInfo));
    ASSERT_TRUE(filescreens::AddUtility(CurrentScreen(), QStringLiteral("Electricity"), QStringLiteral("North Grid Power"),
                                        QStringLiteral("0.152")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")) && WaitForView(V::BuildingInfo));
    auto* building = filescreens::FrameOn<TBuildingInfo>(CurrentScreen());
    ASSERT_TRUE(building);
    QPointer<TSubControllerEditUtility> utility;
    report("Utility", PopupFaultsAtEverySize(
                          [&]() -> QWidget* {
                              building->Controller().DoOnButtonClick(0, kEditUtilityButton);
                              utility = building->Controller().OpenDialog();
                              return utility ? utility->view : nullptr;
                          },
                          [&] {
                              utility->Cancel();
                              EXPECT_TRUE(WaitFor([&] { return utility.isNull(); }, 5000));
                          }));
    QTest::mouseClick(building->NavigationHeader1->btnLeft, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::CaseData));

    // The file's photos, one taken.
    ASSERT_TRUE(road::TakeFilePhotos(*this, cameras, {QStringLiteral("Meter room")}));
    QPointer<TSubControllerFilePhotos> photos;
    report("Photos", PopupFaultsAtEverySize(
                         [&]() -> QWidget* {
                             if (!Click(QStringLiteral("btnPhotoNotes")))
                                 return nullptr;
                             photos = road::OverviewDialog<TSubControllerFilePhotos>(*this);
                             return photos ? photos->view : nullptr;
                         },
                         [&] {
                             photos->Cancel();
                             EXPECT_TRUE(WaitFor([&] { return photos.isNull(); }, 5000));
                         }));

    // A schedule's row.
    ASSERT_TRUE(road::AddDefaultSchedule(*this, QStringLiteral("Office"), QStringLiteral("2600")));
    ASSERT_TRUE(Click(QStringLiteral("btnOperatingSchedules")) && WaitForView(V::OperatingSchedules));
    report("Operating Schedules", FaultsAtEverySize());
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));

    // The area box of Add Items, which shows its clear button.
    ASSERT_TRUE(road::OpenInventory(*this) && road::OpenArea(*this, QStringLiteral("Kitchen")));
    report("Add Items", FaultsAtEverySize());

    // The checklist, each tab.
    ASSERT_TRUE(road::BackToOverview(*this) && road::OpenInventory(*this));
    ASSERT_TRUE(Click(QStringLiteral("btnAllItemsChecklist")));
    QPointer<TSubControllerExitCheckList> checklist = CurrentScreen()->findChild<TSubControllerExitCheckList*>();
    ASSERT_TRUE(checklist);
    for (int tab = 0; tab < checklist->tcExitChecklist->count(); ++tab) {
        checklist->tcExitChecklist->setCurrentIndex(tab);
        report(qPrintable(checklist->tcExitChecklist->tabText(tab)),
               PopupFaultsAtEverySize([&]() -> QWidget* { return checklist->view; }, [] {}));
    }
}

}
