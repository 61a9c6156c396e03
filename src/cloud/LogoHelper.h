// The association from a utility name to a logo file in the logos folder: kept in
// "associations.json" beside the logo files, merged from the logo lists of the stored programs,
// and asked for a utility's logo.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace db {
class ObjectManager;
}

class TLogoHelper {
public:
    // Loads the associations from the file (writing an empty one when there is none); entries
    // whose logo file is missing are left out. Throws when the file is not a logo list.
    void Initialize();
    // Merges the logo lists of every stored program (a later program wins for a utility name),
    // saves, and answers the logo file names the logos folder lacks (not de-duplicated).
    QStringList IntegrateProgramAndFileLogos(db::ObjectManager& store);
    // Merges one program's logo list (its Logos text; empty or null is none): a later entry wins
    // for a utility name, a logo file name that is no bare name is refused. Throws when the text
    // is not a logo list.
    void IntegrateProgramLogos(const QString& logosText);
    void Save() const;
    // The logo file's bytes for the utility; empty when it has none or the file is missing.
    QByteArray GetLogoData(const QString& utilityName) const;
    QImage GetLogoBitmap(const QString& utilityName) const;

    // Utility name -> logo file name, in the order entries were added.
    const std::vector<std::pair<QString, QString>>& Associations() const { return associations; }

private:
    void Associate(const QString& utilityName, const QString& logoFilename);
    QString LogoPath(const QString& utilityName) const;

    std::vector<std::pair<QString, QString>> associations;
};
