// A fresh store of the test entities in a temporary folder, with a manager over it.
#pragma once

#include "StoreEntities.h"
#include "platform/core/Guid.h"
#include "platform/db/ObjectManager.h"
#include "platform/db/SchemaManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// Secrets kept in memory, so tests can see what reached them.
class MemorySecrets : public db::SecretStore {
public:
    std::optional<QString> Read(const QString& key) override
    {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void Write(const QString& key, const QString& value) override { values[key] = value; }
    void Remove(const QString& key) override { values.erase(key); }
    std::map<QString, QString> values;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        connection = std::make_shared<db::Connection>(dir.filePath(QStringLiteral("store.sdb")));
        mapping = std::make_shared<db::Mapping>(StoreClasses());
        db::SchemaManager(connection, mapping).Build();
        NewManager();
    }

    // Drops the manager and every object it held, then starts a new one on the same store.
    void NewManager()
    {
        manager.reset();
        manager = std::make_unique<db::ObjectManager>(connection, mapping, secrets);
    }

    // One value of a query on the store, as text ("" for NULL).
    QString Scalar(const QString& sql)
    {
        SQLite::Statement query(connection->Database(), sql.toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QStringLiteral("<no row>");
    }
    qint64 Rows(const QString& table) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }

    struct Case {
        std::shared_ptr<TST_Anchor> anchor;
        std::shared_ptr<TST_Program> program;
        std::shared_ptr<TST_File> file;
        std::shared_ptr<TST_Area> area;
        std::vector<std::shared_ptr<TST_Item>> items;
    };

    // An anchor with one file (client info, program), two areas, three items in the first area,
    // the first item controlling the two others.
    static Case MakeCase()
    {
        Case c;
        c.program = std::make_shared<TST_Program>();
        c.program->FName = QStringLiteral("Program");
        c.anchor = std::make_shared<TST_Anchor>();
        c.anchor->FLogin = QStringLiteral("user");
        c.anchor->FTitle = QStringLiteral("anchor");
        c.file = std::make_shared<TST_File>();
        c.file->FFileID = QStringLiteral("1234");
        auto client = std::make_shared<TST_ClientInfo>();
        client->FCompany = QStringLiteral("Client & Sons");
        c.file->FClientInfo.Set(client);
        c.file->FProgram.Set(c.program);
        c.anchor->FTransferFiles.Add(c.file);
        for (const QString& name : {QStringLiteral("Hall"), QStringLiteral("Kitchen")}) {
            auto area = std::make_shared<TST_Area>();
            area->FName = name;
            area->FFile.Set(c.file);
            c.file->FAreas.Add(area);
        }
        c.area = c.file->FAreas.At(0);
        for (int n = 1; n <= 3; ++n) {
            auto item = std::make_shared<TST_Item>();
            item->FName = QStringLiteral("Item %1").arg(n);
            item->FCount = n;
            item->FAmount = n * 1.5;
            item->FFlag = n % 2 == 1;
            item->FKind = StoreKind(n % 3);
            item->FS100_[size_t(n - 1)] = QStringLiteral("slot %1").arg(n);
            item->FF[0] = n * 0.25;
            item->FI[size_t(n)] = n;
            item->FArea.Set(c.area);
            c.area->FAreaItems.Add(item);
            c.items.push_back(item);
        }
        for (int n = 1; n <= 2; ++n) {
            auto link = std::make_shared<TST_ControlLink>();
            link->FControlledCount = n;
            link->FControl.Set(c.items[0]);
            link->FAreaItemLinkID = QUuid::createUuid();
            c.items[0]->FControlledItems.Add(link);
        }
        return c;
    }

    // Adds `count` items without values to the case's first area.
    static void AddItems(Case& c, int count)
    {
        for (int n = 0; n < count; ++n) {
            auto item = std::make_shared<TST_Item>();
            item->FArea.Set(c.area);
            c.area->FAreaItems.Add(item);
            c.items.push_back(item);
        }
    }
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> connection;
    std::shared_ptr<const db::Mapping> mapping;
    std::shared_ptr<MemorySecrets> secrets = std::make_shared<MemorySecrets>();
    std::unique_ptr<db::ObjectManager> manager;
};
