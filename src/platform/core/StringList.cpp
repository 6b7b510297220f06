// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include "FileWriter.h"
#include "Utf16Characters.h"
#include "Windows1251.h"
#include "Windows1251Encoding.h"
#include "WriteFaultsOfSaves.h"

#include <algorithm>

namespace platform {

namespace {

// What is encoded before it is handed on: large enough that a megabyte
// goes to the file in a few writes, small enough to stay in the cache and
// to be memory the program already has. A new megabyte would cost more to
// fault in than to encode (a third of a millisecond under Wine).
constexpr std::size_t bufferSize = 256 * 1024;
// The UTF-16 units encoded at once: at most two bytes each.
constexpr std::size_t unitsAtOnce = bufferSize / 4;

} // namespace

std::string& StringList::bytesAtTheEnd()
{
    if (parts_.empty())
        parts_.emplace_back();
    return parts_.back().bytes;
}

// Gathers text in one buffer of Windows-1251 bytes, ending each addition with CR LF, and saves
// that buffer as it stands.
void StringList::add(std::string_view line)
{
    addWindows1251(toWindows1251(line));
}

void StringList::addWindows1251(std::string_view bytes)
{
    std::string& end = bytesAtTheEnd();
    end += bytes;
    end += "\r\n";
}

void StringList::addUtf16(std::u16string_view text)
{
    std::string& end = bytesAtTheEnd();
    appendWindows1251(end, text, true);
    end += "\r\n";
}

void StringList::addUtf16Read(TextReader read)
{
    parts_.push_back(Part{std::move(read), "\r\n"});
}

void StringList::writeTo(const std::function<void(std::string_view)>& write) const
{
    std::string buffer;
    const auto handOnWhenFull = [&] {
        if (buffer.size() >= bufferSize) {
            write(buffer);
            buffer.clear();
        }
    };
    for (const Part& part : parts_) {
        if (part.read) {
            part.read([&](std::u16string_view text) {
                // Room for what this text can take up to one full buffer
                // and the part that fills it: a short report needs little.
                buffer.reserve(std::min(bufferSize + 2 * unitsAtOnce, buffer.size() + 2 * text.size()));
                while (!text.empty()) {
                    std::size_t units = std::min(unitsAtOnce, text.size());
                    // A surrogate pair is encoded whole.
                    if (units < text.size() && isHighSurrogate(text[units - 1]))
                        --units;
                    appendWindows1251(buffer, text.substr(0, units), true);
                    text.remove_prefix(units);
                    handOnWhenFull();
                }
            });
        }
        if (part.bytes.size() >= bufferSize) {
            if (!buffer.empty())
                write(buffer);
            buffer.clear();
            write(part.bytes);
            continue;
        }
        buffer += part.bytes;
        handOnWhenFull();
    }
    if (!buffer.empty())
        write(buffer);
}

std::string StringList::bytes() const
{
    std::string all;
    writeTo([&all](std::string_view part) { all += part; });
    return all;
}

void StringList::saveToFile(const std::string& path) const
{
    writeFileSafely(path, [this](const ByteWriter& write) { writeTo(write); }, writeFaultsOfSaves());
}

} // namespace platform
