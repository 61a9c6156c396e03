/*
 * Judges a service answer in steps: was there one, is its status 200, is its JSON of the expected
 * kind. ReadAnswer and CheckAnswer share these steps and differ in the result: the first parses a
 * full tree, the second runs the text through an event reader that keeps just the root kind and
 * ID. Both return nothing on failure. The kind `discarded` stands for text that is no JSON.
 */
#include "cloud/RVXAnswer.h"

namespace rvx {

QString UnexpectedAnswerText(const QString& detail)
{
    return QStringLiteral("Unexpected answer from the service: ") + detail;
}

namespace {

// Follows a JSON text's events without building it: the first value's kind, and the last "ID"
// text among the members of a root object.
class ShapeReader {
public:
    using json = nlohmann::json;

    // Each handler returns true to let the parser go on. Value notes the kind if this is the first
    // value and ends the wait for an ID.
    bool null() { return Value(json::value_t::null); }
    bool boolean(bool) { return Value(json::value_t::boolean); }
    bool number_integer(json::number_integer_t) { return Value(json::value_t::number_integer); }
    bool number_unsigned(json::number_unsigned_t) { return Value(json::value_t::number_unsigned); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(json::value_t::number_float); }
    bool string(json::string_t& text)
    {
        // Must come before Value, which clears atRootID.
        if (depth == 1 && atRootID)
            shape.rootID = QString::fromStdString(text);
        return Value(json::value_t::string);
    }
    bool binary(json::binary_t&) { return Value(json::value_t::binary); }
    bool start_object(std::size_t)
    {
        Value(json::value_t::object);
        // Raised after Value, so the members of a root object are at depth 1. In
        // {"ID":"a","x":{"ID":"b"}} the inner ID is met at depth 2 and "a" is kept.
        ++depth;
        return true;
    }
    bool key(json::string_t& name)
    {
        atRootID = depth == 1 && name == "ID";
        // A repeated ID starts afresh, so {"ID":"a","ID":5} ends with an empty rootID: the last
        // one counts, and it is no text.
        if (atRootID)
            shape.rootID.clear();
        return true;
    }
    bool end_object()
    {
        --depth;
        return true;
    }
    bool start_array(std::size_t)
    {
        Value(json::value_t::array);
        ++depth;
        return true;
    }
    bool end_array()
    {
        --depth;
        return true;
    }
    // Returning false makes sax_parse fail, and ReadShape then drops what was collected so far.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    TJsonShape shape;

private:
    bool Value(json::value_t kind)
    {
        if (!started)
            shape.kind = kind;
        started = true;
        atRootID = false;
        return true;
    }

    int depth = 0;
    bool started = false;
    bool atRootID = false;
};

// The same kind names as a built tree gives ("number" for every kind of number).
QString KindName(nlohmann::json::value_t kind)
{
    // Building a json value from a kind gives an empty value of that kind, whose type name is the
    // one wanted.
    return QString::fromUtf8(nlohmann::json(kind).type_name());
}

// The status branches every answer goes through; true for a 200 answer.
bool IsAnsweredOk(const TRVXResponse& answer, TRVXFailureText failureText, int* responseCode, QString& errorString)
{
    // Without an answer there is no status, so responseCode keeps the caller's value.
    if (!answer.answered) {
        errorString = FailureText(answer, failureText);
        return false;
    }
    if (responseCode)
        *responseCode = answer.status;
    if (answer.status == 401) {
        errorString = kInvalidCredentialsText;
        return false;
    }
    // Any other status, such as 404, returns false with errorString untouched; the caller learns
    // of it through responseCode.
    return answer.status == 200;
}

// Whether a 200 answer's JSON is of the expected kind; else the text saying what it is.
bool IsExpectedKind(const TRVXResponse& answer, nlohmann::json::value_t found, nlohmann::json::value_t kind,
                    QString& errorString)
{
    // Any kind other than array is worded as an object, so callers should expect one of these two.
    const QString expected = kind == nlohmann::json::value_t::array ? QStringLiteral("a JSON array")
                                                                      : QStringLiteral("a JSON object");
    if (found == nlohmann::json::value_t::discarded) {
        errorString = UnexpectedAnswerText(answer.body.isEmpty() ? QStringLiteral("an empty answer, expected ") + expected
                                                                 : QStringLiteral("no JSON, expected ") + expected);
        return false;
    }
    if (found != kind) {
        errorString = UnexpectedAnswerText(QStringLiteral("expected ") + expected + QStringLiteral(", found ") + KindName(found));
        return false;
    }
    return true;
}

}

TJsonShape ReadShape(const QByteArray& text)
{
    ShapeReader reader;
    // The whole text has to be one JSON value: "{} x" fails although it starts with a valid
    // object.
    if (!nlohmann::json::sax_parse(text.constBegin(), text.constEnd(), &reader))
        return {};
    return reader.shape;
}

// An array, plain value or broken text gives an empty result, just like an object without a text
// ID.
QString ObjectID(const QByteArray& text)
{
    const TJsonShape shape = ReadShape(text);
    return shape.kind == nlohmann::json::value_t::object ? shape.rootID : QString();
}

bool IsServiceAcknowledgement(const TRVXResponse& answer, QString& errorString)
{
    // A blank body passes without being parsed, and so does JSON of any kind. The status is not
    // looked at here, and errorString changes only on refusal.
    if (answer.body.trimmed().isEmpty() || ReadShape(answer.body).kind != nlohmann::json::value_t::discarded)
        return true;
    errorString = UnexpectedAnswerText(QStringLiteral("no JSON"));
    return false;
}

QString FailureText(const TRVXResponse& answer, TRVXFailureText failureText)
{
    QString text = QStringLiteral("Exception: ") + answer.failureMessage;
    if (failureText == TRVXFailureText::MessageAndBody)
        text += QString::fromUtf8(answer.body);
    return text;
}

std::optional<nlohmann::json> ReadAnswer(const TRVXResponse& answer, nlohmann::json::value_t kind,
                                         TRVXFailureText failureText, int* responseCode, QString& errorString)
{
    if (!IsAnsweredOk(answer, failureText, responseCode, errorString))
        return std::nullopt;
    // The last argument turns exceptions off: broken text gives a value of kind `discarded`, which
    // IsExpectedKind turns into an error text.
    nlohmann::json json = nlohmann::json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    if (!IsExpectedKind(answer, json.type(), kind, errorString))
        return std::nullopt;
    return json;
}

std::optional<TJsonShape> CheckAnswer(const TRVXResponse& answer, nlohmann::json::value_t kind,
                                      TRVXFailureText failureText, int* responseCode, QString& errorString)
{
    if (!IsAnsweredOk(answer, failureText, responseCode, errorString))
        return std::nullopt;
    // No tree is built here, which spares memory on a large answer when the caller needs only its
    // shape.
    TJsonShape shape = ReadShape(answer.body);
    if (!IsExpectedKind(answer, shape.kind, kind, errorString))
        return std::nullopt;
    return shape;
}

}
