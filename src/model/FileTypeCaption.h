// The kind of a case file in words: the stage caption and the name a file is told by.
#pragma once

#include "model/Enumerations.h"

#include <QString>

// "SITE ASSESSMENT", "INSTALLATION", ... by the kind of file.
QString StageCaption(TEnumFileType type);
// "Site Assessment" for "SITE ASSESSMENT".
QString FileTypeTitle(TEnumFileType type);
