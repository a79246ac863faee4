#include "single_instance.h"

#include <cstdlib>

namespace sorvanta::gtk {
namespace {

constexpr const char* activation_key = "sorvanta-activation";
constexpr int handover_timeout_ms = 5000;

// GApplication hands the platform data of an Activate call only to before_emit; a subclass keeps
// it for the activate handler.
struct SorvantaInstance {
  GApplication parent;
};
struct SorvantaInstanceClass {
  GApplicationClass parent_class;
};
G_DEFINE_TYPE(SorvantaInstance, sorvanta_instance, G_TYPE_APPLICATION)

std::string text_member(GVariant* dict, const char* key) {
  const char* text = nullptr;
  return g_variant_lookup(dict, key, "&s", &text) ? std::string(text) : std::string();
}

void keep_activation(GApplication* application, GVariant* platform_data) {
  auto* request = new activation;
  request->startup_id = text_member(platform_data, "desktop-startup-id");
  request->token = text_member(platform_data, "activation-token");
  g_object_set_data_full(G_OBJECT(application), activation_key, request,
                         [](gpointer data) { delete static_cast<activation*>(data); });
}

void sorvanta_instance_init(SorvantaInstance*) {}
void sorvanta_instance_class_init(SorvantaInstanceClass* klass) {
  G_APPLICATION_CLASS(klass)->before_emit = keep_activation;
}

// What this launch was started with, as GTK's own applications pass it on.
GVariant* launch_platform_data() {
  GVariantBuilder data;
  g_variant_builder_init(&data, G_VARIANT_TYPE_VARDICT);
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && *id != '\0')
    g_variant_builder_add(&data, "{sv}", "desktop-startup-id", g_variant_new_string(id));
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token != nullptr && *token != '\0')
    g_variant_builder_add(&data, "{sv}", "activation-token", g_variant_new_string(token));
  return g_variant_builder_end(&data);
}

std::string object_path_of(const std::string& name) {
  std::string path = "/" + name;
  for (char& c : path)
    if (c == '.') c = '/';
  return path;
}

}  // namespace

instance_claim single_instance::claim(const std::string& name) {
  if (!g_application_id_is_valid(name.c_str())) return instance_claim::unshared;
  m_application.reset(G_APPLICATION(g_object_new(sorvanta_instance_get_type(), "application-id", name.c_str(), "flags",
                                                 G_APPLICATION_DEFAULT_FLAGS, nullptr)));
  g_signal_connect(m_application.get(), "activate", G_CALLBACK(on_activate), this);
  GError* raw_error = nullptr;
  const bool registered = g_application_register(m_application.get(), nullptr, &raw_error);
  gerror_ptr error(raw_error);
  if (!registered) return instance_claim::unshared;  // no session bus: nobody to share with
  if (!g_application_get_is_remote(m_application.get())) return instance_claim::first;

  // Synchronous, so the request has reached the first shell before this process ends.
  gobject_ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return instance_claim::unshared;
  GVariant* reply =
      g_dbus_connection_call_sync(bus.get(), name.c_str(), object_path_of(name).c_str(), "org.freedesktop.Application",
                                  "Activate", g_variant_new("(@a{sv})", launch_platform_data()), nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, handover_timeout_ms, nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
  // Even when the first shell did not answer in time it holds the vault: never a second one.
  return instance_claim::handed_over;
}

void single_instance::on_activate(GApplication* application, gpointer self) {
  auto* instance = static_cast<single_instance*>(self);
  const auto* request = static_cast<const activation*>(g_object_get_data(G_OBJECT(application), activation_key));
  if (instance->m_on_handover) instance->m_on_handover(request != nullptr ? *request : activation{});
  g_object_set_data(G_OBJECT(application), activation_key, nullptr);
}

}  // namespace sorvanta::gtk
