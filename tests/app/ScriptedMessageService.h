// A message service for tests: records every message and answers confirmations from a script,
// installed for the lifetime of the object.
#pragma once

#include "app/MessageService.h"

#include <QStringList>
#include <deque>

class ScriptedMessageService final : public IMessageService {
public:
    ScriptedMessageService() { InstallMessageService(this); }
    ~ScriptedMessageService() override { InstallMessageService(nullptr); }

    void ShowMessage(const QString& text) override { messages << text; }
    void Confirm(const QString& question, std::function<void(bool yes)> answered) override
    {
        questions << question;
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        answered(yes);
    }

    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;  // answers to the next confirmations; "no" when the script has run out
};
