// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// A list of text lines that can be written to a file as Windows-1251, each
// line followed by CR LF.
class StringList {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

    // The bytes saveToFile() writes.
    std::string bytes() const;

    // Writes the file completely or not at all: the text goes to a temporary
    // file beside it, which replaces the file only once it is whole, so a
    // failure leaves what was there. Throws Error("Cannot create file <path>")
    // when the file can't be created or replaced (a missing folder, no
    // access, a file without write permission), and Error("Stream write
    // error") when writing fails.
    void saveToFile(const std::string& path) const;

private:
    std::vector<std::string> lines_;
};

} // namespace platform
