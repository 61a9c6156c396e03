/*
 * Reads and writes photo files by reference, with PhotoFileOf turning a reference into a path, and
 * formats dates independently of the user's locale.
 */
#include "screens/notes/NoteStores.h"

#include <QFile>
#include <QLocale>
#include <QUuid>
#include <stdexcept>

QImage LoadPhoto(const QString& reference)
{
    const QString path = PhotoFileOf(reference);
    if (path.isEmpty() || !QFile::exists(path))
        return QImage();
    return QImage(path);
}

QString SaveNewPhoto(const QImage& picture)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    const QString path = PhotoFileOf(name);
    if (!picture.save(path))
        throw std::runtime_error(QStringLiteral("The photo could not be stored in \"%1\".").arg(path).toStdString());
    // The bare name is the reference: LoadPhoto resolves it through PhotoFileOf again.
    return name;
}

QString ShortDateText(TDateTime value)
{
    // Without leading zeros: 4 March starts with 3/4.
    return QLocale::c().toString(value.Date(), QStringLiteral("M/d/yyyy"));
}
