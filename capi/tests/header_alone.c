/* The installed header on its own, as a C99 program sees it. */
#include <morvinta/morvinta.h>

int main(void) {
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    return morvinta_settings_check(&settings) == MORVINTA_OK ? 0 : 1;
}
