/*
 * Parses the JSON documents stored with each program into four caches keyed by program ID, and
 * answers lookup table queries from them. Load empties the caches and then reads each document
 * separately, decoding report contents on the way. Table names and row keys are folded to lower
 * case both when stored and when looked up, so the two sides have to use the same key functions.
 */
#include "app/ProgramCaches.h"

#include "model/Entities.h"
#include "model/json/ProgramModels.h"
#include "platform/core/Base64.h"
#include "platform/core/Guid.h"

#include <QLocale>
#include <QStringDecoder>
#include <stdexcept>
#include <zlib.h>

namespace {

// The JSON text "null" counts as no document, like an absent or empty value, so it is never handed
// to the parser.
bool HasDocument(const NString& text)
{
    return text.HasValue() && !text.Value().isEmpty() && text.Value() != QStringLiteral("null");
}

// A whole zlib stream (RFC 1950 framing); nothing when the bytes are not one.
std::optional<QByteArray> Inflate(const QByteArray& compressed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray output;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int status = Z_OK;
    // Each round empties up to one buffer into the output: 40000 bytes arrive as 16384, 16384 and
    // 7232. The loop runs on while zlib reports Z_OK, and any other status ends it.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END)
            output.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        else if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;  // the input ended before the stream did
    }
    inflateEnd(&stream);
    // Z_STREAM_END alone means the stream was complete, so the output gathered from a truncated or
    // damaged one is discarded.
    if (status != Z_STREAM_END)
        return std::nullopt;
    return output;
}

std::optional<QString> Utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void AddLookupTables(const JSONProgramLookupTables& document, TProgramLookupTables& tables)
{
    auto newTable = [&](const QString& name) -> TProgramLookupTable& {
        // Folded before the duplicate test, so "Rates" and "RATES" collide.
        const QString key = ProgramDataKey(name);
        if (tables.contains(key))
            throw std::runtime_error("duplicate lookup table " + name.toStdString());
        return tables[key];
    };
    auto addRow = [](TProgramLookupTable& table, const QString& key, const QString& value) {
        if (table.contains(key))
            throw std::runtime_error("duplicate lookup key " + key.toStdString());
        table.insert(key, value);
    };
    for (const auto& simple : document.simpleTables) {
        TProgramLookupTable& table = newTable(simple->name);
        for (const auto& row : simple->items)
            addRow(table, ProgramDataKey(row->key), row->value);
    }
    for (const auto& dual : document.dualTables) {
        TProgramLookupTable& table = newTable(dual->name);
        for (const auto& row : dual->items)
            addRow(table, DualLookupKey(row->keyPrimary, row->keySecondary), row->value);
    }
}

}

QString ProgramDataKey(const QString& text)
{
    // Folds by the default locale, which must therefore be the same when a key is stored and when
    // it is looked up.
    return QLocale().toLower(text);
}

QString DualLookupKey(const QString& primaryKey, const QString& secondaryKey)
{
    // "Gas" and "North" become "gas##north". Rows of dual tables are stored under this joined
    // text, so LookupValue needs it as the key for them.
    return ProgramDataKey(primaryKey) + QStringLiteral("##") + ProgramDataKey(secondaryKey);
}

QString DecodeReportContent(const QString& stored)
{
    const QByteArray bytes = Base64ToBytes(stored);
    // Compressed content is tried first. Bytes that do not inflate, or inflate to something other
    // than UTF-8, are read as plain text below.
    if (const auto inflated = Inflate(bytes)) {
        qsizetype start = 0;
        // Up to three bytes ahead of a '<' are skipped: with '<' at index 3 the text starts there.
        // Without one among the first four bytes, everything is kept.
        for (qsizetype i = 0; i < std::min<qsizetype>(4, inflated->size()); ++i)
            if (inflated->at(i) == '<') {
                start = i;
                break;
            }
        if (auto text = Utf8Text(QByteArrayView(*inflated).sliced(start)))
            return *text;
    }
    if (auto text = Utf8Text(bytes))
        return *text;
    throw std::runtime_error("report content is neither compressed nor plain UTF-8 text");
}

void TProgramCaches::Clear()
{
    programsMeasures.clear();
    programsFundingSources.clear();
    programsReports.clear();
    programsLookupTables.clear();
}

void TProgramCaches::Load(const std::vector<std::shared_ptr<TIBF_Program>>& programs)
{
    Clear();
    for (const auto& program : programs) {
        if (!program)
            continue;
        const QUuid key = program->ID();
        // Each document on its own: one that cannot be read costs only its own entry.
        try {
            if (HasDocument(program->MeasureLibrary())) {
                auto measures = jsonmodel::FromJson<TMeasures>(program->MeasureLibrary().Value());
                // Each measure gets its program's ID as text, so it can be traced back to the
                // program once taken out of the cache.
                for (const auto& measure : measures->items)
                    if (measure)
                        measure->programID = guid::ToText(key);
                programsMeasures.insert(key, std::move(measures));
            }
        } catch (const std::exception&) {
        }
        try {
            if (HasDocument(program->FundingSources()))
                programsFundingSources.insert(key, jsonmodel::FromJson<TFundingSources>(program->FundingSources().Value()));
        } catch (const std::exception&) {
        }
        try {
            if (HasDocument(program->Reports())) {
                auto reports = jsonmodel::FromJson<ProgramReports>(program->Reports().Value());
                // One report that cannot be decoded raises before the insert, so the program then
                // has no reports entry at all.
                for (const auto& report : reports->reports)
                    if (report)
                        report->content = DecodeReportContent(report->content);
                programsReports.insert(key, std::move(reports));
            }
        } catch (const std::exception&) {
        }
        if (!HasDocument(program->ProgramLookupTables()))
            continue;
        auto tables = std::make_shared<TProgramLookupTables>();
        try {
            const auto document = jsonmodel::FromJson<JSONProgramLookupTables>(program->ProgramLookupTables().Value());
            // Inserted before it is filled, and the cache shares the pointer: a duplicate name or
            // key stops AddLookupTables, but the rows added until then stay available. Text that
            // does not parse raises earlier and leaves no entry.
            programsLookupTables.insert(key, tables);
            AddLookupTables(*document, *tables);
        } catch (const std::exception&) {
        }
    }
}

QString TProgramCaches::LookupValue(const QUuid& programId, const QString& table, const QString& key) const
{
    // An unknown program gives a null pointer here. Unknown program, table and key all end in
    // empty text; HasLookupValue tells these from a stored empty value.
    const auto tables = programsLookupTables.value(programId);
    if (!tables)
        return {};
    const auto found = tables->constFind(ProgramDataKey(table));
    if (found == tables->constEnd())
        return {};
    return found->value(ProgramDataKey(key));
}

bool TProgramCaches::HasLookupValue(const QUuid& programId, const QString& table, const QString& key) const
{
    const auto tables = programsLookupTables.value(programId);
    if (!tables)
        return false;
    const auto found = tables->constFind(ProgramDataKey(table));
    return found != tables->constEnd() && found->contains(ProgramDataKey(key));
}
