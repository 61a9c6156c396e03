// Welcome and Synchronize on real widgets (offscreen) over an application with a store of its own,
// the scripted message service and a service address where nothing answers, so a run fails at once.
#pragma once

#include "app/AppFixture.h"
#include "app/ScriptedMessageService.h"
#include "support/FreePort.h"

#include "components/CorvaneButton.h"
#include "model/Entities.h"
#include "screens/start/SyncScreenParts.h"
#include "screens/start/Synchronize.h"
#include "screens/start/Welcome.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

class StartScreens : public ::testing::Test {
protected:
    StartScreens()
    {
        app.RegisterScreens({TViewEnum::Home});
        welcome = std::make_unique<TWelcome>();
        synchronize = std::make_unique<TSynchronize>();
        app.App().Startup();  // a fresh device: a new settings row, and Welcome
    }
    ~StartScreens() override
    {
        synchronize.reset();
        welcome.reset();
    }

    TPresentationController& Navigation() { return app.App().presentationController; }
    std::shared_ptr<TFOSettings> Settings() { return app.App().StartupObject().Settings(); }
    // Signed in before, by default with a service address that refuses every connection.
    void StoreAcceptedCredentials(const QString& address = QString())
    {
        const auto settings = Settings();
        settings->SetUsername(QStringLiteral("fieldtech"));
        settings->SetPassword(QStringLiteral("field-pass"));
        settings->SetPortalURL(address.isEmpty() ? unreachable : address);
        settings->SetIsUserAndPasswordCorrect(true);
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
        // Welcome, shown now, stores what its edits hold when it is left: the same as typed there.
        welcome->Controller().SetUsername(settings->Username());
        welcome->Controller().SetPassword(settings->Password());
    }
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, 30000);
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(FreePort());
    ScriptedMessageService messages;
    AppFixture app;
    std::unique_ptr<TWelcome> welcome;
    std::unique_ptr<TSynchronize> synchronize;
};
