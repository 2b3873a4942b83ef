// The state of the Caps, Num and Scroll Lock keys for the status bar's indicators. Where the display
// cannot tell (no X11 keyboard extension, an offscreen platform) the state is unknown.
#pragma once

struct LockKeyState {
    bool known = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockKeyState ReadLockKeys();
