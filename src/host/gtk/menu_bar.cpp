/*
 * Builds a GTK menu bar for one WebViewWindow from the host's Menu, with one top-level item per
 * submenu holding that submenu's entries. Custom items are reported to the window's events.
 * Predefined items run here: as editing commands, window actions, quit or an About box.
 * Accelerators go into the window's group. When a background colour is given, CSS makes the bar
 * blend into it. Each item's handler holds a pointer to the window and its own copy of the entry.
 */
#include "host/gtk/menu_bar.h"

#include "host/gtk/glib_callback.h"
#include "host/gtk/web_view_window.h"

namespace tavlora::host::gtk {
namespace {

void edit(WebViewWindow& window, const char* command) {
  webkit_web_view_execute_editing_command(window.webview(), command);
}

void show_about(WebViewWindow& window, const AboutMetadata& about) {
  GtkWidget* dialog = gtk_about_dialog_new();
  auto* box = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(box, about.name.c_str());
  gtk_about_dialog_set_version(box, about.version.c_str());
  // The logo is the window's icon, and it is left unset when there is none.
  if (window.icon()) gtk_about_dialog_set_logo(box, window.icon());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), window.live());
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // Any response, closing included, destroys the box. gtk_widget_destroy takes the dialog as its
  // first argument and ignores the rest.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void act(const PredefinedItem& item, WebViewWindow& window) {
  switch (item.kind) {
    case PredefinedKind::cut: return edit(window, WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedKind::copy: return edit(window, WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedKind::paste: return edit(window, WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedKind::select_all: return edit(window, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedKind::minimize: return window.act(WindowAction::minimize);
    case PredefinedKind::maximize: return window.act(WindowAction::maximize);
    // The window is not asked: the loop ends here and the process with it.
    case PredefinedKind::quit: return gtk_main_quit();
    // Without metadata, the box is filled from a default AboutMetadata.
    case PredefinedKind::about: return show_about(window, item.about.value_or(AboutMetadata{}));
  }
}

// The bar is a part of its window: while an item can be chosen, the window
// is there.
void on_activate(WebViewWindow& window, const MenuEntry& entry) {
  if (const auto* item = std::get_if<MenuItem>(&entry)) {
    // A custom item goes to the window's events only while they still exist; after that the choice
    // is dropped.
    if (auto events = window.events().lock()) events->menu_item_chosen(item->id);
    return;
  }
  // Predefined actions need the GTK window, so they are skipped when live() gives none.
  if (window.live()) act(std::get<PredefinedItem>(entry), window);
}

guint keyval_of(const Accelerator& accelerator) {
  std::string name = accelerator.key;
  // One-character keys are lowercased because GDK names a capital letter as a different keyval. So
  // "S" becomes "s", which is GDK_KEY_s. Longer names such as "F5" pass through unchanged.
  if (name.size() == 1) name[0] = static_cast<char>(g_ascii_tolower(name[0]));
  return gdk_keyval_from_name(name.c_str());
}

GdkModifierType modifiers_of(const Accelerator& accelerator) {
  int mask = 0;
  if (accelerator.modifiers & modifier::ctrl) mask |= GDK_CONTROL_MASK;
  if (accelerator.modifiers & modifier::shift) mask |= GDK_SHIFT_MASK;
  if (accelerator.modifiers & modifier::alt) mask |= GDK_MOD1_MASK;
  if (accelerator.modifiers & modifier::super) mask |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mask);
}

// The edit items carry no accelerator: the web view takes these keys itself.
// The bar still shows them, as the keys to use.
std::optional<guint> shown_edit_key(PredefinedKind kind) {
  switch (kind) {
    case PredefinedKind::cut: return GDK_KEY_x;
    case PredefinedKind::copy: return GDK_KEY_c;
    case PredefinedKind::paste: return GDK_KEY_v;
    case PredefinedKind::select_all: return GDK_KEY_a;
    default: return std::nullopt;
  }
}

GtkWidget* make_entry(WebViewWindow& window, const MenuEntry& entry,
                      GtkAccelGroup* accelerators) {
  // Separators return before any handler is connected, so they never activate.
  if (std::holds_alternative<Separator>(entry)) return gtk_separator_menu_item_new();
  GtkWidget* widget = nullptr;
  if (const auto* item = std::get_if<MenuItem>(&entry)) {
    widget = gtk_menu_item_new_with_label(item->text.c_str());
    gtk_widget_set_sensitive(widget, item->enabled);
    if (item->accelerator) {
      gtk_widget_add_accelerator(widget, "activate", accelerators, keyval_of(*item->accelerator),
                                 modifiers_of(*item->accelerator), GTK_ACCEL_VISIBLE);
    }
  } else {
    const auto& own = std::get<PredefinedItem>(entry);
    const std::string text = own.text.value_or(std::string(default_text(own.kind)));
    widget = gtk_menu_item_new_with_label(text.c_str());
    if (auto key = shown_edit_key(own.kind)) {
      // The key is drawn on the item's label only. No accelerator is bound, so the key press still
      // reaches the web view.
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), *key,
                                GDK_CONTROL_MASK);
    }
  }
  connect_signal<void(GtkMenuItem*)>(
      widget, "activate", [window = &window, entry](GtkMenuItem*) { on_activate(*window, entry); });
  return widget;
}

// The bar takes the window's colour, without the theme's line beneath it,
// and labels that read on it. Its items are widgets of their own, so the
// rules go to the screen, for bars of this window's name.
void blend_into(GtkWidget* bar, const std::string& name, const Rgba& background) {
  // A weighted sum of the channels picks the text colour. For (30, 41, 59) the sum is about 40,
  // which is below 128, so the labels get the light #e2e8f0. At 128 or above they get the dark
  // #1e293b.
  const double luminance = 0.2126 * background.red + 0.7152 * background.green +
                           0.0722 * background.blue;
  const std::string selector = "menubar#" + name;
  const std::string css = selector + " { background: none; border: none; box-shadow: none; } " +
                          selector + " > menuitem { color: " +
                          (luminance < 128 ? "#e2e8f0" : "#1e293b") + "; }";
  // The bar's widget name is what the CSS id selector matches, so the rules reach only bars named
  // for this label.
  gtk_widget_set_name(bar, name.c_str());
  auto provider = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  // The screen holds the provider from here on; the local reference goes when `provider` leaves
  // scope.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(bar),
                                            GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

GtkWidget* make_menu_bar(WebViewWindow& window, const std::string& label, const Menu& menu,
                         GtkAccelGroup* accelerators, const std::optional<Rgba>& background) {
  GtkWidget* bar = gtk_menu_bar_new();
  for (const auto& submenu : menu.submenus) {
    GtkWidget* title = gtk_menu_item_new_with_label(submenu.text.c_str());
    gtk_widget_set_sensitive(title, submenu.enabled);
    GtkWidget* items = gtk_menu_new();
    // Each submenu shares the window's accelerator group, the same group its items add their keys
    // to.
    gtk_menu_set_accel_group(GTK_MENU(items), accelerators);
    for (const auto& entry : submenu.entries)
      gtk_menu_shell_append(GTK_MENU_SHELL(items), make_entry(window, entry, accelerators));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
  }
  if (background) blend_into(bar, "menu-bar-" + label, *background);
  // show_all makes the titles, submenus and items visible together with the bar.
  gtk_widget_show_all(bar);
  return bar;
}

}  // namespace tavlora::host::gtk
