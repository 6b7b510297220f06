// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dpi.h"

namespace platform::win32 {

namespace {

// user32.dll is already loaded in a program with windows, so the handle is only looked up and
// needs no release. Null means this Windows lacks the call, and each caller has a fallback.
template <class Function>
Function user32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr)
        return nullptr;
    // The documented way to reach a call that older systems lack.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// The vertical density of the whole screen; 96 if the system reports nothing usable.
UINT desktopDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : layoutDpi;
}

} // namespace

// The call is looked up once and kept. A null window, a result of 0 or an older system leads to
// the desktop's density.
UINT dpiOf(HWND window)
{
    static const auto getDpiForWindow = user32Function<GetDpiForWindowCall>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0)
            return dpi;
    }
    return desktopDpi();
}

// Changes rect in place from client to window size. The fallback takes no density, so borders and
// caption then have the desktop's size.
void adjustWindowRect(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi)
{
    static const auto adjustForDpi =
        user32Function<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (adjustForDpi != nullptr && adjustForDpi(&rect, style, menu, exStyle, dpi))
        return;
    AdjustWindowRectEx(&rect, style, menu, exStyle);
}

HFONT createMessageFont(int layoutPixelHeight, UINT dpi)
{
    static const auto parametersForDpi =
        user32Function<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    bool forDpi = parametersForDpi != nullptr
               && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    // Metrics from the first call already fit dpi; those from SystemParametersInfoW don't. A
    // height of -12 on a 96 dpi desktop becomes -18 for 144 dpi.
    if (!forDpi) {
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            metrics.lfMessageFont = LOGFONTW{};
            lstrcpynW(metrics.lfMessageFont.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
            // Negative heights measure the characters without the extra space above them: 11 at
            // 144 dpi is 16.5, rounded to -17.
            metrics.lfMessageFont.lfHeight = -scaled(11, dpi);
            metrics.lfMessageFont.lfCharSet = DEFAULT_CHARSET;
        } else {
            // Given for the desktop's density; brought to this one.
            metrics.lfMessageFont.lfHeight =
                MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                       static_cast<int>(desktopDpi()));
        }
    }
    LOGFONTW font = metrics.lfMessageFont;
    // At 0 the system's height stays, already brought to dpi above; otherwise only the height is
    // replaced, and face and weight stay the system's.
    if (layoutPixelHeight > 0)
        font.lfHeight = -scaled(layoutPixelHeight, dpi);
    font.lfCharSet = DEFAULT_CHARSET;
    return CreateFontIndirectW(&font);
}

} // namespace platform::win32
