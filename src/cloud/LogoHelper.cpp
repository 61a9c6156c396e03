/*
 * Keeps pairs of utility name and logo file name in memory and mirrors them to a JSON file in the
 * logos folder. Initialize replaces the pairs with those on disk, so it has to run before a merge,
 * not after; merging overwrites or appends pairs. Lookups search the pairs in memory and then read
 * the logo file itself. Logo names become paths only through LogoFilePath, which keeps them inside
 * the logos folder.
 */
#include "cloud/LogoHelper.h"

#include "app/CaseHelpers.h"
#include "cloud/CatalogueArchive.h"
#include "cloud/UJSONModelProgramLogos.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"
#include "platform/db/ObjectManager.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

const QString kAssociationsFile = QStringLiteral("associations.json");

QString AssociationsPath()
{
    return QDir(GetLogosFolder()).filePath(kAssociationsFile);
}

// The path of a logo file in the logos folder; empty when the name is no bare file name.
QString LogoFilePath(const QString& logoFilename)
{
    const QString bare = BareFileName(logoFilename);
    return bare.isEmpty() ? QString() : QDir(GetLogosFolder()).filePath(bare);
}

bool LogoFileExists(const QString& logoFilename)
{
    // The empty path is tested first, so a refused name counts as a missing file.
    const QString path = LogoFilePath(logoFilename);
    return !path.isEmpty() && QFile::exists(path);
}

// The text of a logo list as JSON: null or empty counts as no list.
std::unique_ptr<JSONProgramLogos> ReadLogos(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == u"null")
        return nullptr;
    return jsonmodel::FromJson<JSONProgramLogos>(trimmed);
}

}

// Replacing in place keeps one pair for each utility name and leaves the order unchanged; only a
// new name goes to the end.
void TLogoHelper::Associate(const QString& utilityName, const QString& logoFilename)
{
    for (auto& [utility, file] : associations)
        if (utility == utilityName) {
            file = logoFilename;
            return;
        }
    associations.emplace_back(utilityName, logoFilename);
}

void TLogoHelper::Initialize()
{
    associations.clear();
    QFile file(AssociationsPath());
    if (!file.exists()) {
        // The list was cleared above, so this writes an empty one.
        Save();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The logo associations cannot be read: " + file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark is dropped, so that the JSON text starts at its first character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const auto logos = ReadLogos(QString::fromUtf8(bytes));
    if (!logos)
        return;
    for (const auto& item : logos->items) {
        if (!item)
            continue;
        // The repeat test comes before the file test, so a second entry for a loaded utility
        // throws even when its own logo file is missing.
        for (const auto& [utility, logoFile] : associations)
            if (utility == item->utilityName)
                throw std::runtime_error("The logo associations name \"" + item->utilityName.toStdString() + "\" twice");
        if (LogoFileExists(item->logoFilename))
            associations.emplace_back(item->utilityName, item->logoFilename);
    }
}

QStringList TLogoHelper::IntegrateProgramAndFileLogos(db::ObjectManager& store)
{
    // A program whose text cannot be read throws out of this loop before Save, so the file on disk
    // stays as it was while the pairs merged so far remain in memory.
    for (const auto& program : store.FindAll<TIBF_Program>())
        IntegrateProgramLogos(program->Logos().GetValueOrDefault());
    // Pairs whose logo file is missing are saved too; the next Initialize leaves them out unless
    // the file has arrived by then.
    Save();
    QStringList missing;
    for (const auto& [utility, logoFile] : associations)
        if (!LogoFileExists(logoFile) && !BareFileName(logoFile).isEmpty())
            missing.append(logoFile);
    return missing;
}

void TLogoHelper::IntegrateProgramLogos(const QString& logosText)
{
    const auto logos = ReadLogos(logosText);
    if (!logos)
        return;
    for (const auto& item : logos->items) {
        if (!item)
            continue;
        // A logo file name from program data names a file inside the logos folder, nothing else.
        if (BareFileName(item->logoFilename).isEmpty()) {
            trace::Write(QStringLiteral("Logo file name refused: ") + item->logoFilename);
            continue;
        }
        Associate(item->utilityName, item->logoFilename);
    }
}

void TLogoHelper::Save() const
{
    JSONProgramLogos logos;
    for (const auto& [utility, logoFile] : associations) {
        auto item = std::make_unique<JSONProgramLogo>();
        item->utilityName = utility;
        item->logoFilename = logoFile;
        logos.items.push_back(std::move(item));
    }
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failed
    // write leaves the old associations in place.
    QSaveFile file(AssociationsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(jsonmodel::ToJson(logos).toUtf8()) < 0 || !file.commit())
        throw std::runtime_error("The logo associations cannot be written: " + file.errorString().toStdString());
}

// The path is given whether or not the file exists; it is empty for an unknown utility or a
// refused name.
QString TLogoHelper::LogoPath(const QString& utilityName) const
{
    for (const auto& [utility, logoFile] : associations)
        if (utility == utilityName)
            return LogoFilePath(logoFile);
    return {};
}

QByteArray TLogoHelper::GetLogoData(const QString& utilityName) const
{
    QFile file(LogoPath(utilityName));
    // An empty file name means that LogoPath found nothing, so there is no file to open.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The image is null both without a path and when Qt cannot load the file.
QImage TLogoHelper::GetLogoBitmap(const QString& utilityName) const
{
    const QString path = LogoPath(utilityName);
    return path.isEmpty() ? QImage() : QImage(path);
}
