#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/message_presenter.h"

// Answers the plain message boxes (OK or Yes unless told otherwise) and the text questions
// (from a queue; Cancel when it is empty), recording what was shown and asked.
struct ScriptedMessages : MessagePresenter {
    std::vector<MessageBoxRequest> Shown;
    std::vector<TextRequest> Asked;
    bool Answer = true;
    std::deque<std::optional<std::string>> Texts;

    bool Show(const MessageBoxRequest& request) override {
        Shown.push_back(request);
        return Answer;
    }
    std::optional<std::string> AskText(const TextRequest& request) override {
        Asked.push_back(request);
        if (Texts.empty()) return std::nullopt;
        std::optional<std::string> text = Texts.front();
        Texts.pop_front();
        return text;
    }
};
