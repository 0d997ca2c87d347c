// What the window shows in full screen, where the toolkit hides the title bar
// with the menu: a bar along the top edge with the menu button and a button
// that leaves full screen. It is revealed while the pointer rests at the
// screen's top edge or the menu is open, and is never there outside full
// screen.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "ownership/glib.hpp"
#include "shell/gtk/window_menu.hpp"

namespace korva::shell::gtk {

class FullScreenBar {
 public:
  // `content` (the web view) is shown under the bar; `leave` is asked to leave
  // full screen. Both, and `menu`, outlive the bar.
  FullScreenBar(GtkWidget* content, WindowMenu& menu, std::function<void()> leave);
  ~FullScreenBar();
  FullScreenBar(const FullScreenBar&) = delete;
  FullScreenBar& operator=(const FullScreenBar&) = delete;

  // The content with the bar over it, owned by the container it is added to.
  GtkWidget* widget() const { return overlay_; }
  void set_full_screen(bool full_screen);
  // Opens the menu from the bar's button (revealing the bar).
  void pop_up_menu();

 private:
  void reveal(bool shown);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static void on_menu_hidden(GtkWidget*, gpointer self);

  WindowMenu& menu_;
  std::function<void()> leave_;
  GtkWidget* overlay_ = nullptr;   // owned by its container
  GtkWidget* revealer_ = nullptr;  // owned by the overlay
  GtkWidget* menu_button_ = nullptr;
  bool full_screen_ = false;
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
};

}  // namespace korva::shell::gtk
