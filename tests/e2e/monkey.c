/* kv_monkey PID WINDOW ACTIONS SEED [PACE-MS]: a random user for the workbench's main window
 * (WINDOW, of process PID). It performs ACTIONS random actions with the XTest extension: clicks on
 * every button, clicks into the memos and the edit box and types or pastes into them (ASCII,
 * Cyrillic, random text of code page 1251, bytes that are no UTF-8; it serves the clipboard
 * itself), keys that move the focus or edit, a
 * broken script given to UpdateScript, resizing, and a random answer (a button, Return, Escape,
 * Tab) to every box that appears meanwhile. It ends by answering boxes until none is left.
 * Exit status: 0 done with the program still running, 1 usage or no display, 2 the program ended
 * meanwhile, 3 a box could not be answered. The log (stdout) names every action with its number,
 * so a failing run can be replayed with the same seed. */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* gDisplay;
static Window gRoot, gMain, gClipWindow;
static pid_t gPid;
static uint64_t gRandom;
static useconds_t gPace = 15000;
static Atom gClipboard, gTargets, gUtf8, gPidAtom, gClientList;
static unsigned char gClipText[512];
static int gClipLength;

static uint64_t Next(void) {
    gRandom ^= gRandom << 13;
    gRandom ^= gRandom >> 7;
    gRandom ^= gRandom << 17;
    return gRandom;
}
static int Pick(int n) {
    return (int)(Next() % (uint64_t)n);
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

/* ---- the clipboard, served from gClipText ------------------------------------------------- */

static void ServeSelection(XSelectionRequestEvent* request) {
    XSelectionEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.type = SelectionNotify;
    reply.requestor = request->requestor;
    reply.selection = request->selection;
    reply.target = request->target;
    reply.time = request->time;
    reply.property = request->property != None ? request->property : request->target;
    if (request->target == gTargets) {
        Atom targets[] = {gTargets, gUtf8, XA_STRING};
        XChangeProperty(gDisplay, request->requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)targets, 3);
    } else if (request->target == gUtf8 || request->target == XA_STRING) {
        XChangeProperty(gDisplay, request->requestor, reply.property, request->target, 8, PropModeReplace,
                        gClipText, gClipLength);
    } else {
        reply.property = None;
    }
    XSendEvent(gDisplay, request->requestor, False, NoEventMask, (XEvent*)&reply);
}

static void Pump(void) {
    while (XPending(gDisplay)) {
        XEvent event;
        XNextEvent(gDisplay, &event);
        if (event.type == SelectionRequest) ServeSelection(&event.xselectionrequest);
    }
}

/* Waits, serving the clipboard meanwhile. */
static void Wait(useconds_t micros) {
    XFlush(gDisplay);
    for (useconds_t waited = 0; waited < micros; waited += 2000) {
        Pump();
        usleep(2000);
    }
    Pump();
}

static void Alive(void) {
    if (kill(gPid, 0) != 0) {
        printf("the program ended\n");
        exit(2);
    }
}

/* ---- windows ------------------------------------------------------------------------------ */

static long CardinalProperty(Window window, Atom name, long missing) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long value = missing;
    if (XGetWindowProperty(gDisplay, window, name, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        value = *(long*)data;
    if (data) XFree(data);
    return value;
}

static int Viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(gDisplay, window, &attributes) && attributes.map_state == IsViewable &&
           !attributes.override_redirect;
}

/* A shown top-level window of the program besides the main one: under a manager one of the clients
 * it lists, on a bare server a child of the root; either way with the program's pid. */
static Window FindBox(void) {
    Window *windows = NULL, found = 0;
    unsigned long count = 0;
    Atom type;
    int format;
    unsigned long after;
    unsigned char* list = NULL;
    int listed = XGetWindowProperty(gDisplay, gRoot, gClientList, 0, 1024, False, XA_WINDOW, &type, &format,
                                    &count, &after, &list) == Success &&
                 list && format == 32;
    if (listed) {
        windows = (Window*)list;
    } else {
        if (list) XFree(list);
        list = NULL;
        Window rootReturn, parentReturn;
        unsigned int children = 0;
        if (!XQueryTree(gDisplay, gRoot, &rootReturn, &parentReturn, &windows, &children)) return 0;
        count = children;
    }
    for (unsigned long i = count; i-- > 0 && !found;) {
        Window window = windows[i];
        if (window != gMain && window != gClipWindow && CardinalProperty(window, gPidAtom, -1) == gPid &&
            Viewable(window))
            found = window;
    }
    if (windows) XFree(windows);
    return found;
}

static void Geometry(Window window, int* x, int* y, int* width, int* height) {
    Window rootReturn, child;
    unsigned int w = 0, h = 0, border, depth;
    int wx, wy;
    *x = *y = *width = *height = 0;
    if (!XGetGeometry(gDisplay, window, &rootReturn, &wx, &wy, &w, &h, &border, &depth)) return;
    XTranslateCoordinates(gDisplay, window, gRoot, 0, 0, x, y, &child);
    *width = (int)w;
    *height = (int)h;
}

/* ---- hands -------------------------------------------------------------------------------- */

static void ClickAt(Window window, int x, int y, unsigned int button) {
    int wx, wy, w, h;
    Geometry(window, &wx, &wy, &w, &h);
    XTestFakeMotionEvent(gDisplay, -1, wx + x, wy + y, CurrentTime);
    XTestFakeButtonEvent(gDisplay, button, True, CurrentTime);
    XTestFakeButtonEvent(gDisplay, button, False, CurrentTime);
    XFlush(gDisplay);
}

static void Key(KeySym sym, int shift, int control) {
    KeyCode code = XKeysymToKeycode(gDisplay, sym);
    if (code == 0) return;
    KeyCode shiftCode = XKeysymToKeycode(gDisplay, XK_Shift_L),
            controlCode = XKeysymToKeycode(gDisplay, XK_Control_L);
    if (!shift && XkbKeycodeToKeysym(gDisplay, code, 0, 0) != sym &&
        XkbKeycodeToKeysym(gDisplay, code, 0, 1) == sym)
        shift = 1;
    if (control) XTestFakeKeyEvent(gDisplay, controlCode, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(gDisplay, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(gDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(gDisplay, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(gDisplay, shiftCode, False, CurrentTime);
    if (control) XTestFakeKeyEvent(gDisplay, controlCode, False, CurrentTime);
    XFlush(gDisplay);
}

static void TypeAscii(const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            Key(XK_Return, 0, 0);
        else
            Key((KeySym)(unsigned char)*c, 0, 0);
        Wait(1000);
    }
}

static void SetClipboard(const unsigned char* text, int length) {
    if (length > (int)sizeof gClipText) length = (int)sizeof gClipText;
    memcpy(gClipText, text, (size_t)length);
    gClipLength = length;
    XSetSelectionOwner(gDisplay, gClipboard, gClipWindow, CurrentTime);
}

/* ---- the main window's controls ------------------------------------------------------------ */

/* Left, top, width, height in the client area of 839 x 394, and the anchored edges. */
typedef struct {
    const char* Name;
    int Left, Top, Width, Height;
    const char* Anchors;
} Control;

static const Control kButtons[] = {
    {"doFunc", 15, 65, 75, 24, "lt"},        {"doProc", 15, 25, 75, 24, "lt"},
    {"ClearScript", 460, 360, 75, 24, "rb"}, {"ClearResult", 750, 360, 75, 24, "rb"},
    {"MyProc", 95, 360, 75, 24, "lb"},       {"UpdateScript", 375, 360, 75, 24, "rb"},
};
static const Control kTexts[] = {
    {"MemoScript", 100, 25, 435, 325, "ltrb"},
    {"MemoResult", 555, 25, 270, 325, "trb"},
    {"EditStatement", 180, 360, 185, 20, "lrb"},
};
enum { BaseWidth = 839, BaseHeight = 394 };

static void ClickControl(const Control* c, int fx, int fy) {
    int x, y, w, h;
    Geometry(gMain, &x, &y, &w, &h);
    int dx = w - BaseWidth, dy = h - BaseHeight, left = c->Left, top = c->Top, width = c->Width,
        height = c->Height;
    if (strchr(c->Anchors, 'r')) {
        if (strchr(c->Anchors, 'l'))
            width += dx;
        else
            left += dx;
    }
    if (strchr(c->Anchors, 'b')) {
        if (strchr(c->Anchors, 't'))
            height += dy;
        else
            top += dy;
    }
    if (width < 4 || height < 4) return; /* squeezed out of sight by a small window */
    ClickAt(gMain, left + width * fx / 100, top + height * fy / 100, 1);
}

static const char* const kCyrillic[] = {"Привет, мир", "Ёжик в тумане", "Съешь же ещё этих мягких булок",
                                        "Дата и время: ", "ЙЦУКЕН фывапр"};
static const char* const kBrokenScripts[] = {"\nif then ((\n", "\nsub x(\n", "\nfunction end\n",
                                             "\nnext for wend\n", "\nx = = 1\n"};

static void RandomAscii(char* out, int length) {
    static const char kChars[] = "abcxyzABCXYZ0123456789 ()+-*/&=\",.;:'<>_";
    for (int i = 0; i < length; ++i)
        out[i] = kChars[Pick((int)sizeof kChars - 1)];
    out[length] = '\0';
}

/* One character of the program's 8-bit repertoire (code page 1251: ASCII, the Cyrillic letters and
 * a few signs), as UTF-8. */
static int Put1251Character(unsigned char* out) {
    static const unsigned kSigns[] = {0x2116, 0x00AB, 0x00BB, 0x2014, 0x2013,
                                      0x20AC, 0x00A7, 0x00B0, 0x0401, 0x0451};
    unsigned code;
    switch (Pick(3)) {
    case 0:
        code = 0x20 + (unsigned)Pick(0x5F);
        break;
    case 1:
        code = 0x0410 + (unsigned)Pick(0x40);
        break;
    default:
        code = kSigns[Pick((int)(sizeof kSigns / sizeof kSigns[0]))];
        break;
    }
    if (code < 0x80) {
        out[0] = (unsigned char)code;
        return 1;
    }
    if (code < 0x800) {
        out[0] = (unsigned char)(0xC0 | (code >> 6));
        out[1] = (unsigned char)(0x80 | (code & 0x3F));
        return 2;
    }
    out[0] = (unsigned char)(0xE0 | (code >> 12));
    out[1] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
    out[2] = (unsigned char)(0x80 | (code & 0x3F));
    return 3;
}

/* Pastes Cyrillic phrases, random text of the program's code page, bytes that are no UTF-8 at all
 * (continuation bytes without a lead, NUL and control bytes among ASCII), or ASCII. */
static void PasteSomething(void) {
    unsigned char text[256];
    int length = 0;
    switch (Pick(4)) {
    case 0: {
        const char* s = kCyrillic[Pick(5)];
        length = (int)strlen(s);
        memcpy(text, s, (size_t)length);
        break;
    }
    case 1:
        for (int count = 1 + Pick(40); count > 0; --count)
            length += Put1251Character(text + length);
        break;
    case 2:
        length = 1 + Pick(64);
        for (int i = 0; i < length; ++i)
            text[i] = Pick(2) ? (unsigned char)(0x80 + Pick(0x40)) : (unsigned char)Pick(0x80);
        break;
    default:
        length = 1 + Pick(40);
        RandomAscii((char*)text, length);
        break;
    }
    SetClipboard(text, length);
    Wait(2000);
    Key(XK_v, 0, 1);
}

/* ---- actions ------------------------------------------------------------------------------ */

static void AnswerBox(Window box, long number) {
    int x, y, w, h;
    Geometry(box, &x, &y, &w, &h);
    switch (Pick(8)) {
    case 0:
    case 1:
        printf("%ld box: Escape\n", number);
        Key(XK_Escape, 0, 0);
        break;
    case 2:
    case 3:
        printf("%ld box: Return\n", number);
        Key(XK_Return, 0, 0);
        break;
    case 4:
        printf("%ld box: Tab Return\n", number);
        Key(XK_Tab, 0, 0);
        Key(XK_Return, 0, 0);
        break;
    case 5:
        printf("%ld box: digits, Return\n", number);
        Key(XK_a, 0, 1);
        Key((KeySym)('0' + Pick(10)), 0, 0);
        Key(XK_Return, 0, 0);
        break;
    default: {
        const int fx = 10 + Pick(80), fy = 40 + Pick(60);
        printf("%ld box: click at %d%%,%d%%\n", number, fx, fy);
        ClickAt(box, w * fx / 100, h * fy / 100, 1);
        break;
    }
    }
}

static void MainAction(long number) {
    char text[64];
    int pick = Pick(100);
    if (pick < 28) {
        const Control* b = &kButtons[Pick(6)];
        printf("%ld click %s\n", number, b->Name);
        ClickControl(b, 20 + Pick(60), 20 + Pick(60));
    } else if (pick < 50) {
        const Control* t = &kTexts[Pick(3)];
        RandomAscii(text, 1 + Pick(12));
        printf("%ld type into %s: %s\n", number, t->Name, text);
        ClickControl(t, 5 + Pick(90), 5 + Pick(90));
        Wait(gPace);
        TypeAscii(text);
    } else if (pick < 64) {
        const Control* t = &kTexts[Pick(3)];
        printf("%ld paste into %s\n", number, t->Name);
        ClickControl(t, 5 + Pick(90), 5 + Pick(90));
        Wait(gPace);
        PasteSomething();
    } else if (pick < 82) {
        static const KeySym kKeys[] = {XK_Tab,       XK_Tab,    XK_Return, XK_KP_Enter, XK_space,
                                       XK_BackSpace, XK_Delete, XK_Left,   XK_Right,    XK_Up,
                                       XK_Down,      XK_Home,   XK_End};
        KeySym sym = kKeys[Pick((int)(sizeof kKeys / sizeof kKeys[0]))];
        int shift = Pick(5) == 0, control = Pick(6) == 0;
        printf("%ld key %s%s%s\n", number, control ? "ctrl+" : "", shift ? "shift+" : "",
               XKeysymToString(sym));
        Key(sym, shift, control);
    } else if (pick < 88) {
        int width = 300 + Pick(900), height = 150 + Pick(700);
        if (Pick(3) == 0) width = BaseWidth, height = BaseHeight;
        printf("%ld resize to %dx%d\n", number, width, height);
        XResizeWindow(gDisplay, gMain, (unsigned)width, (unsigned)height);
        XFlush(gDisplay);
    } else if (pick < 93) {
        printf("%ld broken script, UpdateScript\n", number);
        ClickControl(&kTexts[0], 50, 50);
        Wait(gPace);
        Key(XK_End, 0, 1);
        TypeAscii(kBrokenScripts[Pick(5)]);
        ClickControl(&kButtons[5], 50, 50);
    } else if (pick < 95) {
        const Control* t = &kTexts[Pick(3)];
        printf("%ld context menu of %s, Escape\n", number, t->Name);
        ClickControl(t, 50, 50);
        Wait(gPace);
        Key(XK_Menu, 0, 0);
        Wait(gPace * 2);
        Key(XK_Escape, 0, 0);
    } else {
        printf("%ld select all and cut in the focused control\n", number);
        Key(XK_a, 0, 1);
        Key(XK_x, 0, 1);
    }
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s PID WINDOW ACTIONS SEED [PACE-MS]\n", argv[0]);
        return 1;
    }
    gPid = (pid_t)strtol(argv[1], NULL, 10);
    gMain = (Window)strtoul(argv[2], NULL, 0);
    const long actions = strtol(argv[3], NULL, 10);
    gRandom = strtoull(argv[4], NULL, 10) * 2654435761u + 88172645463325252ull;
    if (argc > 5) gPace = (useconds_t)(strtol(argv[5], NULL, 10) * 1000);
    gDisplay = XOpenDisplay(NULL);
    if (!gDisplay) {
        fprintf(stderr, "%s: cannot open display\n", argv[0]);
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(gDisplay, &event, &error, &major, &minor)) {
        fprintf(stderr, "%s: no XTest extension\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    gRoot = DefaultRootWindow(gDisplay);
    gClipWindow = XCreateSimpleWindow(gDisplay, gRoot, 0, 0, 1, 1, 0, 0, 0);
    gClipboard = XInternAtom(gDisplay, "CLIPBOARD", False);
    gTargets = XInternAtom(gDisplay, "TARGETS", False);
    gUtf8 = XInternAtom(gDisplay, "UTF8_STRING", False);
    gPidAtom = XInternAtom(gDisplay, "_NET_WM_PID", False);
    gClientList = XInternAtom(gDisplay, "_NET_CLIENT_LIST", False);
    setvbuf(stdout, NULL, _IOLBF, 0);

    const time_t started = time(NULL);
    long unanswered = 0;
    for (long number = 1; number <= actions; ++number) {
        Alive();
        Window box = FindBox();
        if (box) {
            if (++unanswered > 200) {
                printf("box 0x%lx stays whatever the answer\n", box);
                return 3;
            }
            AnswerBox(box, number);
        } else {
            unanswered = 0;
            MainAction(number);
        }
        Wait(gPace);
    }
    /* Answer what is still open, until nothing has been for half a second. */
    for (int quiet = 0, rounds = 0; quiet < 10; ++rounds) {
        Alive();
        Window box = FindBox();
        if (box) {
            if (rounds > 400) {
                printf("box 0x%lx stays whatever the answer\n", box);
                return 3;
            }
            quiet = 0;
            AnswerBox(box, actions);
        } else {
            ++quiet;
        }
        Wait(50000);
    }
    printf("done: %ld actions in %ld s\n", actions, (long)(time(NULL) - started));
    XCloseDisplay(gDisplay);
    return 0;
}
