// The one way the program tells the user something or asks a yes/no question, and the guard that
// turns an exception escaping an event, timer or slot into a message instead of ending the program.
#pragma once

#include <QString>
#include <functional>

// The answer a question offers as its default, which Return chooses: a question before a step that
// destroys data offers the answer that keeps it.
enum class TDefaultAnswer { Yes, No };

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual void ShowMessage(const QString& text) = 0;
    // Shows the message and calls `acknowledged` once the user has closed it; never when the
    // program ends first. Where nobody reads messages it is shown and acknowledged at once.
    virtual void ShowMessageThen(const QString& text, std::function<void()> acknowledged)
    {
        ShowMessage(text);
        acknowledged();
    }
    // The answer arrives later through `answered` (true for yes); the caller never waits for it.
    virtual void Confirm(const QString& question, std::function<void(bool yes)> answered, TDefaultAnswer byDefault) = 0;
    // The same with yes as the default.
    void Confirm(const QString& question, std::function<void(bool yes)> answered)
    {
        Confirm(question, std::move(answered), TDefaultAnswer::Yes);
    }
    // A question before a step that deletes: no is its default, so Return never deletes.
    void ConfirmDeletion(const QString& question, std::function<void(bool yes)> answered)
    {
        Confirm(question, std::move(answered), TDefaultAnswer::No);
    }
};

// The installed service. Until the window installs its dialogs (and in programs without a window)
// messages go to the trace and questions are answered no.
IMessageService& MessageService();
// Installs a service (not owned); null restores the trace.
void InstallMessageService(IMessageService* service);

// Runs work from an event, timer or slot: an exception is traced and shown through the message
// service. Answers false when the work raised.
bool RunGuarded(const std::function<void()>& work);
