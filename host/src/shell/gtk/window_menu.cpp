#include "shell/gtk/window_menu.hpp"

#include <utility>

#include "language/translate.hpp"

namespace korva::shell::gtk {

WindowMenu::WindowMenu(GtkWindow* window, const Menu& menu,
                       const std::map<MenuAction, MenuSwitch>& switches,
                       std::function<void(MenuAction)> perform)
    : window_(window), switches_(switches), perform_(std::move(perform)) {
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  shortcuts_.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(window_, shortcuts_.get());

  GtkWidget* popup = gtk_menu_new();
  popup_.reset(GTK_WIDGET(g_object_ref_sink(popup)));
  add_items(popup, menu.head);
  if (!menu.head.empty())
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  for (const Submenu& submenu : menu.submenus) {
    GtkWidget* entry = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    add_items(items, submenu.items);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry);
  }
  if (!menu.tail.empty())
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  add_items(popup, menu.tail);
  gtk_widget_show_all(popup);
  // Check items show the state as it is when the menu opens.
  shown_ = std::make_unique<Connection>(
      popup, "show", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        for (const auto& item : static_cast<WindowMenu*>(self)->check_items_) item->refresh();
      }),
      this);
}

WindowMenu::~WindowMenu() {
  shown_.reset();
  check_items_.clear();
  if (window_ != nullptr) {
    gtk_window_remove_accel_group(window_, shortcuts_.get());
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  gtk_widget_destroy(popup_.get());
}

GtkWidget* WindowMenu::new_button() {
  // The first button is the menu's own (a menu button, which places the menu
  // below itself); later ones open it below themselves.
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

void WindowMenu::add_items(GtkWidget* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.action == MenuAction::separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    if (item.kind == MenuItemKind::check) {
      const auto model = switches_.find(item.action);
      if (model == switches_.end()) continue;
      check_items_.push_back(std::make_unique<CheckItem>(item, model->second, window_));
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), check_items_.back()->widget());
      continue;
    }
    GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
    auto binding = std::make_unique<Shortcut>(Shortcut{this, item.action});
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                       const auto* shortcut = static_cast<Shortcut*>(data);
                       shortcut->menu->perform_(shortcut->action);
                     }),
                     binding.get());
    bound_.push_back(std::move(binding));
    if (!item.shortcut.empty()) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(item.shortcut.c_str(), &key, &modifiers);
      // The item only names its keys; the page or the window's own binding
      // handles them.
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(entry))), key, modifiers);
      if (!item.shortcut_shown_only) bind_shortcut(item, key, modifiers);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
}

void WindowMenu::bind_shortcut(const MenuItem& item, guint key, GdkModifierType modifiers) {
  auto binding = std::make_unique<Shortcut>(Shortcut{this, item.action});
  GClosure* closure = g_cclosure_new(
      G_CALLBACK(+[](GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data) -> gboolean {
        const auto* shortcut = static_cast<Shortcut*>(data);
        shortcut->menu->perform_(shortcut->action);
        return TRUE;
      }),
      binding.get(), nullptr);
  gtk_accel_group_connect(shortcuts_.get(), key, modifiers, GTK_ACCEL_VISIBLE,
                          closure);  // takes the closure
  bound_.push_back(std::move(binding));
}

}  // namespace korva::shell::gtk
