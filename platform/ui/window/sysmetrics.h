#pragma once
// The system metrics the controls read, for the classic desktop the program is drawn as.

enum : int {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
    SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
    SM_CYMENU = 15, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_CXFRAME = 32, SM_CYFRAME = 33,
    SM_CXEDGE = 45, SM_CYEDGE = 46,
};

// Width of a classic scroll bar (and of a combo box's button).
constexpr int ScrollBarSize = 16;

// 0 for an index the classic desktop does not define.
int GetSystemMetrics(int index);

// The classic desktop draws the flat, new-style controls (the version 4 shell look).
bool NewStyleControls();
