// The value files the synchronisation writes into the CSV folder, one per value list: each item's
// value alone on its line (a quoted one may run over line breaks), as the app's value-list reader
// takes it back.
#pragma once

#include "cloud/RVXModels.h"
#include "model/json/JsonModel.h"

#include <QByteArray>
#include <QString>

// The file's content for the items in their order, the value taken from the mapping's column
// ("StringValue", "FloatValue" or "IntegerValue"; a text quoted where it would not read back
// whole: empty, or with a comma, a line break, a carriage return or a leading quotation mark; the
// quotes then hold its line breaks as they are); UTF-8, every line ending with CR LF.
QByteArray ValueFileContent(const OwnedList<TRVXModel_ValueListItem>& items, const QString& columnName);
