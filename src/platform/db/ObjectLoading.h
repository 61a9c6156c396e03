// Loading stored rows into managed objects: by id, by condition, and lists on their first read.
#pragma once

#include "platform/db/ObjectManagerCore.h"

#include <vector>

namespace db {

using Row = std::vector<rtti::Value>;  // column values in the order of ClassMapping::columns

// Every row the statement yields, read in full before any of them is loaded.
std::vector<Row> ReadRows(Connection& connection, const QString& sql, const std::vector<rtti::Value>& parameters, const ClassMapping& m, TextPool& texts);
bool RowExists(Connection& connection, const ClassMapping& m, const QUuid& id);
// A column of the class's joined select, as its statements name it ("t1.NAME").
QString ColumnOf(const ClassMapping& m, const QString& column);
// A WHERE clause comparing a column of the class's joined select with one parameter.
QString ColumnCondition(const ClassMapping& m, const QString& column);

// The object of the class (or of a mapped descendant) with that id: the managed instance, else
// loaded; null when there is none.
ObjectPtr Load(Core& core, const ClassMapping& m, const QUuid& id);
// The objects whose rows meet the condition, in store order.
std::vector<ObjectPtr> LoadWhere(Core& core, const ClassMapping& m, const QString& condition, const std::vector<rtti::Value>& parameters, const QString& limit = {});
// Puts stored values into the object without notification and takes them as its stored state.
void ApplyRow(Core& core, Entry& entry, const Row& row);
// Gives the object's lists their loaders; a list that is not lazy loads at once.
void InstallLists(Core& core, Entry& entry);

}
