// libFuzzer target: the cloud service's answers as the resources and the synchronisation job read
// them: any body of a 200 answer must be refused with a text or read into the models the resources
// fill (object answers: token, user, list hash, photo, program, which also fills a program entity;
// array answers: assigned files, definitions, value lists, item counts, programs), and the "ID" of
// an upload's answer or of a downloaded file must be read or found missing; no crash, no other
// exception, no sanitizer report.
#include "cloud/RVXAnswer.h"
#include "cloud/RVXModel_FileDescriptor.h"
#include "cloud/RVXModel_Photo.h"
#include "cloud/RVXModel_Program.h"
#include "cloud/RVXModels.h"
#include "model/Entities.h"
#include "platform/core/Base64.h"

#include <QUuid>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <jsonmodel::Model M>
void ReadObject(const nlohmann::json& json)
{
    M model;
    QString errorString;
    if (!rvx::ReadModel(json, model, errorString) && errorString.isEmpty())
        Fail("a model refused without a text");
}

template <jsonmodel::Model M>
void ReadArray(const nlohmann::json& json)
{
    OwnedList<M> list;
    QString errorString;
    const bool read = rvx::ReadList(json, list, errorString);
    if (read ? list.size() != json.size() : errorString.isEmpty())
        Fail("a list read short, or refused without a text");
}

std::optional<nlohmann::json> Answer(const QByteArray& body, nlohmann::json::value_t kind)
{
    TRVXResponse answer;
    answer.answered = true;
    answer.status = 200;
    answer.body = body;
    int responseCode = 0;
    QString errorString;
    const auto json = rvx::ReadAnswer(answer, kind, TRVXFailureText::MessageAndBody, &responseCode, errorString);
    if (json.has_value() == !errorString.isEmpty() || responseCode != 200 || (json && json->type() != kind))
        Fail("an answer read and refused at once, or of another kind");
    return json;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto object = Answer(body, nlohmann::json::value_t::object)) {
        ReadObject<TRVXModel_Token>(*object);
        ReadObject<TRVXModel_User>(*object);
        ReadObject<TRVXModel_HashID>(*object);
        TRVXModel_Photo photo;
        QString errorString;
        if (rvx::ReadModel(*object, photo, errorString))
            (void)Base64ToBytes(photo.data);
        TRVXModel_Program program;
        if (rvx::ReadModel(*object, program, errorString)) {
            auto entity = TBOBaseObject::Create<TIBF_Program>();
            FillProgramEntity(program, *entity);
        }
    }
    if (const auto array = Answer(body, nlohmann::json::value_t::array)) {
        ReadArray<TRVXModel_FileDescriptor>(*array);
        ReadArray<TRVXModel_ValueListMapping>(*array);
        ReadArray<TRVXModel_AreaItemClassMappingModule>(*array);
        ReadArray<TRVXModel_ValueListItem>(*array);
        ReadArray<TRVXModel_AreaItemTypeDescriptorWithCount>(*array);
        ReadArray<TRVXModel_ProgramDescriptor>(*array);
    }
    (void)QUuid::fromString(rvx::ObjectID(body));
    return 0;
}
