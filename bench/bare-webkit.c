/* The engine's floor for bench/shell-start.mjs: a bare WebKitGTK window showing the same page
 * with the same settings as the shell (ephemeral context, document-viewer caches, a secure,
 * CORS-enabled custom scheme, 1280x820, no compositing without a GPU), but nothing of the
 * shell's own: no embedded assets, icon, instance claim, shortcut or server child. The scheme
 * reads the page's files from the folder given.
 * Usage: bare-webkit <folder> [--no-gpu] */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* folder;

static void on_request(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* path = webkit_uri_scheme_request_get_path(request);
  gchar* file = g_build_filename(folder, path && strcmp(path, "/") != 0 ? path : "/index.html", NULL);
  gchar* body = NULL;
  gsize size = 0;
  if (!g_file_get_contents(file, &body, &size, NULL)) {
    g_free(file);
    file = g_build_filename(folder, "index.html", NULL);
    g_file_get_contents(file, &body, &size, NULL);
  }
  gchar* type = g_content_type_guess(file, NULL, 0, NULL);
  gchar* mime = g_content_type_get_mime_type(type);
  if (g_str_has_suffix(file, ".js")) {
    g_free(mime);
    mime = g_strdup("text/javascript");
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)size, g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)size);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "sorvanta://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_free(mime);
  g_free(type);
  g_free(file);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  folder = argv[1];
  const gboolean no_gpu = argc > 2 && strcmp(argv[2], "--no-gpu") == 0;
  if (no_gpu) { /* what the shell sets without a GPU, before the display opens */
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "sorvanta", on_request, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "sorvanta");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "sorvanta");
  WebKitSettings* settings = webkit_settings_new();
  if (no_gpu) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, NULL));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "sorvanta://localhost/index.html");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare engine");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
