// The application's one window: the header bar with the window buttons and the
// menu, the web view below it, and the window operations the drag-region
// script asks for.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/page_colour.hpp"
#include "shell/gtk/check_item.hpp"
#include "shell/gtk/gobject.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

// What a window needs of the application; everything here outlives it.
struct WindowServices {
  const AppContext& context;
  const Menu& menu;
  const std::map<MenuAction, MenuSwitch>& switches;  // the models of the menu's check items
  const bridge::Bridge& bridge;
  WebKitWebContext* web_context;
  GdkPixbuf* icon;                     // may be null
  std::function<void()> on_destroyed;  // the window is gone (closed by the user or the system)
};

class MainWindow final : public bridge::WindowModule {
 public:
  MainWindow(const WindowSettings& settings, WindowServices services);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void start_dragging() override;
  void toggle_maximize() override;

  void close() { gtk_window_close(window_); }
  GtkWindow* window() const { return window_; }

 private:
  void build_menu(const Menu& menu);
  void add_menu_items(GtkWidget* menu, const std::vector<MenuItem>& items);
  void perform(MenuAction action);
  void show_about();
  void paint_title_bar(bridge::Rgb background);

  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_activation(GObject*, GParamSpec*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  WindowServices services_;
  GtkWindow* window_ = nullptr;  // owned by the toolkit until destroyed
  GtkWidget* header_bar_ = nullptr;
  std::unique_ptr<PageView> page_;
  std::vector<std::unique_ptr<CheckItem>> check_items_;
  Owned<GtkCssProvider> title_bar_style_;
  Owned<GtkAccelGroup> shortcuts_;
  std::vector<std::unique_ptr<Connection>> connections_;
  bool full_screen_ = false;
  bool primary_down_ = false;
  guint32 primary_press_time_ = GDK_CURRENT_TIME;
  bool swallow_release_ = false;
  gint64 activated_at_ = 0;  // monotonic time the window last became active
  bool pressed_since_activation_ = true;
  bool destroyed_ = false;
};

}  // namespace korva::shell::gtk
