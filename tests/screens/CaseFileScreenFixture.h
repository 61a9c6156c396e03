// The file overview and the completion screen on real widgets (offscreen) over an application with
// a store of its own, a signed-in user and the scripted message service; a few screens the overview
// leads to are registered as counting stand-ins, the rest count as not built.
#pragma once

#include "app/AppFixture.h"
#include "app/ScriptedMessageService.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "screens/casefile/CaseComplete.h"
#include "screens/casefile/CaseData.h"
#include "support/WaitFor.h"

#include <QTest>
#include <gtest/gtest.h>

class CaseFileScreens : public ::testing::Test {
protected:
    using V = TViewEnum;

    CaseFileScreens()
    {
        fixture.RegisterScreens({V::Home, V::ClientInfo, V::BuildingInfo, V::Drawings});
        overview = std::make_unique<TCaseData>();
        overview->resize(1024, 768);
        complete = std::make_unique<TCaseComplete>();
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetFullName(QStringLiteral("Jo Doe"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();
        overview->show();
        EXPECT_TRUE(Navigation().PresentView(V::Home));
    }

    TFOApplication& App() { return fixture.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    TControllerCaseData& Overview() { return overview->Controller(); }
    const TCaseDataShown& Shown() { return Overview().Shown(); }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // A downloaded file of the anchor in stage 1 with a client and a state row, stored.
    std::shared_ptr<TIBF_File> AddFile(TEnumFileType type = TEnumFileType::SiteAssessmentData,
                                       TEnumFileState state = TEnumFileState::InProgress)
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        file->SetFileState(state);
        file->SetFileID(QStringLiteral("1042"));
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->SetStreetAddress1(QStringLiteral("1 Dock St"));
        client->SetCity(QStringLiteral("Boston"));
        client->SetZip(QStringLiteral("02110"));
        client->SetPhoneCell(QStringLiteral("555-0100"));
        client->Set_File(file);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        App().SaveAnchor();
        GetOrCreateFileState(*file);
        App().SaveAnchor();
        return file;
    }
    void AddToDo(const std::shared_ptr<TIBF_File>& file, const QString& task, bool completed)
    {
        auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
        toDo->SetTask(task);
        toDo->SetCompleted(completed);
        toDo->SetBacklink(file);
        file->ToDo().Add(toDo);
    }
    // Opens the file from Home as the user does.
    void Open(const std::shared_ptr<TIBF_File>& file)
    {
        App().SetCurrentFile(file);
        ASSERT_TRUE(Navigation().PresentView(V::CaseData));
    }
    // Leaves the overview for Home and comes back, as a new visit.
    void Revisit()
    {
        const auto file = App().CurrentFile();
        ASSERT_TRUE(Navigation().PresentView(V::Home));
        Open(file);
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    bool IsModified(const TIBF_File& file) { return GetFileState(file)->IsModified().GetValueOrDefault(); }

    AppFixture fixture;
    ScriptedMessageService messages;
    std::unique_ptr<TCaseData> overview;
    std::unique_ptr<TCaseComplete> complete;
};
