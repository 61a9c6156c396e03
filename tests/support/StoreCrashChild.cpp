// A program the store's crash test starts and kills: it opens the local store of a documents
// folder and saves batches of items in a loop, one flush per batch, saying on stdout what it
// committed and when a flush begins. Asked to, it stops for good right after a commit or inside a
// flush (with the rows written and part of them already in the store file), where the test kills
// it. Paced, it starts each batch only on a line read from stdin, so however slowly the machine
// runs, no batch but the one under way goes unreported when the test kills it.
//
//   store_crash_child <documents folder> <batch size> [after <batch> | inside <batch> | paced]
#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "platform/credentials/InMemoryCredentialStore.h"

#include <QCoreApplication>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

void Say(const char* what, qint64 value)
{
    std::printf("%s %lld\n", what, static_cast<long long>(value));
    std::fflush(stdout);
}

// Waits for the test's word to start the next batch; false once the test has closed stdin.
bool WaitForGo()
{
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

[[noreturn]] void WaitToBeKilled()
{
    for (;;)
        ::pause();
}

int insideBatch = -1;
int currentBatch = 0;

int StopInsideFlush(void*)
{
    if (currentBatch == insideBatch) {
        Say("inside", currentBatch);
        WaitToBeKilled();
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    SetDocumentsFolder(args[1]);
    const int batchSize = args[2].toInt();
    const QString stopMode = args.value(3);
    const int stopBatch = args.value(4).toInt();
    if (stopMode == QStringLiteral("inside"))
        insideBatch = stopBatch;
    const bool paced = stopMode == QStringLiteral("paced");

    RegisterModelClasses();
    TLocalDatabase store(std::make_shared<InMemoryCredentialStore>());
    db::Connection& connection = store.dbConnection();
    // A small page cache spills written pages into the store file before the commit, so a kill
    // inside a flush leaves a half-written file with a hot journal.
    connection.Execute(QStringLiteral("PRAGMA cache_size = 4"));
    sqlite3_commit_hook(connection.Database().getHandle(), &StopInsideFlush, nullptr);

    TCorvaneObjectManager& objects = store.ObjectManager();
    qint64 committed = objects.Count(TFORecentlyUsedAreaItem::StaticClassInfo());
    Say("opened", committed);
    const QString content(2000, u'x');
    for (currentBatch = 1;; ++currentBatch) {
        if (paced && !WaitForGo())
            return 0;
        for (int i = 0; i < batchSize; ++i) {
            auto item = std::make_shared<TFORecentlyUsedAreaItem>();
            item->SetTitle(QStringLiteral("batch %1 item %2").arg(currentBatch).arg(i));
            item->SetJSONContent(content);
            objects.Save(item);
        }
        Say("flushing", currentBatch);
        objects.Flush();
        committed += batchSize;
        Say("committed", committed);
        if (stopMode == QStringLiteral("after") && currentBatch == stopBatch) {
            Say("stopped", currentBatch);
            WaitToBeKilled();
        }
        objects.Clear();  // keeps the child's memory flat however long it runs
    }
}
