#include "app/MessageService.h"

#include "platform/core/Trace.h"

#include <exception>

namespace {
// Nobody to ask: the message is kept in the trace and a question is answered no, so nothing that
// needs a yes goes ahead unasked.
class TTraceMessageService final : public IMessageService {
public:
    void ShowMessage(const QString& text) override { trace::Write(QStringLiteral("Message: ") + text); }
    void Confirm(const QString& question, std::function<void(bool yes)> answered, TDefaultAnswer) override
    {
        trace::Write(QStringLiteral("Question answered no (no window): ") + question);
        RunGuarded([&] { answered(false); });
    }
};

TTraceMessageService traceService;
IMessageService* installed = nullptr;
}

IMessageService& MessageService()
{
    return installed ? *installed : traceService;
}

void InstallMessageService(IMessageService* service)
{
    installed = service;
}

bool RunGuarded(const std::function<void()>& work)
{
    QString text;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    trace::Write(QStringLiteral("Error: ") + text);
    MessageService().ShowMessage(text);
    return false;
}
