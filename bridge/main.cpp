#include <cstdio>

// Placeholder front end until the service loop lands.
int main(int argc, char** argv) {
    std::fputs("ZorvaneMCP: not built yet\n", stderr);
    return 1;
}
