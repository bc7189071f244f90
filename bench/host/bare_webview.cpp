// The yardstick for start-up: a bare WebKitGTK window that loads the same
// embedded page through the same scheme, with no bridge and no plugins.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "frontend_assets.h"
#include "host/assets/asset_provider.h"
#include "host/assets/serve_asset.h"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<tavlora::host::AssetProvider*>(data);
  auto served = tavlora::host::serve_asset(assets, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The body moves into a heap string so the GBytes can point at its bytes without a copy; the
  // free function deletes that string once the last reference to the bytes is dropped.
  auto* body = new std::string(std::move(served->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // Copied into a std::string to have a NUL-terminated type for c_str.
  const std::string type(served->content_type);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   type.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  tavlora::host::EmbeddedAssetProvider assets(tavlora::embedded::frontend_assets());
  WebKitWebContext* context = webkit_web_context_new();
  // The provider lives on main's stack until gtk_main returns, so the raw pointer handed over with
  // no destroy notify stays valid for every request.
  webkit_web_context_register_uri_scheme(context, "tavlora", serve, &assets, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "tavlora");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "tavlora");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  // Closing the window ends gtk_main, which lets the context be released before main returns.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "tavlora://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
}
