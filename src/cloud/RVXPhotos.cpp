/*
 * Fetches and stores single photos through the service's Photos/Photo resource, turning the bytes
 * into Base64 on the way out and back on the way in. Both methods clear errorString first and tell
 * the outcome by their result.
 */
#include "cloud/RVXPhotos.h"

#include "cloud/RVXAnswer.h"
#include "cloud/RVXModel_Photo.h"
#include "platform/core/Base64.h"


bool TRVXPhotos::GetPhoto(const QString& photoURL, QString& errorString, QByteArray& data)
{
    errorString.clear();
    data.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, QStringLiteral("Photos/Photo"),
                                              {{QStringLiteral("photoURI"), photoURL}}, {}, kMaxPhotoAnswerBytes);
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageAndBody,
                                      nullptr, errorString);
    TRVXModel_Photo photo;
    if (!json || !rvx::ReadModel(*json, photo, errorString))
        return false;
    // Reached only after the answer and the model were both read, so a failed call leaves data
    // empty.
    data = Base64ToBytes(photo.data);
    return true;
}

bool TRVXPhotos::PutPhoto(const QString& photoURL, QString& errorString, const QByteArray& data)
{
    errorString.clear();
    TRVXModel_Photo photo{photoURL, BytesToBase64(data)};
    const TRVXResponse answer =
        fSession.Send(TRVXMethod::Put, fSession.WithToken(QStringLiteral("Photos/Photo")), {}, rvx::Body(photo));
    if (!answer.answered) {
        errorString = rvx::FailureText(answer, TRVXFailureText::MessageAndBody);
        return false;
    }
    // A 401 gets its text here and still ends in false at the last line. Other refusals, such as
    // 500, return false with an empty text, so callers go by the result.
    if (answer.status == 401)
        errorString = kInvalidCredentialsText;
    if (answer.status == 200)
        return rvx::IsServiceAcknowledgement(answer, errorString);
    return answer.status == 409;
}
