// The client of a case file: contact, addresses, a small set of generic value slots and five
// expression blocks (whose writes never mark the file as modified).
#pragma once

#include "model/BOBaseObject.h"

class TIBF_File;

class TIBF_ClientInfo : public TBOBaseObject {
    QIRA_CLASS(TIBF_ClientInfo)
    QIRA_ID
    QIRA_PROPERTY(NString, ClassIdentifier)
    QIRA_PROPERTY(QString, Company)
    QIRA_PROPERTY(QString, Title)
    QIRA_PROPERTY(QString, FirstName)
    QIRA_PROPERTY(QString, LastName)
    QIRA_PROPERTY(QString, PreferredName)
    QIRA_PROPERTY(QString, PhoneCell)
    QIRA_PROPERTY(QString, EmailPrimary)
    QIRA_PROPERTY(QString, EmailSecondary)
    QIRA_PROPERTY(QString, PhoneBusiness)
    QIRA_PROPERTY(QString, PhoneHome)
    QIRA_PROPERTY(QString, PhoneFax)
    QIRA_PROPERTY(QString, WebAddress)
    QIRA_PROPERTY(QString, StreetAddress1)
    QIRA_PROPERTY(QString, StreetAddress2)
    QIRA_PROPERTY(QString, SuiteOrUnit)
    QIRA_PROPERTY(QString, City)
    QIRA_PROPERTY(QString, State)
    QIRA_PROPERTY(QString, Zip)
    QIRA_PROPERTY(bool, MailingSameAsProperty)
    QIRA_PROPERTY(QString, MailingStreetAddress1)
    QIRA_PROPERTY(QString, MailingStreetAddress2)
    QIRA_PROPERTY(QString, MailingSuiteOrUnit)
    QIRA_PROPERTY(QString, MailingCity)
    QIRA_PROPERTY(QString, MailingState)
    QIRA_PROPERTY(QString, MailingZip)
    QIRA_REFERENCE_AS(TIBF_File, _File, File, false, Assign)
    QIRA_FAMILY(NString, SExpressions, 5, StorePlain)
    QIRA_PROPERTY(NString, SUnlimited_1)
    QIRA_PROPERTY(NString, S8000_1)
    QIRA_FAMILY(NString, S100_, 10, Assign)
    QIRA_FAMILY(NDouble, F, 10, Assign)
    QIRA_FAMILY(NInt, I, 10, Assign)
    QIRA_FAMILY(NBool, B, 10, Assign)
public:
    // The built-in mapping of client information that names no class of its own.
    static inline const QString DefaultMapping = QStringLiteral("DefaultClientInfoMapping");
    // ClassIdentifier when it holds a non-empty text, else DefaultMapping.
    QString GetClassIdentifier() const override;
    QStringList GetSExpressions() const override;
};
