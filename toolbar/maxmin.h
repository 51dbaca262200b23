#pragma once
// Small integer routines the tool bar shares.

inline void SwapValues(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int MinOf(int a, int b) { return a < b ? a : b; }
