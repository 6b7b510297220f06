// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabelWindow.h"

#include <algorithm>
#include <string>

namespace platform::win32 {

namespace {

// Keeps a label's text and font in a heap block whose pointer sits in the window's extra bytes,
// and paints them itself. WM_NCCREATE makes the block, later messages read or change it, and
// WM_NCDESTROY frees it. A new text is drawn at once through drawNow(), while a new font or
// enabled state invalidates the label and waits for WM_PAINT; both ways end in draw(). The class
// is registered on the first call of labelWindowClass(), which must come before a label is
// created.
constexpr wchar_t className[] = L"TastorunLabel";

struct LabelState {
    std::wstring text;
    // Not owned: nothing here deletes it, so whoever sends WM_SETFONT keeps it alive while the
    // label may draw. Null leaves the context's own font.
    HFONT font = nullptr;
};

// Null until WM_NCCREATE has stored the pointer, as the extra bytes start at zero, and again after
// WM_NCDESTROY.
LabelState* stateOf(HWND label)
{
    return reinterpret_cast<LabelState*>(GetWindowLongPtrW(label, 0));
}

void draw(HWND label, const LabelState& state, HDC context)
{
    RECT client{};
    GetClientRect(label, &client);
    const HWND parent = GetParent(label);
    // The parent sets the colours on the context and gives the brush.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(context),
                                                       reinterpret_cast<LPARAM>(label)));
    if (brush == nullptr)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(parent, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(context),
                                                        reinterpret_cast<LPARAM>(label)));
    FillRect(context, &client, brush);
    // Has to follow the parent's answer, which may set a text colour of its own and would
    // overwrite the grey.
    if (!IsWindowEnabled(label))
        SetTextColor(context, GetSysColor(COLOR_GRAYTEXT));
    const HGDIOBJ before = state.font != nullptr ? SelectObject(context, state.font) : nullptr;
    DrawTextW(context, state.text.c_str(), static_cast<int>(state.text.size()), &client,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    if (before != nullptr)
        SelectObject(context, before);
}

// Draws the label now, where it shows: no region is invalidated, so
// nothing is asked of the window manager.
void drawNow(HWND label, const LabelState& state)
{
    if (!IsWindowVisible(label))
        return;
    if (const HDC context = GetDC(label)) {
        draw(label, state, context);
        ReleaseDC(label, context);
    }
}

LRESULT CALLBACK labelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    LabelState* state = stateOf(label);
    switch (message) {
    case WM_NCCREATE: {
        state = new LabelState;
        SetWindowLongPtrW(label, 0, reinterpret_cast<LONG_PTR>(state));
        // The text stays out of the window manager's record of the window.
        CREATESTRUCTW untitled = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A title can be a resource number in place of a pointer, which must not be read as a
        // string; the label then starts empty.
        if (untitled.lpszName != nullptr && !IS_INTRESOURCE(untitled.lpszName))
            state->text = untitled.lpszName;
        untitled.lpszName = nullptr;
        return DefWindowProcW(label, message, wParam, reinterpret_cast<LPARAM>(&untitled));
    }
    case WM_NCDESTROY:
        delete state;
        // A message that still came after this would find null, not the freed block.
        SetWindowLongPtrW(label, 0, 0);
        break;
    case WM_SETTEXT:
        if (state == nullptr)
            break;
        state->text = lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        // What the system's controls tell of a new text.
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_WINDOW, CHILDID_SELF);
        drawNow(label, *state);
        return TRUE;
    case WM_GETTEXTLENGTH:
        return state != nullptr ? static_cast<LRESULT>(state->text.size()) : 0;
    case WM_GETTEXT: {
        if (state == nullptr || wParam == 0 || lParam == 0)
            return 0;
        // wParam counts the terminating null too: a text of 5 units and a buffer of 4 give min(5,
        // 3) = 3 units copied and the null in out[3]. A size of 0 has to be turned away above, or
        // wParam - 1 would wrap round.
        const std::size_t copied = std::min<std::size_t>(state->text.size(), wParam - 1);
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(state->text.data(), copied, out);
        out[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    case WM_SETFONT:
        if (state == nullptr)
            break;
        state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0)
            InvalidateRect(label, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_ENABLE:
        // The enabled state has already changed when this message comes, so the repaint sees the
        // new one in draw().
        InvalidateRect(label, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1; // drawn whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // Called even without a state: it validates the region, and without that WM_PAINT would
        // keep coming.
        const HDC context = BeginPaint(label, &paint);
        if (state != nullptr && context != nullptr)
            draw(label, *state, context);
        EndPaint(label, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (state != nullptr)
            draw(label, *state, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT; // a click goes to the form, as past a static
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProcW(label, message, wParam, lParam);
}

} // namespace

const wchar_t* labelWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &labelProcedure;
        // Room for the one pointer that stateOf() reads at offset 0.
        windowClass.cbWndExtra = sizeof(LabelState*);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass) != 0;
    }();
    static_cast<void>(registered);
    return className;
}

} // namespace platform::win32
