// A launcher's part of xdg-activation for tests on a Wayland compositor: asks
// the compositor for an activation token, as a launcher does before it starts
// a program, and prints it for XDG_ACTIVATION_TOKEN.
//
// Usage: activation_token APP_ID
#include "xdg-activation-v1-client.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void announce(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        *static_cast<xdg_activation_v1 **>(data) = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

void withdraw(void *, wl_registry *, std::uint32_t)
{}

const wl_registry_listener registryListener{announce, withdraw};

void done(void *data, xdg_activation_token_v1 *, const char *token)
{
    *static_cast<std::string *>(data) = token;
}

const xdg_activation_token_v1_listener tokenListener{done};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s APP_ID\n", argv[0]);
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    xdg_activation_v1 *activation = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &activation);
    wl_display_roundtrip(display);
    if (activation == nullptr) {
        std::fprintf(stderr, "the compositor offers no xdg_activation_v1\n");
        return 1;
    }
    std::string token;
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
    xdg_activation_token_v1_set_app_id(request, argv[1]);
    xdg_activation_token_v1_commit(request);
    while (token.empty() && wl_display_dispatch(display) != -1) {
    }
    if (token.empty()) {
        std::fprintf(stderr, "the compositor gave no token\n");
        return 1;
    }
    std::printf("%s\n", token.c_str());
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
