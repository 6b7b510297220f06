// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProposedFileName.h"

#include "Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {

namespace {

constexpr char replacement = '_';

bool refusedByWindows(unsigned char c)
{
    return c < 0x20 || std::string_view(R"(<>:"/\|?*)").find(static_cast<char>(c)) != std::string_view::npos;
}

bool sameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Windows opens the device for these names whatever follows the first dot,
// in any case, spaces before the dot included.
bool isWindowsDeviceName(std::string_view name)
{
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$",
                                                            "CONOUT$"};
    if (std::any_of(plain.begin(), plain.end(), [&](std::string_view device) { return sameLetters(base, device); }))
        return true;
    if (base.size() < 4 || !(sameLetters(base.substr(0, 3), "COM") || sameLetters(base.substr(0, 3), "LPT")))
        return false;
    const std::string_view number = base.substr(3);
    // A digit, or the superscripts ¹ ² ³ that Windows reads as digits there.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9"
        || number == "\u00B2" || number == "\u00B3";
}

// The longest start of the text within the limit of UTF-16 units.
std::size_t cutWithin(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    std::size_t units = 0;
    while (at < text.size()) {
        // A byte that starts no valid sequence is a character of its own.
        char32_t c = 0;
        const std::size_t bytes = std::max<std::size_t>(utf8Sequence(text, at, c), 1);
        const std::size_t unitsOfIt = bytes == 4 ? 2 : 1;
        if (units + unitsOfIt > limit)
            break;
        units += unitsOfIt;
        at += bytes;
    }
    return at;
}

} // namespace

FileNameSystem hostFileNameSystem()
{
#ifdef _WIN32
    return FileNameSystem::Windows;
#else
    return FileNameSystem::Posix;
#endif
}

std::string proposedFileName(const std::string& name, FileNameSystem system)
{
    std::string proposal = name;
    const bool windows = system == FileNameSystem::Windows;
    for (char& c : proposal) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || c == '/' || (windows && refusedByWindows(byte)))
            c = replacement;
    }
    if (windows && isWindowsDeviceName(proposal))
        proposal.insert(proposal.begin(), replacement);
    proposal.resize(cutWithin(proposal, proposedNameLimit));
    if (windows) {
        // Windows drops trailing dots and spaces, and would save another name.
        for (auto c = proposal.rbegin(); c != proposal.rend() && (*c == '.' || *c == ' '); ++c)
            *c = replacement;
    } else if (proposal == "." || proposal == "..") {
        std::fill(proposal.begin(), proposal.end(), replacement);
    }
    return proposal;
}

} // namespace platform
