// The application's one window: the header bar with the window buttons and the
// menu, the web view below it, the window's actions (actions.hpp), full
// screen, the window operations the drag-region script asks for, and what it
// does when the page's web process ends (shell/page_ends.hpp): the notice above
// the page, the page loaded again.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/page_colour.hpp"
#include "ownership/glib.hpp"
#include "shell/gtk/actions.hpp"
#include "shell/gtk/full_screen_bar.hpp"
#include "shell/gtk/page_notice.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/window_menu.hpp"
#include "shell/page_ends.hpp"
#include "shell/shell.hpp"

namespace korva::shell::gtk {

// What a window needs of the application; everything here outlives it.
struct WindowServices {
  const AppContext& context;
  GtkApplication* application;  // the window's, whose actions the menu runs too
  const Menu& menu;
  std::function<void()> menu_opening;  // the menu opens: its check items' states are read
  const decltype(ShellSetup::unheard_answer)& unheard_answer;
  const bridge::Bridge& bridge;
  WebKitWebContext* web_context;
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
  void perform(MenuAction action);
  void toggle_full_screen();
  void reload_page();
  void paint_title_bar(bridge::Rgb background);
  void page_colour_reported(const bridge::ColourReport& report);
  void page_process_ended(PageEndCause cause, const std::vector<pixels::LostPicture>& lost);
  void answer_unheard(const std::string& command, bool resolved, const std::string& answer);

  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_activation(GObject*, GParamSpec*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_load_again(gpointer self);

  WindowServices services_;
  GtkWindow* window_ = nullptr;  // owned by the toolkit until destroyed
  GtkWidget* header_bar_ = nullptr;
  GtkWidget* menu_button_ = nullptr;
  std::unique_ptr<PageView> page_;
  std::unique_ptr<PageNotice> notice_;
  PageEnds page_ends_;
  PageEndCause last_end_cause_ = PageEndCause::crashed;
  guint load_again_ = 0;  // the page loaded again from the loop's next turn
  std::unique_ptr<ActionGroup> actions_;
  std::unique_ptr<WindowMenu> menu_;
  std::unique_ptr<FullScreenBar> full_screen_bar_;
  ownership::Owned<GtkCssProvider> title_bar_style_;
  std::string colour_file_;        // the page colour kept between runs
  bridge::Rgb remembered_colour_;  // what it holds
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
  bool full_screen_ = false;
  bool primary_down_ = false;
  guint32 primary_press_time_ = GDK_CURRENT_TIME;
  gint primary_press_x_ = 0;  // on the screen
  gint primary_press_y_ = 0;
  bool swallow_release_ = false;
  gint64 activated_at_ = 0;  // monotonic time the window last became active
  bool pressed_since_activation_ = true;
  bool destroyed_ = false;
};

}  // namespace korva::shell::gtk
