// An object's column as the store file holds it now, read with SQL past the objects in memory: what
// a program started again, or the next synchronisation, would find.
#pragma once

#include "app/LocalDatabase.h"
#include "platform/core/Guid.h"

#include <QString>

template <class T>
QString StoredText(const T& object, const QString& property)
{
    const rtti::ClassInfo& info = T::StaticClassInfo();
    SQLite::Statement query(LocalDB->dbConnection().Database(),
                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(info.FindProperty(property)->ColumnName(), info.TableName(), info.IdMember()->ColumnName())
                                .toStdString());
    query.bind(1, guid::ToText(object.ID()).toStdString());
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}
