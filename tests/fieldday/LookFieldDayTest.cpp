// The look of every screen on the road, reached as the user reaches it on tablets upright and lying
// down and on a narrow phone: every control writes in the program's one text face (icon glyphs keep
// theirs), every button, tick, list row and tab is large enough for a finger, and nothing runs off
// the side or the bottom of the window.
#include "FieldDay.h"
#include "FileScreenSteps.h"
#include "RoadSteps.h"

#include "components/EditorGeometry.h"
#include "components/FingerTickDelegate.h"
#include "components/IconFont.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/SubControllerItemInfo.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>

namespace {

using V = TViewEnum;

const std::vector<QSize> kWindowSizes = {{768, 1024}, {1024, 768}, {800, 1280}, {1280, 800}, {480, 854}};
constexpr int kFingerPixels = 40;

QString Describe(const QWidget* control)
{
    return QStringLiteral("%1 (%2)").arg(control->objectName(), QLatin1String(control->metaObject()->className()));
}

bool IsIconGlyph(const QWidget* control)
{
    return QFontInfo(control->font()).family() == QFontInfo(IconFont::Font(12)).family();
}

bool TakesAFinger(const QWidget* control)
{
    return qobject_cast<const QAbstractButton*>(control);
}

// What of a list or tab bar a finger would miss: rows or tabs lower than a finger, ticks that only
// answer on the platform style's small box.
QStringList SmallHitAreas(const QWidget* control)
{
    QStringList faults;
    if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->isTabVisible(tab) && tabs->tabRect(tab).height() < kFingerPixels)
                faults << QStringLiteral("tab \"%1\" is %2 px high").arg(tabs->tabText(tab)).arg(tabs->tabRect(tab).height());
        return faults;
    }
    const auto* list = qobject_cast<const QAbstractItemView*>(control);
    if (!list || !list->model() || !list->isEnabled())
        return faults;
    const QAbstractItemModel& model = *list->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            const QRect cell = list->visualRect(index);
            if (cell.isEmpty() || !list->viewport()->rect().intersects(cell))
                continue;
            if (column == 0 && cell.height() < kFingerPixels)
                faults << QStringLiteral("row %1 is %2 px high").arg(row).arg(cell.height());
            const bool ticks = index.flags().testFlag(Qt::ItemIsUserCheckable);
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
    // What is wrong with the look of the screen shown now at the window's present size.
    QStringList Faults() const
    {
        QStringList faults;
        const int windowRight = window->width();  // the window shows no further
        const int windowBottom = window->height();
        for (QWidget* control : CurrentScreen()->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            const QString family = QFontInfo(control->font()).family();
            if (!IsIconGlyph(control) && family != StyleBook::kTextFontFamily)
                faults << Describe(control) + QStringLiteral(" writes in ") + family;
            if (TakesAFinger(control) && control->isEnabled() && control->height() < kFingerPixels)
                faults << Describe(control) + QStringLiteral(" is %1 px high").arg(control->height());
            for (const QString& fault : SmallHitAreas(control))
                faults << Describe(control) + QLatin1Char(' ') + fault;
            if (const auto* page = qobject_cast<const QScrollArea*>(control); page && page->horizontalScrollBar()->isVisible())
                faults << Describe(control) + QStringLiteral(" has to be scrolled sideways");
            if (Scrolled(control))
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

}
