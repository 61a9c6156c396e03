/*
 * Converts between the file's JSON text and document objects, and loads single pages as pictures,
 * either from a photo file or from base64 text held in the document itself. Reading lets parse
 * errors through to the caller, while page loading reports trouble in its result.
 */
#include "screens/documents/DocumentStore.h"

#include "model/Entities.h"
#include "screens/notes/NoteStores.h"

#include <QFile>
#include <QPainter>

std::unique_ptr<TSignableDocuments> ReadSignableDocuments(const TIBF_File& file)
{
    const QString text = file.SignableDocuments().GetValueOrDefault();
    // Blank text means no documents yet and is not given to the parser.
    if (text.trimmed().isEmpty())
        return std::make_unique<TSignableDocuments>();
    return jsonmodel::FromJson<TSignableDocuments>(text);
}

void WriteSignableDocuments(TIBF_File& file, const TSignableDocuments& documents)
{
    file.SetSignableDocuments(jsonmodel::ToJson(documents));
}

QString PageFileOf(const QString& page)
{
    return PhotoFileOf(page);
}

TPagePicture LoadPagePicture(const TSignableDocument& document, int index)
{
    TPagePicture picture;
    // An index out of range gives an empty picture with neither missing nor error set.
    if (index < 0 || size_t(index) >= document.pages.size())
        return picture;
    const QString& page = document.pages[size_t(index)];
    if (document.isStoredAsPhotos) {
        const QString path = PageFileOf(page);
        if (path.isEmpty() || !QFile::exists(path)) {
            picture.missing = true;
            return picture;
        }
        picture.image = QImage(path);
    } else {
        const QByteArray bytes = QByteArray::fromBase64(page.toLatin1());
        picture.image = QImage::fromData(bytes);
    }
    // Catches undecodable data from both sources; index 0 is reported as page 1.
    if (picture.image.isNull())
        picture.error = QStringLiteral("Page %1 of \"%2\" cannot be read.").arg(index + 1).arg(document.name);
    return picture;
}

QImage PagePlaceholder(const QString& text)
{
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFFBF4343));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return image;
}
