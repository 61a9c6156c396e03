// Transfer models of a photo file (answer of the download, body of the upload) and of a file
// activity record.
#pragma once

#include "model/json/JsonModel.h"

struct TRVXModel_Photo {
    QString name;
    // The file's bytes in Base64, lines of 76 characters separated by CR LF.
    QString data;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("name", &TRVXModel_Photo::name), jsonmodel::Field("data", &TRVXModel_Photo::data));
    }
};

struct TRVXModel_ActivityDto {
    QString ID;
    QString userID;
    QString fileID;
    // Clock time in UTC.
    TDateTime ActivityDateTime;
    // 0 downloaded to the device, 1 uploaded from it.
    qint32 activity = 0;
    QString fileType;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ActivityDto;
        using jsonmodel::Field;
        return std::tuple(Field("ID", &M::ID), Field("userID", &M::userID), Field("fileID", &M::fileID),
                          Field("ActivityDateTime", &M::ActivityDateTime), Field("activity", &M::activity),
                          Field("fileType", &M::fileType));
    }
};
