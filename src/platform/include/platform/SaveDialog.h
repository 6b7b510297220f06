// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

class Form;

// The save-file dialog with its settings, which it keeps between uses.
class SaveDialog {
public:
    explicit SaveDialog(Form& owner);
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    struct Definition {
        std::string defaultExt;  // added to a name typed without an extension
        std::string fileName;    // proposed; at most 260 characters are shown
        std::string filter;      // "Name|*.ext|Other|*.*" pairs
        std::string initialDir;
        bool overwritePrompt = true;
        std::string title;
    };
    void define(const Definition& definition);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }

    // After a confirmed choice, the chosen file's full path.
    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& fileName) { fileName_ = fileName; }

    // One trailing separator is dropped, unless it follows a drive colon or
    // is the whole value. Nothing else is changed or checked.
    const std::string& initialDir() const { return initialDir_; }
    void setInitialDir(const std::string& initialDir);

    // Zero-based; the type chosen in the last confirmed save.
    int filterIndex() const { return filterIndex_; }

    // Shows the dialog; true when the user confirms a file name. On Cancel,
    // on closing it, or when it fails, the settings stay as they were.
    bool execute();

private:
    std::string defaultExt_;
    std::string fileName_;
    std::string filter_;
    std::string initialDir_;
    std::string title_;
    bool overwritePrompt_ = true;
    int filterIndex_ = 0;
};

} // namespace platform
