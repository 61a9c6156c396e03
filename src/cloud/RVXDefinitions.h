// The definitions that make item classes configurable: value-list mappings, the class mappings
// grouped by mapping module, and the values of one value list.
#pragma once

#include "cloud/RVXAnswer.h"
#include "cloud/RVXModels.h"

// A resource whose one operation fills `data` from an array answer.
template <class M>
class TRVXListResource {
public:
    explicit TRVXListResource(TRVXToken& session) : fSession(session) {}

    // Holds the models of the latest fetch only; the next one destroys them, so pointers into the
    // list must not be kept across calls.
    OwnedList<M> data;

protected:
    // Empties `data` before sending, so a failed request leaves no models of an earlier answer. A
    // bad element ends the reading with false while the models before it stay in `data`.
    // `responseCode` is not written when no answer below 500 arrived, so callers should set it
    // beforehand.
    bool Fetch(const QString& resource, const std::vector<TRVXQueryParam>& query, int& responseCode, QString& errorString)
    {
        errorString.clear();
        data.clear();
        const TRVXResponse answer = fSession.Send(TRVXMethod::Get, resource, query);
        const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::array, TRVXFailureText::MessageAndBody,
                                          &responseCode, errorString);
        return json && rvx::ReadList(*json, data, errorString);
    }

    // Held by reference: the session must outlive the resource.
    TRVXToken& fSession;
};

class TRVXValueListTypes : public TRVXListResource<TRVXModel_ValueListMapping> {
public:
    using TRVXListResource::TRVXListResource;
    bool GetValueListTypes(int& responseCode, QString& errorString)
    {
        return Fetch(QStringLiteral("ValueListTypes"), {}, responseCode, errorString);
    }
};

class TRVXAreaItemTypes : public TRVXListResource<TRVXModel_AreaItemClassMappingModule> {
public:
    using TRVXListResource::TRVXListResource;
    bool GetAreaItemTypes(int& responseCode, QString& errorString)
    {
        return Fetch(QStringLiteral("AreaItemTypes/MappingGroups"), {}, responseCode, errorString);
    }
};

class TRVXValueListItems : public TRVXListResource<TRVXModel_ValueListItem> {
public:
    using TRVXListResource::TRVXListResource;
    // `data` does not record which class it belongs to, and a call for a second class replaces the
    // first one's values.
    bool GetAllValueListItems(const QString& classIdentifier, int& responseCode, QString& errorString)
    {
        return Fetch(QStringLiteral("ValueListItems"), {{QStringLiteral("classIdentifier"), classIdentifier}},
                     responseCode, errorString);
    }
};
