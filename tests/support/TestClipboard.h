// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clipboard.h"

// A clipboard that counts its clears and can be made to fail, as one that
// another program holds open does.
class TestClipboard final : public platform::ClipboardBackend {
public:
    void clear() override;

    void setFailing(bool failing) { failing_ = failing; }
    int clears() const { return clears_; }
    int failures() const { return failures_; }

private:
    bool failing_ = false;
    int clears_ = 0;
    int failures_ = 0;
};
