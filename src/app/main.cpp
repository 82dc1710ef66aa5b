#include <cstdio>

int main(int, char**) {
    std::puts("railvane: host not built yet");
    return 0;
}
