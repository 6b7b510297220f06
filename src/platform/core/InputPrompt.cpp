// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPrompt.h"

#include "DialogHosting.h"

#include <cstddef>

namespace platform {

namespace {

// The UTF-16 units of the UTF-8 sequence a byte starts: two for one of four
// bytes (beyond the Basic Multilingual Plane), none for a continuation byte.
std::size_t utf16UnitsStartedBy(unsigned char byte)
{
    if ((byte & 0xC0U) == 0x80U)
        return 0;
    return byte >= 0xF0U ? 2 : 1;
}

// The longest start of the text that is at most `units` UTF-16 units and
// ends where a character does.
std::string cutToUtf16Units(const std::string& text, std::size_t units)
{
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t more = utf16UnitsStartedBy(static_cast<unsigned char>(text[i]));
        if (used + more > units)
            return text.substr(0, i);
        used += more;
    }
    return text;
}

} // namespace

InputRequest inputRequest(const std::string& caption, const std::string& prompt,
                          const std::string& defaultText)
{
    return {caption, prompt, cutToUtf16Units(defaultText, InputRequest::maxLength)};
}

std::string InputPrompt::exec(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText)
{
    const std::optional<std::string> answer =
        dialogHost().showInputPrompt(inputRequest(caption, prompt, defaultText));
    return answer.value_or(defaultText);
}

} // namespace platform
