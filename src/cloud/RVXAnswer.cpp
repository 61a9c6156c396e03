#include "cloud/RVXAnswer.h"

namespace rvx {

QString UnexpectedAnswerText(const QString& detail)
{
    return QStringLiteral("Unexpected answer from the service: ") + detail;
}

QString ObjectID(const QByteArray& text)
{
    const auto json = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (!json.is_object())
        return {};
    const auto id = json.find("ID");
    return id != json.end() && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString();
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
    if (!answer.answered) {
        errorString = FailureText(answer, failureText);
        return std::nullopt;
    }
    if (responseCode)
        *responseCode = answer.status;
    if (answer.status == 401) {
        errorString = kInvalidCredentialsText;
        return std::nullopt;
    }
    if (answer.status != 200)
        return std::nullopt;
    const QString expected = kind == nlohmann::json::value_t::array ? QStringLiteral("a JSON array")
                                                                      : QStringLiteral("a JSON object");
    nlohmann::json json = nlohmann::json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    if (json.is_discarded()) {
        errorString = UnexpectedAnswerText(answer.body.isEmpty() ? QStringLiteral("an empty answer, expected ") + expected
                                                                 : QStringLiteral("no JSON, expected ") + expected);
        return std::nullopt;
    }
    if (json.type() != kind) {
        errorString = UnexpectedAnswerText(QStringLiteral("expected ") + expected + QStringLiteral(", found ")
                                           + QString::fromUtf8(json.type_name()));
        return std::nullopt;
    }
    return json;
}

}
