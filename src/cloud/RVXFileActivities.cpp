#include "cloud/RVXFileActivities.h"

#include "cloud/RVXAnswer.h"
#include "cloud/RVXModel_Photo.h"

#include <QDateTime>

bool TRVXFileActivities::PutActivity(const QString& fileID, const QString& fileType, qint32 activity,
                                     const QDateTime& at, QString& errorString)
{
    errorString.clear();
    TRVXModel_ActivityDto record;
    record.userID = fSession.UserOID();
    record.fileID = fileID;
    record.activity = activity;
    record.fileType = fileType;
    // In UTC, written with a "Z".
    record.ActivityDateTime = TDateTime::FromQDateTime(at.isValid() ? at.toUTC() : QDateTime::currentDateTimeUtc());
    const TRVXResponse answer = fSession.Send(TRVXMethod::Put, fSession.WithToken(QStringLiteral("FileActivities/Activity")),
                                              {}, rvx::Body(record));
    // A record without an answer was not recorded: the caller is told, and decides whether to go on.
    if (!answer.answered) {
        errorString = rvx::FailureText(answer, TRVXFailureText::MessageAndBody);
        return false;
    }
    if (answer.status == 401)
        errorString = kInvalidCredentialsText;
    else if (answer.status == 404)
        errorString = QStringLiteral("File not on core!");
    return answer.status == 200 && rvx::IsServiceAcknowledgement(answer, errorString);
}
