#pragma once
// Window messages: one struct for every message and our own message numbers. The numbers
// follow the classic platform's so that code which compares or offsets them reads naturally.

#include <QString>
#include <cstdint>

class TControl;

struct TMessage {
    unsigned Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

inline intptr_t MakeLParam(int lo, int hi) {
    return static_cast<intptr_t>((static_cast<uint32_t>(hi & 0xFFFF) << 16) | static_cast<uint32_t>(lo & 0xFFFF));
}
inline int LoWordSigned(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HiWordSigned(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

enum : unsigned {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_GETMINMAXINFO = 0x0024,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_GETDLGCODE = 0x0087,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MDIACTIVATE = 0x0222,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    WM_USER = 0x0400,

    // Control messages of the component framework.
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_ENABLEDCHANGED = CM_BASE + 3,
    CM_COLORCHANGED = CM_BASE + 4,
    CM_FONTCHANGED = CM_BASE + 5,
    CM_CURSORCHANGED = CM_BASE + 6,
    CM_CTL3DCHANGED = CM_BASE + 7,
    CM_PARENTCTL3DCHANGED = CM_BASE + 8,
    CM_TEXTCHANGED = CM_BASE + 9,
    CM_MOUSEENTER = CM_BASE + 10,
    CM_MOUSELEAVE = CM_BASE + 11,
    CM_MENUCHANGED = CM_BASE + 12,
    CM_APPKEYDOWN = CM_BASE + 13,
    CM_BUTTONPRESSED = CM_BASE + 16,
    CM_SHOWINGCHANGED = CM_BASE + 17,
    CM_ENTER = CM_BASE + 18,
    CM_EXIT = CM_BASE + 19,
    CM_DESIGNHITTEST = CM_BASE + 20,
    CM_ICONCHANGED = CM_BASE + 21,
    CM_WANTSPECIALKEY = CM_BASE + 22,
    CM_CHILDKEY = CM_BASE + 23,
    CM_PARENTCOLORCHANGED = CM_BASE + 25,
    CM_HITTEST = CM_BASE + 26,
    CM_VISIBLECHANGED = CM_BASE + 27,
    CM_SYSCOLORCHANGE = CM_BASE + 30,
    CM_DIALOGKEY = CM_BASE + 31,
    CM_DIALOGCHAR = CM_BASE + 32,
    CM_FOCUSCHANGED = CM_BASE + 33,
    CM_PARENTFONTCHANGED = CM_BASE + 34,
    CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
    CM_HINTSHOW = CM_BASE + 36,
    CM_RECREATEWND = CM_BASE + 39,
    CM_INVALIDATE = CM_BASE + 40,
    CM_CONTROLLISTCHANGE = CM_BASE + 44,
    CM_GETDATALINK = CM_BASE + 45,
    CM_CHILDACTIVATE = CM_BASE + 46,
    CM_DIALOGHANDLE = CM_BASE + 48,
    CM_ISTOOLCONTROL = CM_BASE + 49,
    CM_RELEASE = CM_BASE + 50,
    CM_CANCELMODE = CM_BASE + 52,
    CM_TABSTOPCHANGED = CM_BASE + 53,
    CM_UIACTIVATE = CM_BASE + 54,
    CM_CONTROLCHANGE = CM_BASE + 57,
    CM_SHOWHINTCHANGED = CM_BASE + 60,
    CM_MOUSEWHEEL = CM_BASE + 67,

    // Notifications reflected to the control itself (the key-down notification first of all).
    CN_BASE = 0xBC00,
    CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
    CN_KEYUP = CN_BASE + WM_KEYUP,
    CN_CHAR = CN_BASE + WM_CHAR,
    CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
    CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
    CN_HSCROLL = CN_BASE + WM_HSCROLL,
    CN_VSCROLL = CN_BASE + WM_VSCROLL,
};

// The size limits a window asks for before the desktop moves or sizes it (WM_GETMINMAXINFO,
// LParam points at it); 0 in a field leaves the desktop's own limit.
struct TMinMaxInfo {
    int ptReservedX = 0, ptReservedY = 0;
    int ptMaxSizeX = 0, ptMaxSizeY = 0;
    int ptMaxPositionX = 0, ptMaxPositionY = 0;
    int ptMinTrackSizeX = 0, ptMinTrackSizeY = 0;
    int ptMaxTrackSizeX = 0, ptMaxTrackSizeY = 0;
};

// Answers to WM_NCHITTEST (LParam: the screen point).
enum : int {
    HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12,
    HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18,
};

// Answers to WM_GETDLGCODE.
enum : unsigned {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTMESSAGE = 0x0004,
    DLGC_HASSETSEL = 0x0008,
    DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020,
    DLGC_RADIOBUTTON = 0x0040,
    DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100,
    DLGC_BUTTON = 0x2000,
};

// Virtual key codes.
enum : unsigned short {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SELECT = 0x29, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75,
    VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_MINUS = 0xBD,
};

// Shift state of keyboard and mouse events.
enum TShiftStateFlag : unsigned {
    ssShift = 1u, ssAlt = 2u, ssCtrl = 4u, ssLeft = 8u, ssRight = 16u, ssMiddle = 32u, ssDouble = 64u
};
using TShiftState = unsigned;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Key state bits carried in the WParam of mouse messages.
enum : unsigned { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// One turn of the mouse wheel, in the delta of WM_MOUSEWHEEL (the high word of its WParam).
constexpr int WHEEL_DELTA = 120;
// Lines a list or a text scrolls by for one turn.
constexpr int WHEEL_SCROLL_LINES = 3;

// Flag of a key message's LParam: the Alt key was down.
constexpr intptr_t KF_ALTDOWN = 0x20000000;

// Command ids of WM_SYSCOMMAND.
enum : unsigned { SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                  SC_NEXTWINDOW = 0xF040, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120, SC_KEYMENU = 0xF100 };

// Scroll codes of WM_HSCROLL/WM_VSCROLL.
enum : unsigned { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3,
                  SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8 };
