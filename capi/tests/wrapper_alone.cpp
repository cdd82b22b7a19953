// The installed C++ wrapper on its own, as a C++17 program sees it.
#include <morvinta/morvinta.hpp>

int main() {
    morvinta::Settings settings;
    return settings.set("passes", 2) && settings.check() ? 0 : 1;
}
