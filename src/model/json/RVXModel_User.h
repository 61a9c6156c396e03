// The cloud service's user model; keys equal the field names.
#pragma once

#include "model/json/JsonModel.h"

// The members are all texts, including zip and the phone numbers, so a zip such as "02134" keeps
// its leading zero and a number may contain signs or spaces.
struct TRVXModel_User {
    QString userName;
    QString fullName;
    QString address;
    QString zip;
    QString email;
    QString phone1;
    QString phone2;
    QString fax;
    QString organization;
    QString city;
    QString state;
    QString organizationID;
    QString role;
    QString appContainer;
    // The capital E belongs to the key here and in the next member, so the spelling has to stay as
    // the service has it.
    QString ExternalSystemUserID;
    QString ExternalSystemUserPWD;
    QString id;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_User;
        using jsonmodel::Field;
        // A member added above also needs an entry here, under the service's exact spelling, or it
        // stays empty after reading.
        return std::tuple(Field("userName", &M::userName), Field("fullName", &M::fullName),
                          Field("address", &M::address), Field("zip", &M::zip), Field("email", &M::email),
                          Field("phone1", &M::phone1), Field("phone2", &M::phone2), Field("fax", &M::fax),
                          Field("organization", &M::organization), Field("city", &M::city), Field("state", &M::state),
                          Field("organizationID", &M::organizationID), Field("role", &M::role),
                          Field("appContainer", &M::appContainer),
                          Field("ExternalSystemUserID", &M::ExternalSystemUserID),
                          Field("ExternalSystemUserPWD", &M::ExternalSystemUserPWD), Field("id", &M::id));
    }
};
