// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// The save-file dialog with its settings, which it keeps between uses.
class SaveDialog {
public:
    SaveDialog() = default;
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    struct Definition {
        std::string defaultExt;  // added to a name typed without an extension
        std::string fileName;    // proposed as one file name (see setFileName)
        std::string filter;      // "Name|*.ext|Other|*.*" pairs
        std::string initialDir;
        bool overwritePrompt = true;
        std::string title;
        int filterIndex = 0;     // zero-based; the type chosen in the last confirmed save
    };
    void define(const Definition& definition);

    const std::string& title() const { return settings_.title; }
    void setTitle(const std::string& title) { settings_.title = title; }

    // After a confirmed choice, the chosen file's full path, which the next
    // use proposes in its folder. A name set here is only ever a name: the
    // dialog proposes it in the initial folder as one file name of the
    // system, separators, device names and refused characters replaced,
    // at most 260 UTF-16 units of it.
    const std::string& fileName() const { return settings_.fileName; }
    void setFileName(const std::string& fileName)
    {
        settings_.fileName = fileName;
        fileNameChosen_ = false;
    }

    // One trailing separator is dropped, unless it follows a drive colon or
    // is the whole value. Nothing else is changed or checked.
    const std::string& initialDir() const { return settings_.initialDir; }
    void setInitialDir(const std::string& initialDir);

    int filterIndex() const { return settings_.filterIndex; }

    // Shows the dialog; true when the user confirms a file name. On Cancel,
    // on closing it, or when it fails, the settings stay as they were.
    bool execute();

private:
    Definition settings_;
    bool fileNameChosen_ = false; // fileName is the last confirmed choice
};

} // namespace platform
