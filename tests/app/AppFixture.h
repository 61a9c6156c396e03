// An application object on a store of its own in a temporary documents folder, with recording
// controllers for the screens a test presents and a recording stand-in for the main window.
#pragma once

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "platform/credentials/InMemoryCredentialStore.h"

#include <QTemporaryDir>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class CountingController final : public TViewControllerBaseImpl {
public:
    void PrepareView() override { ++prepared; }
    void BeforeEnterView() override
    {
        ++entered;
        if (failOnEnter)
            throw std::runtime_error("the screen failed to open");
    }
    int prepared = 0;
    int entered = 0;
    bool failOnEnter = false;
};

class ShownViews final : public IControllerMain {
public:
    void GotoView(TViewEnum view) override { views.push_back(view); }
    void ShowWaitMessage(const QString&) override {}
    void HideWaitMessage() override {}
    void ResetControlMover() override {}
    std::vector<TViewEnum> views;
};

// Set up in this order: documents folder, application, store; torn down in reverse.
class AppFixture {
public:
    // Writes "config.xml" into the documents folder before the store opens, when given; then
    // lets `beforeOpen` prepare the documents folder. Secrets go to `secrets`: by default a store
    // of this run only, as where no keyring is.
    explicit AppFixture(const QByteArray* configXml = nullptr, const std::function<void(const QString& documents)>& beforeOpen = {},
                        std::shared_ptr<ICredentialStore> secrets = std::make_shared<InMemoryCredentialStore>())
        : credentials(std::move(secrets))
    {
        SetDocumentsFolder(documents.path());
        if (configXml)
            WriteDocument("config.xml", *configXml);
        if (beforeOpen)
            beforeOpen(documents.path());
        application = std::make_unique<TFOApplication>();
        application->credentialStore = credentials;
        application->InitializeMainView(nullptr, &shown);
    }
    ~AppFixture()
    {
        application.reset();
        SetDocumentsFolder(QString());
    }

    // Registers counting controllers for the views (not for the main window's own frames).
    void RegisterScreens(std::initializer_list<TViewEnum> views)
    {
        for (TViewEnum view : views)
            application->presentationController.RegisterViewController(view, &screens[view]);
    }
    void WriteDocument(const QString& name, const QByteArray& content) const
    {
        QFile file(documents.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    TCorvaneObjectManager& Objects() const { return LocalDB->ObjectManager(); }
    TFOApplication& App() const { return *application; }

    QTemporaryDir documents;
    std::shared_ptr<ICredentialStore> credentials;
    ShownViews shown;
    std::map<TViewEnum, CountingController> screens;
    std::unique_ptr<TFOApplication> application;
};
