// The JSON answer of a photo or logo, {"identifier":"","photo":"<Base64>"}, written piece by piece
// from the picture as the client takes it: neither the whole text nor a second copy of the
// picture is ever held.
#pragma once

#include "report/ReportRouter.h"

#include <QIODevice>
#include <memory>

// The answer for a picture open for reading (its file, or its bytes in a buffer); the text is
// that of the answer's DTO, its Base64 in lines of 76 characters joined by escaped CR LF.
std::shared_ptr<TStreamedBody> PictureAnswerBody(std::unique_ptr<QIODevice> picture);
