// A message service for tests: records every message and answers confirmations from a script,
// installed for the lifetime of the object.
#pragma once

#include "app/MessageService.h"

#include <QStringList>
#include <deque>
#include <map>
#include <vector>

class ScriptedMessageService final : public IMessageService {
public:
    ScriptedMessageService() { InstallMessageService(this); }
    ~ScriptedMessageService() override { InstallMessageService(nullptr); }

    void ShowMessage(const QString& text) override { messages << text; }
    // Acknowledged at once unless the test holds acknowledgements back.
    void ShowMessageThen(const QString& text, std::function<void()> acknowledged) override
    {
        messages << text;
        if (holdAcknowledgements)
            unacknowledged.push_back(std::move(acknowledged));
        else
            acknowledged();
    }
    // The user closes every message held back, in the order they were shown.
    void AcknowledgeAll()
    {
        auto pending = std::move(unacknowledged);
        unacknowledged.clear();
        for (auto& acknowledged : pending)
            acknowledged();
    }
    using IMessageService::Confirm;
    // Answered at once from the script unless the test holds questions open for Answer.
    void Confirm(const QString& question, std::function<void(bool yes)> answered, TDefaultAnswer byDefault) override
    {
        questions << question;
        defaultOf[question] = byDefault;
        if (holdQuestions) {
            unanswered.push_back(std::move(answered));
            return;
        }
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        answered(yes);
    }

    // The user answers every question held open, in the order they were asked.
    void Answer(bool yes)
    {
        auto pending = std::move(unanswered);
        unanswered.clear();
        for (auto& answered : pending)
            answered(yes);
    }

    QStringList messages;
    QStringList questions;
    std::map<QString, TDefaultAnswer> defaultOf;  // the answer each question offered as its default, by its text
    std::deque<bool> answers;  // answers to the next confirmations; "no" when the script has run out
    bool holdAcknowledgements = false;
    std::vector<std::function<void()>> unacknowledged;
    bool holdQuestions = false;
    std::vector<std::function<void(bool yes)>> unanswered;
};
