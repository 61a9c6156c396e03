// Reading the service's answers the same way in every resource: status branches, failure texts,
// the JSON kind expected, and models read from an answer without letting bad data escape.
#pragma once

#include "cloud/RVXToken.h"
#include "model/json/JsonModel.h"

#include <nlohmann/json.hpp>
#include <optional>

// Whether a request failure's text carries the answer body behind the message.
enum class TRVXFailureText { MessageOnly, MessageAndBody };

namespace rvx {

// What a reading of a JSON text finds without building it: its kind (discarded when it is no
// JSON), and the "ID" text of a root object (empty when it has none or its "ID" is no text; a
// repeated "ID" counts with its last value, as in the built tree).
struct TJsonShape {
    nlohmann::json::value_t kind = nlohmann::json::value_t::discarded;
    QString rootID;
};
TJsonShape ReadShape(const QByteArray& text);

// The JSON of a 200 answer of the expected kind (object or array). Otherwise sets `errorString`:
// 401 the invalid-credentials text; a request failure "Exception: " + message (+ body); a 200
// answer of another kind, empty or not JSON a text saying so; any other status nothing.
// `responseCode` is written when an answer below 500 arrived.
std::optional<nlohmann::json> ReadAnswer(const TRVXResponse& answer, nlohmann::json::value_t kind,
                                         TRVXFailureText failureText, int* responseCode, QString& errorString);
// The same check of a 200 answer's JSON and kind, read without building it (for large answers
// kept as text): its shape, or nothing with the same error texts.
std::optional<TJsonShape> CheckAnswer(const TRVXResponse& answer, nlohmann::json::value_t kind,
                                      TRVXFailureText failureText, int* responseCode, QString& errorString);

// Whether a 200 answer to a route that defines no answer body (a photo or an activity record put)
// is the service's: empty or JSON. A page of a proxy or a portal in its place sets `errorString`.
bool IsServiceAcknowledgement(const TRVXResponse& answer, QString& errorString);

// The "ID" text of a JSON object (an upload's answer, a downloaded entity graph); empty when the
// text is no JSON object or its "ID" is no text.
QString ObjectID(const QByteArray& text);

// The text of a request failure as the resources report it.
QString FailureText(const TRVXResponse& answer, TRVXFailureText failureText);

// The error text of an answer whose content does not fit the model.
QString UnexpectedAnswerText(const QString& detail);

// Reads one model from parsed JSON; false with an error text when a value has the wrong kind.
template <jsonmodel::Model M>
bool ReadModel(const nlohmann::json& json, M& model, QString& errorString)
{
    try {
        jsonmodel::detail::ReadModel(json, model);
        return true;
    } catch (const std::exception& e) {
        errorString = UnexpectedAnswerText(QString::fromUtf8(e.what()));
        return false;
    }
}

// Appends every element of an array answer as a model, in answer order; stops at the first bad one.
template <jsonmodel::Model M>
bool ReadList(const nlohmann::json& array, OwnedList<M>& data, QString& errorString)
{
    for (const auto& element : array) {
        auto model = std::make_unique<M>();
        if (!ReadModel(element, *model, errorString))
            return false;
        data.push_back(std::move(model));
    }
    return true;
}

// The model as the JSON body of a request.
template <jsonmodel::Model M>
QByteArray Body(const M& model)
{
    return jsonmodel::ToJson(model).toUtf8();
}

}
