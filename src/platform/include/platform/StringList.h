// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A list of text lines that can be written to a file as Windows-1251, each
// line followed by CR LF. The lines are kept as the file's bytes.
class StringList {
public:
    // A line of the program's own text (UTF-8).
    void add(std::string_view line);
    // A line already in Windows-1251.
    void addWindows1251(std::string_view bytes);
    // A line of an editor's UTF-16 text, its paragraph and line separators
    // as CR LF, encoded straight into the list's bytes.
    void addUtf16(std::u16string_view text);

    // The bytes saveToFile() writes.
    const std::string& bytes() const { return bytes_; }

    // Writes the file completely or not at all (see writeFileSafely), with
    // the write faults a test has set, if any (WriteFaultsOfSaves.h).
    void saveToFile(const std::string& path) const;

private:
    std::string bytes_;
};

} // namespace platform
