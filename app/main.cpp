#include <cstdio>

int main()
{
    std::fputs("tavlo: the window is not built yet; nothing to start.\n", stderr);
    return 0;
}
