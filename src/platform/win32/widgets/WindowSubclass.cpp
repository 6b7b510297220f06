// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSubclass.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::win32 {

namespace {

struct Chain {
    struct Entry {
        SubclassProcedure procedure;
        void* data;
    };
    WNDPROC original = nullptr;
    std::vector<Entry> entries; // first added first
    // How many entries the message being handled has still to pass; saved
    // and restored around each message, as a procedure may send another.
    std::size_t left = 0;
};

std::unordered_map<HWND, std::unique_ptr<Chain>>& chains()
{
    static std::unordered_map<HWND, std::unique_ptr<Chain>> all;
    return all;
}

Chain* chainOf(HWND window)
{
    const auto found = chains().find(window);
    return found == chains().end() ? nullptr : found->second.get();
}

LRESULT CALLBACK chainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Chain* chain = chainOf(window);
    if (chain == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::size_t outer = chain->left;
    chain->left = chain->entries.size();
    const LRESULT result = callNextProcedure(window, message, wParam, lParam);
    // A procedure may have destroyed the window meanwhile.
    chain = chainOf(window);
    if (chain == nullptr)
        return result;
    if (message == WM_NCDESTROY) {
        // The window is gone: its own procedure back, the chain ended.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->original));
        chains().erase(window);
        return result;
    }
    chain->left = outer;
    if (outer == 0)
        std::erase_if(chain->entries, [](const Chain::Entry& entry) { return entry.procedure == nullptr; });
    return result;
}

} // namespace

void addSubclass(HWND window, SubclassProcedure procedure, void* data)
{
    std::unique_ptr<Chain>& chain = chains()[window];
    if (!chain) {
        chain = std::make_unique<Chain>();
        chain->original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&chainProcedure)));
    }
    auto& entries = chain->entries;
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [procedure](const Chain::Entry& entry) { return entry.procedure == procedure; });
    if (same != entries.end())
        same->data = data;
    else
        entries.push_back({procedure, data});
}

void removeSubclass(HWND window, SubclassProcedure procedure)
{
    Chain* chain = chainOf(window);
    if (chain == nullptr)
        return;
    // An entry is taken out only between messages; during one it passes
    // the message on from then on.
    for (Chain::Entry& entry : chain->entries)
        if (entry.procedure == procedure)
            entry.procedure = nullptr;
    if (chain->left == 0)
        std::erase_if(chain->entries, [](const Chain::Entry& entry) { return entry.procedure == nullptr; });
}

LRESULT callNextProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Chain* chain = chainOf(window);
    if (chain == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    while (chain->left > 0) {
        const std::size_t at = --chain->left;
        const Chain::Entry entry = chain->entries[at];
        if (entry.procedure == nullptr)
            continue;
        const LRESULT result = entry.procedure(window, message, wParam, lParam, entry.data);
        if (Chain* still = chainOf(window))
            still->left = at + 1;
        return result;
    }
    return CallWindowProcW(chain->original, window, message, wParam, lParam);
}

} // namespace platform::win32
