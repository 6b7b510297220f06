// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using platform::DialogResult;
using platform::InputRequest;
using platform::MessageKind;
using platform::MessageRequest;
using platform::SaveChoice;
using platform::SaveRequest;

// Plays back a queue of prepared answers to the dialogs a test brings up and records each request.
// The answer methods append steps, and each show method records its request and, unless it is an
// error box, takes the front step through next(). Queue order must therefore match the order in
// which dialogs appear. An unexpected dialog fails the test but still gets a cancelling answer, so
// the run goes on.
bool ScriptedDialogs::Shown::isError() const
{
    const auto* message = std::get_if<MessageRequest>(&request);
    return message != nullptr && message->kind == MessageKind::Error;
}

const MessageRequest& ScriptedDialogs::Shown::message() const { return std::get<MessageRequest>(request); }
const InputRequest& ScriptedDialogs::Shown::input() const { return std::get<InputRequest>(request); }
const SaveRequest& ScriptedDialogs::Shown::save() const { return std::get<SaveRequest>(request); }

void ScriptedDialogs::answerMessage(DialogResult answer, WhileOpen whileOpen)
{
    answers_.push_back({answer, std::move(whileOpen)});
}

void ScriptedDialogs::answerInput(std::optional<std::string> answer, WhileOpen whileOpen)
{
    answers_.push_back({std::move(answer), std::move(whileOpen)});
}

void ScriptedDialogs::answerSave(std::optional<std::string> path, WhileOpen whileOpen, int filterIndex)
{
    answers_.push_back({SaveAnswer{std::move(path), filterIndex}, std::move(whileOpen)});
}

void ScriptedDialogs::whileNextErrorBoxOpen(WhileOpen whileOpen)
{
    whileErrorBox_ = std::move(whileOpen);
}

std::vector<std::string> ScriptedDialogs::errorTexts() const
{
    std::vector<std::string> texts;
    for (const Shown& shown : shown_)
        if (shown.isError())
            texts.push_back(shown.message().text);
    return texts;
}

// T is the kind of answer the caller needs; an empty result means the script did not fit, and the
// failure is already reported.
template <class T>
std::optional<T> ScriptedDialogs::next(const char* what)
{
    if (answers_.empty()) {
        ADD_FAILURE() << "a " << what << " was shown that the script did not expect";
        return std::nullopt;
    }
    Step step = std::move(answers_.front());
    answers_.pop_front();
    // The mismatched step is already off the queue, so it is used up and its callback does not
    // run.
    if (!std::holds_alternative<T>(step.answer)) {
        ADD_FAILURE() << "a " << what << " was shown where the script expected another dialog";
        return std::nullopt;
    }
    // The step has left the queue by now, so a dialog opened from this callback takes the
    // following answer.
    if (step.whileOpen)
        step.whileOpen();
    return std::get<T>(step.answer);
}

DialogResult ScriptedDialogs::showMessage(const MessageRequest& request)
{
    shown_.push_back({request});
    if (request.kind == MessageKind::Error) {
        // Emptying the member before the call makes the callback run once, and lets it set another
        // for a later box.
        if (WhileOpen whileOpen = std::exchange(whileErrorBox_, {}))
            whileOpen();
        return DialogResult::OK;
    }
    return next<DialogResult>("message dialog").value_or(DialogResult::Cancel);
}

std::optional<std::string> ScriptedDialogs::showInputPrompt(const InputRequest& request)
{
    shown_.push_back({request});
    // The outer optional is empty when the script did not fit, the inner one on Cancel; both come
    // back as nullopt.
    return next<std::optional<std::string>>("input prompt").value_or(std::nullopt);
}

std::optional<SaveChoice> ScriptedDialogs::showSaveDialog(const SaveRequest& request)
{
    shown_.push_back({request});
    const std::optional<SaveAnswer> answer = next<SaveAnswer>("save dialog");
    if (!answer || !answer->path)
        return std::nullopt;
    return SaveChoice{*answer->path, answer->filterIndex};
}
