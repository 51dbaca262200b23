// The program's entry point. The main window is not built yet; until it is, the program says
// so and stops.
#include <cstdio>

int main() {
    std::puts("DimQUARZENO: the main window is not built yet; run `./dev test` to check the "
              "parts that are.");
    return 0;
}
