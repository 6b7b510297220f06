// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPrompt.h"

#include "DialogHosting.h"

namespace platform {

std::string InputPrompt::exec(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText)
{
    const std::optional<std::string> answer =
        dialogHost().showInputPrompt({caption, prompt, defaultText});
    // No answer gives the default text, which the caller can't tell from that text being accepted;
    // an empty answer stays empty.
    return answer.value_or(defaultText);
}

} // namespace platform
