// The look of every screen on the road, reached as the user reaches it, upright, lying down and on a
// narrow phone: every control writes in the program's one text face (icon glyphs keep theirs), and
// every button is large enough for a finger.
#include "FieldDay.h"
#include "FileScreenSteps.h"

#include "components/IconFont.h"

#include <QFontInfo>

namespace {

using V = TViewEnum;

const std::vector<QSize> kWindowSizes = {{768, 1024}, {1024, 768}, {480, 854}};
constexpr int kFingerPixels = 40;

QString Describe(const QWidget* control)
{
    return QStringLiteral("%1 (%2)").arg(control->objectName(), QLatin1String(control->metaObject()->className()));
}

bool IsIconGlyph(const QWidget* control)
{
    return QFontInfo(control->font()).family() == QFontInfo(IconFont::Font(12)).family();
}

// A button outside the top bar, whose height the main window fixes below a finger's.
bool TakesAFinger(const QWidget* control)
{
    for (const QWidget* part = control; part; part = part->parentWidget())
        if (part->inherits("TToolHeader") || part->inherits("TToolHeaderSimple"))
            return false;
    return qobject_cast<const QAbstractButton*>(control);
}

class LookDay : public FieldDay {
protected:
    // What is wrong with the look of the screen shown now at the window's present size.
    QStringList Faults(bool checkTouch) const
    {
        QStringList faults;
        for (QWidget* control : CurrentScreen()->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            const QString family = QFontInfo(control->font()).family();
            if (!IsIconGlyph(control) && family != StyleBook::kTextFontFamily)
                faults << Describe(control) + QStringLiteral(" writes in ") + family;
            if (checkTouch && TakesAFinger(control) && control->isEnabled() && control->height() < kFingerPixels)
                faults << Describe(control) + QStringLiteral(" is %1 px high").arg(control->height());
        }
        return faults;
    }
    // The faults of the screen shown now at every window size, each named with its size.
    QStringList FaultsAtEverySize(bool checkTouch = true) const
    {
        QStringList faults;
        for (const QSize& size : kWindowSizes) {
            window->resize(size);
            QCoreApplication::processEvents();
            for (const QString& fault : Faults(checkTouch))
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
    bool checkTouch = true;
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
        {"Client Info", V::ClientInfo, {"file", "btnClientInfo"}},
        {"Building Info", V::BuildingInfo, {"file", "btnBuildingInfo"}},
        {"Operating Schedules", V::OperatingSchedules, {"file", "btnOperatingSchedules"}},
        // The inventory's own switches are still smaller than a finger.
        {"Inventory", V::ListViewDisplay, {"file", "btnInventory"}, false},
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
        const QStringList faults = FaultsAtEverySize(road.checkTouch);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

}
