// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window, driven through the test seams as a person and the
// desktop would drive it: clicks, keys, input method text, menu commands and
// shortcuts, answers at every dialog, ticks of the timer, a clipboard that
// another program holds, resizes. It reads back the same observation the
// reference model gives.
#pragma once

#include "Observation.h"
#include "Steps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TForm1;

namespace model {

class DesktopDialogs;
class DesktopClipboard;

class ProgramUnderTest {
public:
    // A new window, not yet shown; folder is the test folder, which the
    // caller has laid out as startingFolder() says.
    explicit ProgramUnderTest(std::string folder);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    void take(const Step& step);
    Observation observe() const;
    bool ended() const;

    // The editor's selection anchor and caret, in characters of its text.
    std::pair<std::int64_t, std::int64_t> caret() const;
    // The window's size as the program reads it.
    std::pair<int, int> windowSize() const;

private:
    void run(const Script& script);
    void sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);

    std::string folder_;
    DesktopDialogs* dialogs_ = nullptr;
    DesktopClipboard* clipboard_ = nullptr;
    std::unique_ptr<TForm1> form_;
    int terminateRequestsBefore_ = 0;
};

} // namespace model
