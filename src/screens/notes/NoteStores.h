// What the notes screens share besides where a note lives: the photo files behind references in
// the photos folder, and the program's short date.
#pragma once

#include "app/CaseNotes.h"
#include "platform/core/DateTime.h"

#include <QImage>
#include <QString>

using TPhotoNotesTargetType = TNotesTargetType;
using TControllerNotesTargetType = TNotesTargetType;

// The referenced picture; a null image when the file is missing or unreadable.
QImage LoadPhoto(const QString& reference);
// Stores the picture as a new JPEG in the photos folder (made when missing) and answers its file
// name: 32 upper-case hexadecimal digits of a new GUID and ".jpg". Throws when it cannot be written.
QString SaveNewPhoto(const QImage& picture);

// The date part in the program's short date form.
QString ShortDateText(TDateTime value);
