// The road a field technician takes, on the real main window with the real screens (built as the
// program builds them, offscreen) against the cloud stand-in on a free port and a fresh documents
// folder: small steps (type into an edit, click a button, wait for a screen) that later screens
// extend.
#pragma once

#include "app/ScriptedMessageService.h"
#include "cloud/StandIn.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "components/StyleBook.h"
#include "model/Entities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "proposal/ProposalExtensions.h"
#include "proposal/SearchAreaItem.h"
#include "screens/ScreenFrames.h"
#include "shell/ViewMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <map>

// Long enough for a whole synchronisation under the sanitizers on a busy machine.
constexpr int kRunTimeoutMs = 180000;

class FieldDay : public ::testing::Test {
public:
    // Public, so the shared steps of a road (RoadSteps.h) can drive any field-day fixture.
    FieldDay()
    {
        SetDocumentsFolder(documents.path());
        Start();
    }
    ~FieldDay() override
    {
        Stop();
        SetDocumentsFolder(QString());
    }

    // The program closed and started again on the same documents folder: a new application object
    // and main window that read what the last one stored.
    void Restart()
    {
        Close();
        Start();
    }
    // The program closed and started again where no keyring keeps secrets: the passwords it held in
    // memory are gone.
    void RestartForgettingSecrets()
    {
        Close();
        credentials = std::make_shared<InMemoryCredentialStore>();
        Start();
    }
    // The program closed as the user closes it; nothing holds the documents folder until Start.
    void Close()
    {
        if (window)
            window->close();
        Stop();
    }

    TPresentationController& Navigation() { return application->presentationController; }
    QWidget* CurrentScreen() const { return window->TCMain->currentWidget(); }

    // The control of that name on the screen shown now (screens share names such as "memStatus").
    template <class Control = QWidget>
    Control* Find(const QString& objectName) const
    {
        return CurrentScreen()->findChild<Control*>(objectName);
    }
    // Replaces the edit's text by typing, as a user does.
    bool TypeInto(const QString& objectName, const QString& text)
    {
        auto* edit = Find<QLineEdit>(objectName);
        if (!edit || !edit->isEnabled())
            return false;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        return edit->text() == text;
    }
    // Clicks the button when it is there, shown and enabled.
    bool Click(const QString& objectName)
    {
        auto* button = Find<QAbstractButton>(objectName);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    QString TextOf(const QString& objectName) const
    {
        if (auto* label = Find<QLabel>(objectName))
            return label->text();
        if (auto* memo = Find<QPlainTextEdit>(objectName))
            return memo->toPlainText();
        return QStringLiteral("<no control %1>").arg(objectName);
    }
    // The view is current and its page shown.
    bool WaitForView(TViewEnum view, int timeoutMs = kRunTimeoutMs)
    {
        return QTest::qWaitFor([&] { return Navigation().CurrentView() == view && window->rectWaitMessage->isHidden(); },
                               timeoutMs);
    }
    [[nodiscard]] bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kRunTimeoutMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }
    std::shared_ptr<TFOSettings> Settings() const
    {
        LocalDB->ObjectManager().Clear();
        application->StartupObject().ReloadSettings();
        return application->StartupObject().Settings();
    }
    // The routes the stand-in answered since the last look, as "METHOD route".
    std::vector<std::string> NewRoutes()
    {
        auto routes = service.Routes();
        service.ClearRequests();
        return routes;
    }
    static bool Holds(const std::vector<std::string>& routes, const std::string& route)
    {
        return std::find(routes.begin(), routes.end(), route) != routes.end();
    }

    // The first sign-in on Welcome: the service address, user and password typed, then Finalize.
    bool SignIn(const QString& password)
    {
        return TypeInto(QStringLiteral("edtURL"), service.Address()) && TypeInto(QStringLiteral("edtUsername"), StandIn::User())
               && TypeInto(QStringLiteral("edtPassword"), password) && Click(QStringLiteral("btnFinalizeAccountSetup"));
    }
    // Welcome has ended its run: the Finalize button takes input again, or the screen moved on.
    bool WaitForWelcomeRunEnd()
    {
        return WaitFor([&] {
            auto* finalize = Find<QAbstractButton>(QStringLiteral("btnFinalizeAccountSetup"));
            return Navigation().CurrentView() != TViewEnum::Welcome || (finalize && finalize->isEnabled());
        });
    }
    // From Home, as the user goes: the side bar's Sync button.
    bool OpenSynchronize()
    {
        return WaitForView(TViewEnum::Home) && Click(QStringLiteral("btnSync")) && WaitForView(TViewEnum::Synchronize);
    }
    bool WaitForSyncEnd()
    {
        return WaitFor([&] {
            auto* syncNow = Find<QAbstractButton>(QStringLiteral("btnOk"));
            auto* pages = Find<QStackedWidget>(QStringLiteral("tcStep"));
            return syncNow && syncNow->isEnabled() && pages && pages->currentIndex() == 1;
        });
    }
    // From any screen: Home, Synchronize, Sync Now, and the run ends complete.
    bool SynchroniseFromHome()
    {
        return Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd()
               && TextOf(QStringLiteral("Label1")) == QLatin1String("Sync Complete");
    }
    // The last upload of the file with that id, read back with the entity-graph reader into objects
    // of its own (one object per class and id, so references resolve); its "markAsDone" parameter
    // when asked for.
    std::shared_ptr<TIBF_File> UploadedFile(const QUuid& fileID, std::string* markAsDone = nullptr)
    {
        std::shared_ptr<TIBF_File> uploaded;
        for (const auto& request : service.Received("POST Files/PostOrPutFile")) {
            std::map<std::pair<QString, QString>, rtti::ObjectPtr> objects;
            TCorvaneJsonDeserializer reader;
            reader.OnFindObject = [&](const rtti::ClassInfo& cls, const QString& id) {
                auto& slot = objects[{cls.name, id}];
                if (slot && !id.isEmpty())
                    return slot;
                slot = cls.factory();
                if (const QUuid identity = QUuid::fromString(id); !identity.isNull())
                    cls.IdMember()->store(*slot, rtti::Value(identity));
                return slot;
            };
            auto file = std::dynamic_pointer_cast<TIBF_File>(reader.FromJson(request["body"].get<std::string>()));
            if (!file || file->ID() != fileID)
                continue;
            uploaded = file;
            if (markAsDone)
                *markAsDone = request["params"].value("markAsDone", "");
        }
        return uploaded;
    }

    StandIn service;
    ScriptedMessageService messages;
    QTemporaryDir documents;
    std::unique_ptr<TFOApplication> application;
    std::unique_ptr<TViewMain> window;

    // Starts the program on the documents folder set now (the fixture's own unless the test set
    // another) as main does.
    void Start()
    {
        application = std::make_unique<TFOApplication>(std::make_unique<TAreaItemLookup>(ApplicationAreaItemLookupEnvironment()));
        application->credentialStore = credentials;
        InstallMeasuresEngineExtensions(*application);
        StyleBook::InstallApplicationLook();
        window = std::make_unique<TViewMain>(ScreenFrames(), nullptr, StyleBook::StyleSheet(), StartScreens());
        window->show();
    }

private:
    // No keyring on a test machine: secrets live for the run (across restarts), as the program falls back.
    std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();

    void Stop()
    {
        window.reset();
        application.reset();
    }
};
