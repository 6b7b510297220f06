// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Form;

// A menu shortcut: a key code, plus 16384 with Ctrl held.
struct ShortCut {
    static constexpr int ctrlFlag = 16384;
    int value = 0;

    static constexpr ShortCut ctrl(char letter) { return ShortCut{ctrlFlag + letter}; }
    bool isEmpty() const { return value == 0; }
};

class MenuItem {
public:
    class Impl; // defined by the back end

    explicit MenuItem(Form& owner);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string caption() const;
    ShortCut shortCut() const;

    std::function<void()> onClick;

private:
    friend Impl& implOf(const MenuItem& item);
    std::unique_ptr<Impl> d;
};

// The form's menu bar. An entry with children opens a drop-down; one without
// is a command on the bar itself. Shortcuts work anywhere in the form, before
// any control sees the key, and only for the exact combination.
class MainMenu {
public:
    class Impl; // defined by the back end

    struct Entry {
        MenuItem* item;
        std::string caption;
        ShortCut shortCut{};
        std::vector<Entry> children{};
    };

    explicit MainMenu(Form& owner);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    void define(const std::vector<Entry>& entries);

private:
    std::unique_ptr<Impl> d;
};

} // namespace platform
