// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Answers the program's dialogs in place of a person, in the order they are
// queued, and records every dialog shown. Each answer may run something while
// its dialog is "open", such as timer ticks. Error boxes are answered with OK
// on their own, and recorded like the rest.
class ScriptedDialogs final : public platform::DialogHost {
public:
    using WhileOpen = std::function<void()>;

    struct Shown {
        std::variant<platform::MessageRequest, platform::InputRequest, platform::SaveRequest> request;

        bool isError() const;
        const platform::MessageRequest& message() const;
        const platform::InputRequest& input() const;
        const platform::SaveRequest& save() const;
    };

    void answerMessage(platform::DialogResult answer, WhileOpen whileOpen = {});
    // nullopt: Cancel, Esc or the close box.
    void answerInput(std::optional<std::string> answer, WhileOpen whileOpen = {});
    // nullopt: the save dialog cancelled.
    void answerSave(std::optional<std::string> path, WhileOpen whileOpen = {},
                    int filterIndex = 0);
    // Runs while the next error box is open.
    void whileNextErrorBoxOpen(WhileOpen whileOpen);

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> errorTexts() const;
    bool allAnswersUsed() const { return answers_.empty(); }

    platform::DialogResult showMessage(const platform::MessageRequest& request) override;
    std::optional<std::string> showInputPrompt(const platform::InputRequest& request) override;
    std::optional<platform::SaveChoice> showSaveDialog(const platform::SaveRequest& request) override;

private:
    struct SaveAnswer {
        std::optional<std::string> path;
        int filterIndex;
    };
    using Answer = std::variant<platform::DialogResult, std::optional<std::string>, SaveAnswer>;
    struct Step {
        Answer answer;
        WhileOpen whileOpen;
    };

    template <class T>
    std::optional<T> next(const char* what);

    std::deque<Step> answers_;
    std::vector<Shown> shown_;
    WhileOpen whileErrorBox_;
};
