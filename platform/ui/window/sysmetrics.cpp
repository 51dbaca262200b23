/*
 * Answers metric queries with fixed classic-desktop sizes; only the screen size is live, read from
 * Screen once it exists and 1024 by 768 before then.
 */
#include "sysmetrics.h"
#include "forms.h"

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return Screen ? Screen->Width() : 1024;
    case SM_CYSCREEN: return Screen ? Screen->Height() : 768;
    // All six scroll-bar and thumb metrics share ScrollBarSize, so changing that constant resizes
    // them together.
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
        return ScrollBarSize;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    default: return 0;
    }
}

bool NewStyleControls() { return true; }
