/*
 * Describes the client entity to the run-time type system and supplies its two overridden getters.
 * The description ties property names to a field and a setter of the class, so generic code can
 * read and write a client by name; RegisterModelClasses requests it when it fills the global
 * registry. The getters work on the fields directly: one gives the class identifier with a
 * built-in fallback, the other the texts of the expression family.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

// Built on the first call and kept in a function-local static, which C++ initialises once even
// when threads race. The base class description is requested inside the chain, so it exists before
// this one is built. Callers may keep the returned reference, or pointers into the description.
const rtti::ClassInfo& TIBF_ClientInfo::StaticClassInfo()
{
    using C = TIBF_ClientInfo;
    using attr::Caption, attr::Detail, attr::List;
    // Order matters in this chain: Attributes, FieldName and Join qualify the member declared just
    // before them. Each entry must match a macro in the class, so QIRA_PROPERTY(QString, Company)
    // pairs with FCompany and SetCompany, while the _File reference uses FFile and Set_File. The
    // class name counts too: a class mapping fits a client only when its target type with a
    // leading "T" equals it, as "IBF_ClientInfo" does.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_ClientInfo"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({Caption(u"Client Info"_s)})
        .Id(&C::FID, u"IBF_ClientInfo_ID"_s)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
            .Attributes({Caption(u"Class Identifier"_s), Detail(false), List(false)})
        .Property(u"Company"_s, &C::FCompany, &C::SetCompany).Attributes({Caption(u"Company"_s), Detail(true), List(true)})
        .Property(u"Title"_s, &C::FTitle, &C::SetTitle).Attributes({Caption(u"Title"_s), Detail(true)})
        .Property(u"FirstName"_s, &C::FFirstName, &C::SetFirstName)
            .Attributes({Caption(u"First Name"_s), Detail(true), List(true)})
        .Property(u"LastName"_s, &C::FLastName, &C::SetLastName).Attributes({Caption(u"Last Name"_s), Detail(true), List(true)})
        .Property(u"PreferredName"_s, &C::FPreferredName, &C::SetPreferredName)
            .Attributes({Caption(u"Preferred Name"_s), Detail(true), List(true)})
        .Property(u"PhoneCell"_s, &C::FPhoneCell, &C::SetPhoneCell).Attributes({Caption(u"Cell Phone"_s), Detail(true), List(true)})
        .Property(u"EmailPrimary"_s, &C::FEmailPrimary, &C::SetEmailPrimary)
            .Attributes({Caption(u"Primary Email"_s), Detail(true), List(true)})
        .Property(u"EmailSecondary"_s, &C::FEmailSecondary, &C::SetEmailSecondary)
            .Attributes({Caption(u"Secondary Email"_s), Detail(true)})
        .Property(u"PhoneBusiness"_s, &C::FPhoneBusiness, &C::SetPhoneBusiness)
            .Attributes({Caption(u"Business Phone"_s), Detail(true), List(true)})
        .Property(u"PhoneHome"_s, &C::FPhoneHome, &C::SetPhoneHome).Attributes({Caption(u"Home Phone"_s), Detail(true)})
        .Property(u"PhoneFax"_s, &C::FPhoneFax, &C::SetPhoneFax).Attributes({Caption(u"Fax"_s), Detail(true), List(true)})
        .Property(u"WebAddress"_s, &C::FWebAddress, &C::SetWebAddress).Attributes({Caption(u"Web Address"_s), Detail(true)})
        .Property(u"StreetAddress1"_s, &C::FStreetAddress1, &C::SetStreetAddress1)
            .Attributes({Caption(u"Street Address 1"_s), Detail(true)})
        .Property(u"StreetAddress2"_s, &C::FStreetAddress2, &C::SetStreetAddress2)
            .Attributes({Caption(u"Street Address 2"_s), Detail(true)})
        .Property(u"SuiteOrUnit"_s, &C::FSuiteOrUnit, &C::SetSuiteOrUnit).Attributes({Caption(u"Suite or Unit"_s), Detail(true)})
        .Property(u"City"_s, &C::FCity, &C::SetCity).Attributes({Caption(u"City"_s), Detail(true)})
        .Property(u"State"_s, &C::FState, &C::SetState).Attributes({Caption(u"State"_s), Detail(true)})
        .Property(u"Zip"_s, &C::FZip, &C::SetZip).Attributes({Caption(u"Zip"_s), Detail(true)})
        .Property(u"MailingSameAsProperty"_s, &C::FMailingSameAsProperty, &C::SetMailingSameAsProperty)
            .Attributes({Caption(u"Mailing Same As Property"_s), Detail(true)})
        .Property(u"MailingStreetAddress1"_s, &C::FMailingStreetAddress1, &C::SetMailingStreetAddress1)
            .Attributes({Caption(u"Mailing Street Address 1"_s), Detail(true)})
        .Property(u"MailingStreetAddress2"_s, &C::FMailingStreetAddress2, &C::SetMailingStreetAddress2)
            .Attributes({Caption(u"Mailing Street Address 2"_s), Detail(true)})
        .Property(u"MailingSuiteOrUnit"_s, &C::FMailingSuiteOrUnit, &C::SetMailingSuiteOrUnit)
            .Attributes({Caption(u"Mailing Suite or Unit"_s), Detail(true)})
        .Property(u"MailingCity"_s, &C::FMailingCity, &C::SetMailingCity).Attributes({Caption(u"Mailing City"_s), Detail(true)})
        .Property(u"MailingState"_s, &C::FMailingState, &C::SetMailingState)
            .Attributes({Caption(u"Mailing State"_s), Detail(true)})
        .Property(u"MailingZip"_s, &C::FMailingZip, &C::SetMailingZip).Attributes({Caption(u"Mailing Zip"_s), Detail(true)})
        .Reference(u"_File"_s, &C::FFile, &C::Set_File).FieldName(u"FFile"_s).Join(u"IBF_ClientInfo_File_ID"_s)
            .Attributes({Caption(u"File"_s)})
        .Family(u"SExpressions"_s, &C::FSExpressions, &C::SetSExpressions)
        .Property(u"SUnlimited_1"_s, &C::FSUnlimited_1, &C::SetSUnlimited_1)
        .Property(u"S8000_1"_s, &C::FS8000_1, &C::SetS8000_1)
        .Family(u"S100_"_s, &C::FS100_, &C::SetS100_)
        .Family(u"F"_s, &C::FF, &C::SetF)
        .Family(u"I"_s, &C::FI, &C::SetI)
        .Family(u"B"_s, &C::FB, &C::SetB)
        .Build());
    return info;
}

// Gives the identifier under which the class mapping of this client is looked up. The fallback is
// computed on each call and not written to the field, so a client without a class of its own stays
// stored that way.
QString TIBF_ClientInfo::GetClassIdentifier() const
{
    // GetValueOrDefault turns null into an empty text, so Value() is read only when the field
    // holds something. Null and "" both give "DefaultClientInfoMapping"; a text of one blank is
    // not empty and is returned as it stands.
    return FClassIdentifier.GetValueOrDefault().isEmpty() ? DefaultMapping : FClassIdentifier.Value();
}

// Returns a list by value, so a caller that changes it leaves the five slots of the family
// untouched.
QStringList TIBF_ClientInfo::GetSExpressions() const
{
    return NonEmptyExpressionBlocks(FSExpressions);
}
