/*
 * Reads program lists and single programs from the service into the two public lists of
 * TRVXPrograms. The two list operations share GetDescriptors, and the two program operations share
 * ReadProgram, with the resource as their main difference. A list operation belongs before the
 * program calls, because it empties the programs read so far.
 */
#include "cloud/RVXPrograms.h"

#include "cloud/RVXAnswer.h"

bool TRVXPrograms::GetDescriptors(const QString& resource, TRVXFailureText failureText, int& responseCode,
                                  QString& errorString)
{
    errorString.clear();
    // Emptied before the request is sent, so a failed call does not leave the results of an
    // earlier one behind.
    programDescriptors.clear();
    programs.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, resource);
    const auto json =
        rvx::ReadAnswer(answer, nlohmann::json::value_t::array, failureText, &responseCode, errorString);
    return json && rvx::ReadList(*json, programDescriptors, errorString);
}

bool TRVXPrograms::GetAllPrograms(int& responseCode, QString& errorString)
{
    return GetDescriptors(QStringLiteral("Programs"), TRVXFailureText::MessageOnly, responseCode, errorString);
}

bool TRVXPrograms::GetAssignedPrograms(int& responseCode, QString& errorString)
{
    return GetDescriptors(QStringLiteral("Programs/AssignedPrograms"), TRVXFailureText::MessageAndBody, responseCode,
                          errorString);
}

bool TRVXPrograms::ReadProgram(const QString& resource, const QString& programID, int& responseCode,
                               QString& errorString)
{
    errorString.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, resource, {{QStringLiteral("id"), programID}});
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly,
                                      &responseCode, errorString);
    if (!json)
        return false;
    // The model is filled apart and joins the list only once it was read completely, so a failure
    // leaves the list as it was. There is no test for duplicates: asking twice for one id gives
    // two entries.
    auto program = std::make_unique<TRVXModel_Program>();
    if (!rvx::ReadModel(*json, *program, errorString))
        return false;
    programs.push_back(std::move(program));
    return true;
}

bool TRVXPrograms::GetProgram(const QString& programID, int& responseCode, QString& errorString)
{
    return ReadProgram(QStringLiteral("Programs/Program"), programID, responseCode, errorString);
}

bool TRVXPrograms::GetProgramCompressed(const QString& programID, int& responseCode, QString& errorString)
{
    return ReadProgram(QStringLiteral("Programs/ProgramCompressed"), programID, responseCode, errorString);
}
