// What the documents screens share: the current file's documents read from and written to its
// SignableDocuments text, the page files in the photos folder, and a page's picture.
#pragma once

#include "model/json/USignableDocuments.h"

#include <QImage>
#include <QString>
#include <memory>

class TIBF_File;

// The file's documents; an empty text reads as none.
std::unique_ptr<TSignableDocuments> ReadSignableDocuments(const TIBF_File& file);
// Writes through the entity's property, so the file counts as modified and is uploaded.
void WriteSignableDocuments(TIBF_File& file, const TSignableDocuments& documents);

// The page's file: its bare name inside the photos folder; empty when it names none.
QString PageFileOf(const QString& page);

// A page's picture, from its file (stored as photos) or its Base64 text; a null image with the
// reason when there is none to show.
struct TPagePicture {
    QImage image;
    bool missing = false;  // a page file that is not there
    QString error;         // why the page cannot be shown (empty when it can, or is missing)
};
TPagePicture LoadPagePicture(const TSignableDocument& document, int index);
// The picture shown in place of a page that is missing or cannot be read.
QImage PagePlaceholder(const QString& text);
