// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A list of text lines that can be written to a file as Windows-1251, each
// line followed by CR LF. The lines are kept as the file's bytes, but for
// a line read from an editor, which is read and encoded only as the list is
// written, a part at a time.
class StringList {
public:
    // Hands a UTF-16 text to its argument, in one piece or in several that
    // each end at a character's end.
    using TextReader = std::function<void(const std::function<void(std::u16string_view)>&)>;

    // A line of the program's own text (UTF-8).
    void add(std::string_view line);
    // A line already in Windows-1251.
    void addWindows1251(std::string_view bytes);
    // A line of an editor's UTF-16 text, its paragraph and line separators
    // as CR LF, encoded straight into the list's bytes.
    void addUtf16(std::u16string_view text);
    // The same, read each time the list is written: an editor's text, which
    // can be megabytes, is then never held a second time whole. What read
    // reads must last as long as the list.
    void addUtf16Read(TextReader read);

    // The bytes saveToFile() writes.
    std::string bytes() const;
    // Hands them to write in order, in parts of a few hundred kilobytes.
    void writeTo(const std::function<void(std::string_view)>& write) const;

    // Writes the file completely or not at all (see writeFileSafely), with
    // the write faults a test has set, if any (WriteFaultsOfSaves.h).
    void saveToFile(const std::string& path) const;

private:
    // A line read as it is written, then the bytes of the lines after it.
    struct Part {
        TextReader read;
        std::string bytes;
    };
    std::vector<Part> parts_;

    std::string& bytesAtTheEnd();
};

} // namespace platform
