// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipboardBackend.h"

#include <chrono>

// A clipboard that counts its clears and can be made to fail, as one that
// another program holds open does; it keeps the pace period it was given.
class TestClipboard final : public platform::ClipboardBackend {
public:
    void clear() override;
    void setPacePeriod(std::chrono::steady_clock::duration period) override { pacePeriod_ = period; }
    std::chrono::steady_clock::duration pacePeriod() const { return pacePeriod_; }

    void setFailing(bool failing) { failing_ = failing; }
    int clears() const { return clears_; }
    int failures() const { return failures_; }

private:
    bool failing_ = false;
    int clears_ = 0;
    int failures_ = 0;
    std::chrono::steady_clock::duration pacePeriod_{};
};
