// The value files the synchronisation writes into the CSV folder, one per value list: a line per
// item that holds its value alone, as the value-list reader of the app takes it back.
#pragma once

#include "cloud/RVXModels.h"
#include "model/json/JsonModel.h"

#include <QByteArray>
#include <QString>

// The file's content for the items in their order, the value taken from the mapping's column
// ("StringValue", "FloatValue" or "IntegerValue"; a text quoted where a comma or a leading
// quotation mark would not read back whole); UTF-8, every line ending with CR LF.
QByteArray ValueFileContent(const OwnedList<TRVXModel_ValueListItem>& items, const QString& columnName);
