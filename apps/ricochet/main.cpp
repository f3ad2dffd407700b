#include <cstdio>

int main() {
    std::puts("{\"frames\":0}");
    return 0;
}
