// The operating schedule and tiered cost screens on real widgets (offscreen) over an application
// with a store of its own and one stored case file made current, as the file overview leaves it;
// the screens around them (by default the overview and Home) are recording stand-ins.
#pragma once

#include "app/AppFixture.h"
#include "app/ScriptedMessageService.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "support/WaitFor.h"

#include <QTest>
#include <gtest/gtest.h>

class ScheduleScreens : public ::testing::Test {
protected:
    using V = TViewEnum;

    explicit ScheduleScreens(std::initializer_list<TViewEnum> standIns = {V::Home, V::CaseData})
    {
        fixture.RegisterScreens(standIns);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUsername(QStringLiteral("fieldtech"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
    }

    TFOApplication& App() { return fixture.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // A stored, downloaded file with a client, made current, with the overview on show.
    std::shared_ptr<TIBF_File> OpenFile()
    {
        file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileState(TEnumFileState::InProgress);
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->Set_File(file);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        App().SaveAnchor();
        GetOrCreateFileState(*file);
        App().SaveAnchor();
        App().SetCurrentFile(file);
        EXPECT_TRUE(Navigation().PresentView(V::CaseData));
        return file;
    }
    std::shared_ptr<TIBF_OperatingSchedule> AddSchedule(const QString& name, NDouble hours, NDouble inPeak = {})
    {
        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedule->SetHoursPerYearInPeak(inPeak);
        schedule->Set_File(file);
        file->Operating_Schedules().Add(schedule);
        App().SaveAnchor();
        return schedule;
    }
    // The file is as the last synchronisation left it: nothing to upload.
    void ClearModifiedMark()
    {
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
    }
    QStringList ScheduleNames() const
    {
        QStringList names;
        for (const auto& schedule : file->Operating_Schedules().ToVector())
            names << schedule->Name();
        return names;
    }
    bool WaitForView(V view)
    {
        return WaitFor([&] { return Navigation().CurrentView() == view; });
    }
    static void Tap(TFOListView& list, int row, const QString& object)
    {
        list.EnsureObjectLayout();
        const QRectF where = list.ObjectRect(row, object);
        ASSERT_FALSE(where.isEmpty()) << object.toStdString();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }

    // Each field of a done file is drawn disabled, answers a tap with the refusal and takes no
    // typing, not even Return.
    template <class Field>
    void ExpectDoneFieldsRefuseTaps(std::initializer_list<Field*> fields, const QString& refusal)
    {
        for (Field* field : fields) {
            SCOPED_TRACE(field->objectName().toStdString());
            const QString shown = field->text();
            messages.messages.clear();
            EXPECT_FALSE(field->isEnabled());
            QTest::mouseClick(field, Qt::LeftButton);
            EXPECT_EQ(messages.messages, QStringList{refusal});
            QTest::keyClicks(field, QStringLiteral("7"));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->text(), shown);
        }
    }

    AppFixture fixture;
    ScriptedMessageService messages;
    std::shared_ptr<TIBF_File> file;
};
