// A documents folder in a temporary directory with the local store of the real entities opened in it.
#pragma once

#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"
#include "platform/credentials/InMemoryCredentialStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

class LocalStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        RegisterModelClasses();
        SetDocumentsFolder(documents.path());
        trace::SetSink([this](const QString& text) { traces.append(text); });
    }
    void TearDown() override
    {
        LocalDB.reset();
        trace::SetSink(nullptr);
        SetDocumentsFolder(QString());
    }

    void OpenStore(int busyTimeoutMs = db::Connection::kDefaultBusyTimeoutMs)
    {
        LocalDB = std::make_unique<TLocalDatabase>(credentials, busyTimeoutMs);
    }
    TCorvaneObjectManager& Manager() { return LocalDB->ObjectManager(); }
    // A store that holds settings with that user name, closed again.
    void StoreWithSettingsOf(const QString& username)
    {
        OpenStore();
        auto settings = std::make_shared<TFOSettings>();
        settings->SetUsername(username);
        Manager().SaveOrUpdate(settings);
        Manager().Flush();
        settings.reset();
        LocalDB.reset();
    }
    QString StorePath() const { return documents.filePath(QStringLiteral("QIRA/") + ApplicationTitle() + QStringLiteral(".sdb")); }
    // Runs statements on the store file directly, as another program (or an older version) would.
    void OnStoreFile(const std::string& sql)
    {
        SQLite::Database database(StorePath().toStdString(), SQLite::OPEN_READWRITE);
        database.exec(sql);
    }
    // The backup folders of stores moved aside.
    QStringList Backups() const
    {
        return QDir(documents.filePath(QStringLiteral("QIRA"))).entryList({ApplicationTitle() + QStringLiteral(".sdb.bak-*")}, QDir::Dirs);
    }
    // The store file kept in a backup folder.
    QString BackupStore(const QString& backup) const
    {
        return documents.filePath(QStringLiteral("QIRA/") + backup + u'/' + ApplicationTitle() + QStringLiteral(".sdb"));
    }
    qint64 Rows(const QString& table)
    {
        SQLite::Database database(StorePath().toStdString(), SQLite::OPEN_READONLY);
        return database.execAndGet("SELECT COUNT(*) FROM " + table.toStdString()).getInt64();
    }

    QTemporaryDir documents;
    QStringList traces;
    std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
};
