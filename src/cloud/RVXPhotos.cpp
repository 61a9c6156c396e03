#include "cloud/RVXPhotos.h"

#include "cloud/RVXAnswer.h"
#include "platform/core/Base64.h"

namespace {

struct TRVXModel_Photo {
    QString name;
    QString data;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("name", &TRVXModel_Photo::name), jsonmodel::Field("data", &TRVXModel_Photo::data));
    }
};

}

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
    data = Base64ToBytes(photo.data);
    return true;
}
