// The processes this process has started and that still run, read from /proc.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>

inline QList<qint64> ChildProcesses()
{
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                found.append(child.trimmed().toLongLong());
    }
    return found;
}
