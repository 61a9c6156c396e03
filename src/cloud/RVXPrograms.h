// The programs assigned to the signed-in user: their descriptors, then each program in full.
#pragma once

#include "cloud/RVXModel_Program.h"
#include "cloud/RVXAnswer.h"
#include "cloud/RVXModels.h"

class TRVXPrograms {
public:
    explicit TRVXPrograms(TRVXToken& session) : fSession(session) {}

    OwnedList<TRVXModel_ProgramDescriptor> programDescriptors;
    // Programs read so far, in call order; emptied only by the two list operations.
    OwnedList<TRVXModel_Program> programs;

    bool GetAllPrograms(int& responseCode, QString& errorString);
    bool GetAssignedPrograms(int& responseCode, QString& errorString);
    bool GetProgram(const QString& programID, int& responseCode, QString& errorString);
    bool GetProgramCompressed(const QString& programID, int& responseCode, QString& errorString);

private:
    bool GetDescriptors(const QString& resource, TRVXFailureText failureText, int& responseCode, QString& errorString);
    bool ReadProgram(const QString& resource, const QString& programID, int& responseCode, QString& errorString);

    TRVXToken& fSession;
};
