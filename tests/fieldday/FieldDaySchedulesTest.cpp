// The technician opens a downloaded file, adds an operating schedule "Office" of 2600 hours through
// the schedule screens, makes it the file's default, goes Home and synchronises: the file the
// stand-in receives, read back as a case file, holds the schedule and the default.
#include "FieldDay.h"

#include "app/OperatingScheduleSelection.h"
#include "components/FOListView.h"

namespace {

using V = TViewEnum;

// The row buttons tapped on the way, by their object names.
const QString kViewFile = QStringLiteral("ButtonRight");          // on Home
const QString kMakeDefault = QStringLiteral("ButtonMiddleRight");  // on the operating schedules

class FieldDaySchedules : public FieldDay {
protected:
    // Taps a row's object of the list on the screen shown now (each shows one list).
    bool TapRow(int row, const QString& object)
    {
        auto* list = Find<TFOListView>(QString());
        if (!list || row >= list->Items().Count())
            return false;
        list->EnsureObjectLayout();
        const QRectF where = list->ObjectRect(row, object);
        if (where.isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        return true;
    }
    QStringList RowTexts() const
    {
        QStringList texts;
        if (auto* list = Find<TFOListView>(QString()))
            for (int row = 0; row < list->Items().Count(); ++row)
                texts << list->Items()[row]->Text;
        return texts;
    }
};

TEST_F(FieldDaySchedules, ANewDefaultScheduleReachesTheServiceAtTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const QString company = RowTexts().value(0);
    ASSERT_FALSE(company.isEmpty());
    ASSERT_TRUE(TapRow(0, kViewFile));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->ClientInfo()->Company(), company);

    // The overview's schedules tile.
    ASSERT_TRUE(Click(QStringLiteral("btnOperatingSchedules")));
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    const int before = RowTexts().size();
    ASSERT_TRUE(Click(QStringLiteral("btnAdd")));
    ASSERT_TRUE(WaitForView(V::NewOperatingSchedule));
    ASSERT_TRUE(TypeInto(QStringLiteral("edtScheduleName"), QStringLiteral("Office")));
    ASSERT_TRUE(TypeInto(QStringLiteral("edtHoursPerYear"), QStringLiteral("2600")));
    ASSERT_TRUE(Click(QStringLiteral("btnContinue")));
    ASSERT_TRUE(WaitForView(V::OperatingSchedules)) << messages.messages.join(u'\n').toStdString();
    const QStringList rows = RowTexts();
    ASSERT_EQ(rows.size(), before + 1);
    ASSERT_EQ(rows.last(), "Office");
    ASSERT_TRUE(TapRow(before, kMakeDefault));
    ASSERT_TRUE(WaitFor([&] { return RowTexts().last() == "Office [Default]"; }));

    // The overview names it as the default.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_EQ(TextOf(QStringLiteral("lblOperatingScheduleDefault")), "Default: Office");

    ASSERT_TRUE(Navigation().Home());
    ASSERT_TRUE(OpenSynchronize());
    NewRoutes();
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");

    const auto sent = UploadedFile(file->ID());
    ASSERT_TRUE(sent) << "the file was not uploaded";
    EXPECT_EQ(sent->Default_Operating_Schedule(), NDouble(2600));
    QStringList schedules;
    for (const auto& schedule : sent->Operating_Schedules().ToVector())
        schedules << schedule->Name() + u' ' + NullableFloatToStr(schedule->HoursPerYear());
    EXPECT_TRUE(schedules.contains(QStringLiteral("Office 2600"))) << schedules.join(u',').toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

}
