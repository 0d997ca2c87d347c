#include "shell/gtk/window_menu.hpp"

#include <string>
#include <utility>
#include <vector>

#include "language/translate.hpp"

namespace korva::shell::gtk {
namespace {

using ownership::Owned;

// `items` as sections of `menu`, a section between two separators.
void add_items(GMenu* menu, const std::vector<MenuItem>& items) {
  Owned<GMenu> section(g_menu_new());
  const auto close_section = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
    section.reset(g_menu_new());
  };
  for (const MenuItem& item : items) {
    if (item.action == MenuAction::separator) {
      close_section();
      continue;
    }
    const Owned<GMenuItem> entry(
        g_menu_item_new(item.label.c_str(), scoped_action_name(item.action).c_str()));
    // The keys the page handles are only named; the bound ones the toolkit
    // names itself, from the application's accelerators.
    for (const Shortcut& shortcut : kShortcuts) {
      if (shortcut.action == item.action && shortcut.page_handles)
        g_menu_item_set_attribute(entry.get(), "accel", "s", std::string(shortcut.keys).c_str());
    }
    g_menu_append_item(section.get(), entry.get());
  }
  close_section();
}

Owned<GMenu> model_of(const Menu& menu) {
  Owned<GMenu> model(g_menu_new());
  add_items(model.get(), menu.head);
  Owned<GMenu> submenus(g_menu_new());
  for (const Submenu& submenu : menu.submenus) {
    Owned<GMenu> items(g_menu_new());
    add_items(items.get(), submenu.items);
    g_menu_append_submenu(submenus.get(), submenu.title.c_str(), G_MENU_MODEL(items.get()));
  }
  g_menu_append_section(model.get(), nullptr, G_MENU_MODEL(submenus.get()));
  add_items(model.get(), menu.tail);
  return model;
}

}  // namespace

WindowMenu::WindowMenu(const Menu& menu, std::function<void()> opening)
    : opening_(std::move(opening)), model_(model_of(menu)) {
  popup_ = ownership::sink(gtk_menu_new_from_model(G_MENU_MODEL(model_.get())));
  // The check items show the state as it is when the menu opens.
  shown_ = std::make_unique<ownership::Connection>(
      popup_.get(), "show", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        const auto& about_to_open = static_cast<WindowMenu*>(self)->opening_;
        if (about_to_open) about_to_open();
      }),
      this);
}

WindowMenu::~WindowMenu() {
  shown_.reset();
  gtk_widget_destroy(popup_.get());
}

GtkWidget* WindowMenu::new_button() {
  // The first button is the menu's own (a menu button, which places the menu
  // below itself and lends it its window's actions); later ones open it
  // below themselves.
  GtkWidget* button = nullptr;
  if (gtk_menu_get_attach_widget(GTK_MENU(popup_.get())) == nullptr) {
    button = gtk_menu_button_new();
    gtk_button_set_image(GTK_BUTTON(button),
                         gtk_image_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_BUTTON));
    gtk_menu_button_set_popup(GTK_MENU_BUTTON(button), popup_.get());
  } else {
    button = gtk_button_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_BUTTON);
    g_signal_connect(
        button, "button-press-event",
        G_CALLBACK(+[](GtkWidget* pressed, GdkEventButton* event, gpointer self) -> gboolean {
          if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
          static_cast<WindowMenu*>(self)->pop_up(pressed, reinterpret_cast<GdkEvent*>(event));
          return TRUE;
        }),
        this);
  }
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(button, language::tr("Menu"));
  gtk_widget_set_can_focus(button, FALSE);
  return button;
}

void WindowMenu::pop_up(GtkWidget* button, const GdkEvent* trigger) {
  if (GTK_IS_MENU_BUTTON(button)) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
  } else {
    gtk_menu_popup_at_widget(GTK_MENU(popup_.get()), button, GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, trigger);
  }
  // Opened from the keyboard: the first item is selected, as in a menu bar.
  if (trigger == nullptr) gtk_menu_shell_select_first(GTK_MENU_SHELL(popup_.get()), FALSE);
}

bool WindowMenu::is_open() const { return gtk_widget_get_visible(popup_.get()); }

}  // namespace korva::shell::gtk
