// The message service of the window: message boxes that open without a nested event loop (no code
// waits on them) and, while open, block the windows under them and stay inside the program's window.
#pragma once

#include "app/MessageService.h"

class TDialogMessageService final : public IMessageService {
public:
    void ShowMessage(const QString& text) override;
    void ShowMessageThen(const QString& text, std::function<void()> acknowledged) override;
    using IMessageService::Confirm;
    void Confirm(const QString& question, std::function<void(bool yes)> answered, TDefaultAnswer byDefault) override;
};
