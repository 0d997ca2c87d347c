#include "shell/gtk/window.hpp"

#include <string>
#include <utility>

namespace korva::shell::gtk {

MainWindow::MainWindow(const WindowSettings& settings, WindowServices services) : services_(std::move(services)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window_ == nullptr) throw FatalError("Failed to setup app: the window could not be created");
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_resizable(window_, settings.resizable ? TRUE : FALSE);
  if (services_.icon != nullptr) gtk_window_set_icon(window_, services_.icon);

  // The title bar: no title, the window buttons, the menu button, painted in
  // the page's colour so that it reads as part of the page.
  header_bar_ = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header_bar_), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header_bar_), ":minimize,maximize,close");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(header_bar_), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  gtk_style_context_add_class(gtk_widget_get_style_context(header_bar_), "korva-title-bar");
  gtk_window_set_titlebar(window_, header_bar_);
  title_bar_style_.reset(gtk_css_provider_new());
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window_)),
                                            GTK_STYLE_PROVIDER(title_bar_style_.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  paint_title_bar(bridge::Rgb{0, 0, 0});
  build_menu(services_.menu);

  // The web view below the title bar, black until the page reports its colour.
  page_ = std::make_unique<PageView>(services_.web_context, services_.context, services_.bridge, settings.label,
                                     *this, [this](bridge::Rgb colour) { paint_title_bar(colour); });
  GtkWidget* view = page_->widget();
  gtk_container_add(GTK_CONTAINER(window_), view);

  connections_.push_back(
      std::make_unique<Connection>(window_, "notify::is-active", G_CALLBACK(on_activation), this));
  connections_.push_back(std::make_unique<Connection>(view, "button-press-event", G_CALLBACK(on_press), this));
  connections_.push_back(
      std::make_unique<Connection>(view, "button-release-event", G_CALLBACK(on_release), this));
  connections_.push_back(
      std::make_unique<Connection>(window_, "window-state-event", G_CALLBACK(on_window_state), this));
  connections_.push_back(std::make_unique<Connection>(window_, "destroy", G_CALLBACK(on_destroy), this));

  // The default size is that of the content: the title bar comes on top.
  gtk_window_set_default_size(window_, settings.width, settings.height);

  page_->load(settings.url);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(view);
}

MainWindow::~MainWindow() {
  connections_.clear();
  check_items_.clear();
  page_.reset();
  if (!destroyed_ && window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
  if (title_bar_style_) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(title_bar_style_.get()));
  }
}

void MainWindow::build_menu(const Menu& menu) {
  shortcuts_.reset(gtk_accel_group_new());
  gtk_window_add_accel_group(window_, shortcuts_.get());

  GtkWidget* popup = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(popup), shortcuts_.get());
  add_menu_items(popup, menu.head);
  if (!menu.head.empty()) gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  for (const Submenu& submenu : menu.submenus) {
    GtkWidget* entry = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), shortcuts_.get());
    add_menu_items(items, submenu.items);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), entry);
  }
  if (!menu.tail.empty()) gtk_menu_shell_append(GTK_MENU_SHELL(popup), gtk_separator_menu_item_new());
  add_menu_items(popup, menu.tail);
  gtk_widget_show_all(popup);
  // Check items show the state as it is when the menu opens.
  connections_.push_back(std::make_unique<Connection>(
      popup, "show", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        for (const auto& item : static_cast<MainWindow*>(self)->check_items_) item->refresh();
      }),
      this));

  GtkWidget* button = gtk_menu_button_new();
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(button, "Menu");
  gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_BUTTON));
  gtk_menu_button_set_popup(GTK_MENU_BUTTON(button), popup);
  gtk_widget_set_can_focus(button, FALSE);
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header_bar_), button);
}

void MainWindow::add_menu_items(GtkWidget* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.action == MenuAction::separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    if (item.kind == MenuItemKind::check) {
      const auto model = services_.switches.find(item.action);
      if (model == services_.switches.end()) continue;
      check_items_.push_back(std::make_unique<CheckItem>(item, model->second, window_));
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), check_items_.back()->widget());
      continue;
    }
    GtkWidget* entry = gtk_menu_item_new_with_label(item.label.c_str());
    g_object_set_data(G_OBJECT(entry), "korva-action", GINT_TO_POINTER(static_cast<int>(item.action) + 1));
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                       const int action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), "korva-action"));
                       static_cast<MainWindow*>(self)->perform(static_cast<MenuAction>(action - 1));
                     }),
                     this);
    if (!item.shortcut.empty()) {
      guint key = 0;
      GdkModifierType modifiers{};
      gtk_accelerator_parse(item.shortcut.c_str(), &key, &modifiers);
      if (item.shortcut_shown_only) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(entry))), key, modifiers);
      } else {
        gtk_widget_add_accelerator(entry, "activate", shortcuts_.get(), key, modifiers, GTK_ACCEL_VISIBLE);
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
}

void MainWindow::perform(MenuAction action) {
  const auto edit = [this](const char* command) { page_->execute_editing_command(command); };
  switch (action) {
    case MenuAction::separator: break;
    case MenuAction::about: show_about(); break;
    case MenuAction::quit: gtk_main_quit(); break;
    case MenuAction::close_window: close(); break;
    case MenuAction::undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case MenuAction::redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case MenuAction::cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case MenuAction::copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case MenuAction::paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case MenuAction::select_all: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case MenuAction::toggle_full_screen:
      if (full_screen_) {
        gtk_window_unfullscreen(window_);
      } else {
        gtk_window_fullscreen(window_);
      }
      break;
    case MenuAction::minimize: gtk_window_iconify(window_); break;
    case MenuAction::zoom: toggle_maximize(); break;
    case MenuAction::daily_wallpaper:
      break;  // a check item: CheckItem asks its model
  }
}

void MainWindow::show_about() {
  const AppContext& context = services_.context;
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, context.product_name.c_str());
  gtk_about_dialog_set_version(about, context.version.c_str());
  if (services_.icon != nullptr) gtk_about_dialog_set_logo(about, services_.icon);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), window_);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void MainWindow::paint_title_bar(bridge::Rgb background) {
  const std::string colour = bridge::to_hex(background);
  const char* text = bridge::prefers_dark_text(background) ? "#111111" : "#f0f0f0";
  const std::string css = ".korva-title-bar { background: " + colour + "; background-image: none; color: " + text +
                          "; border-bottom-color: " + colour + "; box-shadow: none; }\n" +
                          ".korva-title-bar button { color: " + text + "; }\n";
  gtk_css_provider_load_from_data(title_bar_style_.get(), css.c_str(), static_cast<gssize>(css.size()), nullptr);
}

void MainWindow::start_dragging() {
  // The call arrives just after the press that asked for it; a press already
  // released must not start a move that would follow the pointer.
  if (!primary_down_ || destroyed_) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, x, y, primary_press_time_);
}

void MainWindow::toggle_maximize() {
  if (destroyed_) return;
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

gboolean MainWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  // A click on an inactive window only activates it; the page never sees it.
  // A window manager that focuses on click activates the window just before
  // it hands on the very press that asked for it, so the first press that
  // follows an activation at once counts as that click too.
  constexpr gint64 kActivatingPressMicroseconds = 150'000;
  const bool first_press = !window->pressed_since_activation_;
  window->pressed_since_activation_ = true;
  if (!gtk_window_is_active(window->window_) ||
      (first_press && g_get_monotonic_time() - window->activated_at_ < kActivatingPressMicroseconds)) {
    gtk_window_present_with_time(window->window_, event->time);
    window->swallow_release_ = true;
    return TRUE;
  }
  if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
    window->primary_down_ = true;
    window->primary_press_time_ = event->time;
  }
  return FALSE;
}

gboolean MainWindow::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (event->button == GDK_BUTTON_PRIMARY) window->primary_down_ = false;
  if (window->swallow_release_) {
    window->swallow_release_ = false;
    return TRUE;
  }
  return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<MainWindow*>(self)->full_screen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // A move started by the drag script ends with the button up, wherever it is released.
  static_cast<MainWindow*>(self)->primary_down_ = false;
  return FALSE;
}

void MainWindow::on_activation(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (!gtk_window_is_active(window->window_)) return;
  window->activated_at_ = g_get_monotonic_time();
  window->pressed_since_activation_ = false;
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->destroyed_ = true;
  if (window->services_.on_destroyed) window->services_.on_destroyed();
}

}  // namespace korva::shell::gtk
