#include <cstdio>

// Placeholder entry point until the engine loop lands.
int main() {
    std::puts("vellora: engine not built yet");
    return 0;
}
