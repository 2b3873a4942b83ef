/*
 * Asks the X server for the keyboard's named indicators; without X11 support or a display, every
 * field keeps its default of false.
 */
#include "app/lock_keys.h"

#include <QGuiApplication>

#ifdef TRAKDEX_HAVE_X11
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#endif

LockKeyState ReadLockKeys()
{
    LockKeyState state;
#ifdef TRAKDEX_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return state;
    auto indicator = [display](const char* name, bool& on) {
        // True looks the name up without creating it, so a name the server does not know gives
        // None.
        Atom atom = XInternAtom(display, name, True);
        Bool value = False;
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &value, nullptr, nullptr))
            return false;
        on = value;
        return true;
    };
    bool caps = indicator("Caps Lock", state.caps);
    bool num = indicator("Num Lock", state.num);
    bool scroll = indicator("Scroll Lock", state.scroll);
    // One indicator found is enough; one not found stays false.
    state.known = caps || num || scroll;
#endif
    return state;
}
