// Opening the local store after a crash, under another program's lock, on a damaged file, and
// with a second copy of the program on the same documents folder.
#include "AppFixture.h"
#include "LocalStoreFixture.h"
#include "ScriptedMessageService.h"

#include "app/InstanceLock.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {

using StoreOpeningTest = LocalStoreFixture;

constexpr int kBatch = 40;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The crash child on a documents folder: the test reads what it says line by line, tells a paced
// child to start its next batch, and kills it with SIGKILL where it chooses.
class CrashChild {
public:
    CrashChild(const QString& documents, const QStringList& mode)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(STORE_CRASH_CHILD), QStringList{documents, QString::number(kBatch)} + mode);
        EXPECT_TRUE(process.waitForStarted(60000));
    }
    ~CrashChild() { Kill(); }

    // Reads the child's lines until one starts with `word`; false if the child ended first (or hangs).
    bool ReadUntil(const QString& word)
    {
        const QDeadlineTimer hung(std::chrono::minutes(5));
        for (;;) {
            while (process.canReadLine())
                if (ReadLine() == word)
                    return true;
            if (process.state() != QProcess::Running || hung.hasExpired())
                return false;
            process.waitForReadyRead(1000);
        }
    }
    void Go()
    {
        process.write("go\n");
        process.waitForBytesWritten(60000);
    }
    // Kills the child and answers the last count it reported as committed (the count it found when
    // it opened the store, before its first commit).
    qint64 Kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(60000);
        }
        while (process.canReadLine())  // what it committed until the kill
            ReadLine();
        return committed;
    }

private:
    QString ReadLine()
    {
        const QStringList parts = QString::fromLatin1(process.readLine()).trimmed().split(u' ');
        if (parts.size() == 2 && (parts[0] == QStringLiteral("opened") || parts[0] == QStringLiteral("committed")))
            committed = parts[1].toLongLong();
        return parts[0];
    }

    QProcess process;
    qint64 committed = -1;
};

// Runs the crash child until it prints a line starting with `killAt`, where it has stopped for
// good, and kills it there. Answers the last count it reported as committed.
qint64 RunChildAndKill(const QString& documents, const QStringList& stop, const QString& killAt)
{
    CrashChild child(documents, stop);
    EXPECT_TRUE(child.ReadUntil(killAt)) << "the child never printed " << killAt.toStdString();
    return child.Kill();
}

TEST_F(StoreOpeningTest, KilledWhileSavingTheStoreOpensWithTheLastCommit)
{
    const QString journal = StorePath() + QStringLiteral("-journal");
    struct Kill {
        QString mode;  // "after": stopped after the commit of the batch; "inside": inside its flush
        int batch;
    };
    const std::vector<Kill> kills{{QStringLiteral("after"), 2}, {QStringLiteral("inside"), 3}};
    qint64 expected = 0;
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.mode.toStdString() + " batch " + std::to_string(kill.batch));
        const bool inside = kill.mode == QStringLiteral("inside");
        const qint64 committed = RunChildAndKill(documents.path(), {kill.mode, QString::number(kill.batch)},
                                                 inside ? QStringLiteral("inside") : QStringLiteral("stopped"));
        if (inside) {
            EXPECT_TRUE(QFile::exists(journal)) << "a kill inside a flush leaves a hot journal";
        }
        EXPECT_EQ(committed, expected + (kill.batch - (inside ? 1 : 0)) * kBatch);
        expected = committed;

        OpenStore(1000);
        EXPECT_TRUE(Backups().isEmpty());
        EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Valid);
        EXPECT_EQ(Manager().Count(TFORecentlyUsedAreaItem::StaticClassInfo()), expected);
        EXPECT_EQ(LocalDB->dbConnection().Database().execAndGet("PRAGMA integrity_check").getString(), "ok");
        LocalDB.reset();
        EXPECT_FALSE(QFile::exists(journal));
    }
    EXPECT_GT(expected, 0);

    // Killed inside a batch, at whatever point its flush had reached: every batch is there completely
    // or not at all. The child starts a batch only when told to, so the one under way is the only
    // one that can be stored without having been reported.
    const qint64 before = expected;
    qint64 reported = -1;
    {
        CrashChild child(documents.path(), {QStringLiteral("paced")});
        child.Go();
        ASSERT_TRUE(child.ReadUntil(QStringLiteral("committed")));
        child.Go();
        ASSERT_TRUE(child.ReadUntil(QStringLiteral("flushing")));
        reported = child.Kill();
    }
    OpenStore(1000);
    const qint64 stored = Manager().Count(TFORecentlyUsedAreaItem::StaticClassInfo());
    EXPECT_GE(stored, reported);
    EXPECT_LE(stored, reported + kBatch);
    EXPECT_EQ((stored - before) % kBatch, 0);
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(StoreOpeningTest, StoreLockedByAnotherConnectionIsNeitherMovedNorEmptied)
{
    StoreWithSettingsOf(QStringLiteral("kept"));

    {
        SQLite::Database other(StorePath().toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        other.exec("UPDATE FOSETTINGS SET USERNAME = 'changed by the other'");
        EXPECT_THROW(OpenStore(100), TStoreInUseError);
        EXPECT_TRUE(Backups().isEmpty());
        other.exec("COMMIT");
    }
    OpenStore();
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_EQ(Manager().FindFirst<TFOSettings>()->Username(), QStringLiteral("changed by the other"));
}

TEST_F(StoreOpeningTest, JournalLeftWithoutItsStoreIsNotAppliedToANewStore)
{
    QDir().mkpath(QFileInfo(StorePath()).absolutePath());
    QFile journal(StorePath() + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(2048, '\x7f'));
    journal.close();

    OpenStore();
    EXPECT_FALSE(QFile::exists(StorePath() + QStringLiteral("-journal")));
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Valid);
    EXPECT_TRUE(LocalDB->MovedAsideTo().isEmpty());
}

TEST(StoreOpeningAppTest, GarbageStoreIsMovedAsideAndTheUserIsToldWhere)
{
    ScriptedMessageService messages;
    const QByteArray garbage(4096, 'g');
    AppFixture fixture(nullptr, [&](const QString& documents) {
        QDir().mkpath(documents + QStringLiteral("/QIRA"));
        QFile file(documents + QStringLiteral("/QIRA/") + ApplicationTitle() + QStringLiteral(".sdb"));
        file.open(QIODevice::WriteOnly);
        file.write(garbage);
    });
    ASSERT_EQ(messages.messages.size(), 1);
    const QString backup = LocalDB->MovedAsideTo();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(messages.messages[0].contains(QDir::toNativeSeparators(backup)));
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("kept there")));
    EXPECT_EQ(FileBytes(backup + u'/' + ApplicationTitle() + QStringLiteral(".sdb")), garbage);
    EXPECT_TRUE(TLocalDatabase(fixture.credentials).MovedAsideMessage().isEmpty()) << "told once";
}

TEST(StoreOpeningAppTest, ProgramKilledBetweenMovingTheStoreAsideAndItsMessageIsToldAtTheNextStart)
{
    ScriptedMessageService messages;
    const QByteArray garbage(4096, 'g');
    QStringList backupsOfTheKilledRun;
    AppFixture fixture(nullptr, [&](const QString& documents) {
        QDir().mkpath(documents + QStringLiteral("/QIRA"));
        QFile file(documents + QStringLiteral("/QIRA/") + ApplicationTitle() + QStringLiteral(".sdb"));
        file.open(QIODevice::WriteOnly);
        file.write(garbage);
        file.close();
        // The store is moved aside as it opens; the program shows no message and is killed.
        RunChildAndKill(documents, {}, QStringLiteral("opened"));
        backupsOfTheKilledRun = QDir(documents + QStringLiteral("/QIRA")).entryList({ApplicationTitle() + QStringLiteral(".sdb.bak-*")}, QDir::Dirs);
    });
    ASSERT_EQ(backupsOfTheKilledRun.size(), 1);
    const QString backup = fixture.documents.filePath(QStringLiteral("QIRA/") + backupsOfTheKilledRun[0]);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QDir::toNativeSeparators(backup))) << messages.messages[0].toStdString();
    EXPECT_EQ(LocalDB->MovedAsideTo(), backup);
    EXPECT_EQ(FileBytes(backup + u'/' + ApplicationTitle() + QStringLiteral(".sdb")), garbage);
    EXPECT_TRUE(TLocalDatabase(fixture.credentials).MovedAsideMessage().isEmpty()) << "told once";
}

// The note beside the store repeats the message at every start until the user has closed it: a
// program killed while the message is open tells it again.
TEST(StoreOpeningAppTest, MovedAsideNoteStaysUntilTheMessageIsAcknowledged)
{
    ScriptedMessageService messages;
    messages.holdAcknowledgements = true;
    AppFixture fixture(nullptr, [&](const QString& documents) {
        QDir().mkpath(documents + QStringLiteral("/QIRA"));
        QFile file(documents + QStringLiteral("/QIRA/") + ApplicationTitle() + QStringLiteral(".sdb"));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, 'g'));
    });
    const QString note = LocalDB->FileName() + QStringLiteral(".moved-aside");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(QFile::exists(note)) << "shown, not yet read";
    EXPECT_EQ(TLocalDatabase(fixture.credentials).MovedAsideMessage(), messages.messages[0]) << "a start now tells it again";

    messages.AcknowledgeAll();
    EXPECT_FALSE(QFile::exists(note));
    EXPECT_TRUE(TLocalDatabase(fixture.credentials).MovedAsideMessage().isEmpty());
}

// A store the program cannot open is named with the reason, and neither moved nor changed.
TEST_F(StoreOpeningTest, StoreThatCannotBeOpenedIsReportedWithItsPlaceAndReasonAndLeftAsItIs)
{
    const QString settingsTable = db::Mapping::FromRegistry()->Get(TFOSettings::StaticClassInfo()).table.name;
    struct Case {
        const char* name;
        QString documentsFolder;
        std::function<void(const QString& store)> arrange;
        QString reason;
    };
    // Folders of 200 characters: the store's path passes SQLite's limit, no single name the system's.
    QString deep = documents.path();
    for (int i = 0; i < 3; ++i)
        deep += u'/' + QString(200, QChar(u'a' + i));
    const QString newer = documents.filePath(QStringLiteral("newer"));
    const Case cases[] = {
        {"path over SQLite's limit", deep, {}, QStringLiteral("cannot be opened: its path is")},
        {"a folder where the store belongs", documents.filePath(QStringLiteral("folder")),
         [](const QString& store) { ASSERT_TRUE(QDir().mkpath(store)); }, QStringLiteral("cannot be opened: a folder has its name")},
        {"a newer store whose settings need a column this version does not write", newer,
         [&](const QString& store) {
             SetDocumentsFolder(newer);
             LocalDB = std::make_unique<TLocalDatabase>(credentials);
             LocalDB.reset();
             SQLite::Database database(store.toStdString(), SQLite::OPEN_READWRITE);
             const std::string create = database.execAndGet("SELECT sql FROM sqlite_master WHERE name = '" + settingsTable.toStdString() + "'").getString();
             database.exec("DROP TABLE " + settingsTable.toStdString());
             database.exec(create.substr(0, create.rfind(')')) + ", NEWER_SETTING TEXT NOT NULL)");
         },
         QStringLiteral("cannot be used by this version of QIRA: its column %1.NEWER_SETTING is unknown").arg(settingsTable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDocumentsFolder(c.documentsFolder);
        const QString store = c.documentsFolder + QStringLiteral("/QIRA/") + ApplicationTitle() + QStringLiteral(".sdb");
        ASSERT_TRUE(QDir().mkpath(c.documentsFolder + QStringLiteral("/QIRA")));
        if (c.arrange)
            c.arrange(store);
        const QByteArray before = FileBytes(store);
        try {
            OpenStore();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("The local store ") + QDir::toNativeSeparators(store) + u' ')) << e.what();
            EXPECT_TRUE(message.contains(c.reason)) << e.what();
        }
        EXPECT_EQ(FileBytes(store), before);
        EXPECT_TRUE(QDir(c.documentsFolder + QStringLiteral("/QIRA")).entryList({QStringLiteral("*.bak-*")}, QDir::Dirs).isEmpty());
    }
}

TEST_F(StoreOpeningTest, SecondInstanceOnTheSameDocumentsFolderEndsWithItsMessage)
{
    OpenStore();
    LocalDB.reset();
    const QByteArray storeBefore = FileBytes(StorePath());
    ScriptedMessageService messages;

    {
        TInstanceLock running;
        ASSERT_TRUE(ClaimSingleInstance(running));
        EXPECT_TRUE(messages.messages.isEmpty());
        {
            TInstanceLock second;
            EXPECT_FALSE(ClaimSingleInstance(second));
            EXPECT_EQ(messages.messages, QStringList{TInstanceLock::kAlreadyRunning});
        }
        EXPECT_EQ(FileBytes(StorePath()), storeBefore);
        EXPECT_TRUE(Backups().isEmpty());

        // Another documents folder is another instance's business.
        QTemporaryDir otherDocuments;
        SetDocumentsFolder(otherDocuments.path());
        TInstanceLock elsewhere;
        QString reason;
        EXPECT_EQ(elsewhere.TryLock(reason), TInstanceLock::TResult::Taken);
        SetDocumentsFolder(documents.path());
    }
    // The lock ends with its holder: the next start takes it.
    TInstanceLock next;
    EXPECT_TRUE(ClaimSingleInstance(next));
}

TEST_F(StoreOpeningTest, InstanceLockLeftByAKilledProgramIsTakenByTheNextStart)
{
    // Another process takes the lock, says so and waits to be killed.
    ASSERT_TRUE(QDir().mkpath(documents.filePath(QStringLiteral("QIRA"))));
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>\"$1\" && flock 9 && echo locked && exec sleep 600"),
                                        QStringLiteral("sh"), documents.filePath(QStringLiteral("QIRA/QIRA.lock"))});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ScriptedMessageService messages;
    {
        TInstanceLock blocked;
        EXPECT_FALSE(ClaimSingleInstance(blocked));
        EXPECT_EQ(messages.messages, QStringList{TInstanceLock::kAlreadyRunning});
    }
    holder.kill();
    holder.waitForFinished(10000);
    TInstanceLock after;
    EXPECT_TRUE(ClaimSingleInstance(after));
}

// A documents folder or lock file that cannot be used is no running copy: the user is told
// the system's reason and the place, and nothing ends the program before that.
TEST_F(StoreOpeningTest, UnusableDataFolderIsReportedWithItsReasonAndPlace)
{
    QFile regularFile(documents.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(regularFile.open(QIODevice::WriteOnly));
    regularFile.close();
    struct Case {
        const char* name;
        QString documentsFolder;
        std::function<void(const QString& appFolder)> arrange;
        QString place;  // the path the message names
        QString reason;
    };
    const QString longName = documents.filePath(QString(300, u'n'));
    const QString full = documents.filePath(QStringLiteral("full"));
    const QString blocked = documents.filePath(QStringLiteral("blocked"));
    const Case cases[] = {
        {"documents folder below a regular file", regularFile.fileName() + QStringLiteral("/Documents"), {},
         regularFile.fileName() + QStringLiteral("/Documents/QIRA"), QStringLiteral("Not a directory")},
        {"name over 255 characters", longName, {}, longName + QStringLiteral("/QIRA"), QStringLiteral("File name too long")},
        {"full disk", full,
         [](const QString& appFolder) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), appFolder + QStringLiteral("/QIRA.lock"))); },
         full + QStringLiteral("/QIRA/QIRA.lock"), QStringLiteral("No space left on device")},
        {"lock file that is a folder", blocked,
         [](const QString& appFolder) { ASSERT_TRUE(QDir().mkpath(appFolder + QStringLiteral("/QIRA.lock"))); },
         blocked + QStringLiteral("/QIRA/QIRA.lock"), QStringLiteral("Is a directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDocumentsFolder(c.documentsFolder);
        if (c.arrange) {
            ASSERT_TRUE(QDir().mkpath(c.documentsFolder + QStringLiteral("/QIRA")));
            c.arrange(c.documentsFolder + QStringLiteral("/QIRA"));
        }
        ScriptedMessageService messages;
        TInstanceLock lock;
        EXPECT_FALSE(ClaimSingleInstance(lock));
        ASSERT_EQ(messages.messages.size(), 1);
        const QString& message = messages.messages[0];
        EXPECT_TRUE(message.startsWith(QStringLiteral("QIRA cannot start: "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.place) + QStringLiteral(": ") + c.reason)) << message.toStdString();
    }
}

}
