#pragma once

#include <windows.h>
// After windows.h:
#include <WebView2.h>

namespace zyne::host::webview2 {

// The page's background (body background-color in ui/src/styles/index.css): the webview shows it
// before the first paint, and so does the window's class brush, so the window never flashes white.
inline constexpr BYTE kPageRed = 0x07;
inline constexpr BYTE kPageGreen = 0x0b;
inline constexpr BYTE kPageBlue = 0x14;

// Turns off what a browser has and a tool window must not: reload (F5, Ctrl + R, which would drop
// a running tweak's answer), print, find and the other browser keys, the default context menu,
// pinch zoom, swipe navigation, autofill and password saving, and the reputation checks that send
// page addresses out, the status bar and zooming. Each only where the runtime has the settings
// interface for it.
void turn_off_browser_features(ICoreWebView2Settings* settings);

// The page's background on the view before it navigates, where the runtime has it.
void set_page_background(ICoreWebView2Controller* controller);

}  // namespace zyne::host::webview2
