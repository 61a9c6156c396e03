// The one way the program tells the user something or asks a yes/no question, and the guard that
// turns an exception escaping an event, timer or slot into a message instead of ending the program.
#pragma once

#include <QString>
#include <functional>

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual void ShowMessage(const QString& text) = 0;
    // The answer arrives later through `answered` (true for yes); the caller never waits for it.
    virtual void Confirm(const QString& question, std::function<void(bool yes)> answered) = 0;
};

// Message boxes that open without a nested event loop, so nothing ever blocks on them.
class TDialogMessageService final : public IMessageService {
public:
    void ShowMessage(const QString& text) override;
    void Confirm(const QString& question, std::function<void(bool yes)> answered) override;
};

// The installed service; the dialog service until another one is installed.
IMessageService& MessageService();
// Installs a service (not owned); null restores the dialog service.
void InstallMessageService(IMessageService* service);

// Runs work from an event, timer or slot: an exception is traced and shown through the message
// service. Answers false when the work raised.
bool RunGuarded(const std::function<void()>& work);
