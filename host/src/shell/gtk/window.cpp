#include "shell/gtk/window.hpp"

#include <string>
#include <utility>

#include "ownership/glib.hpp"
#include "shell/colour_memory.hpp"

namespace korva::shell::gtk {

using ownership::Connection;
using ownership::GText;

MainWindow::MainWindow(const WindowSettings& settings, WindowServices services)
    : services_(std::move(services)) {
  window_ = GTK_WINDOW(gtk_application_window_new(services_.application));
  if (window_ == nullptr) throw FatalError("Failed to setup app: the window could not be created");
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_resizable(window_, settings.resizable ? TRUE : FALSE);

  // The colour of the page the window showed last (black, the dark theme's,
  // on a first run) until the page reports its own: from the first frame the
  // window is in the colours of the theme the user chose.
  GText colour_file(g_build_filename(g_get_user_config_dir(), services_.context.identifier.c_str(),
                                     kColourFileName.data(), nullptr));
  colour_file_ = colour_file.get();
  remembered_colour_ = read_remembered_colour(colour_file_).value_or(bridge::Rgb{0, 0, 0});

  // The title bar: no title, the window buttons, the menu button, painted in
  // the page's colour so that it reads as part of the page.
  header_bar_ = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header_bar_), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header_bar_), ":minimize,maximize,close");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(header_bar_),
                                  gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  gtk_style_context_add_class(gtk_widget_get_style_context(header_bar_), "korva-title-bar");
  gtk_window_set_titlebar(window_, header_bar_);
  title_bar_style_.reset(gtk_css_provider_new());
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window_)),
                                            GTK_STYLE_PROVIDER(title_bar_style_.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window_)), "korva-window");
  paint_title_bar(remembered_colour_);
  actions_ =
      std::make_unique<ActionGroup>(G_ACTION_MAP(window_), ActionScope::window, services_.menu,
                                    [this](MenuAction action) { perform(action); });
  menu_ = std::make_unique<WindowMenu>(services_.menu, services_.menu_opening);
  menu_button_ = menu_->new_button();
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header_bar_), menu_button_);

  // The web view below the title bar, and above it the notice of a page
  // whose web process ended.
  page_ = std::make_unique<PageView>(
      services_.web_context, services_.context, services_.bridge, settings.label, *this,
      PageEvents{
          .page_colour =
              [this](const bridge::ColourReport& report) { page_colour_reported(report); },
          .process_ended =
              [this](PageEndCause cause, std::vector<pixels::LostPicture> lost) {
                page_process_ended(cause, lost);
              },
          .unheard = [this](
                         const std::string& command, bool resolved,
                         const std::string& answer) { answer_unheard(command, resolved, answer); },
      },
      remembered_colour_);
  GtkWidget* view = page_->widget();
  full_screen_bar_ =
      std::make_unique<FullScreenBar>(view, *menu_, [this] { gtk_window_unfullscreen(window_); });
  notice_ = std::make_unique<PageNotice>([this] {
    page_->reload();
    return page_end_text(last_end_cause_, AfterPageEnd::load_again);
  });
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), notice_->widget(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), full_screen_bar_->widget(), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), column);

  connections_.push_back(
      std::make_unique<Connection>(window_, "notify::is-active", G_CALLBACK(on_activation), this));
  connections_.push_back(
      std::make_unique<Connection>(view, "button-press-event", G_CALLBACK(on_press), this));
  connections_.push_back(
      std::make_unique<Connection>(view, "button-release-event", G_CALLBACK(on_release), this));
  connections_.push_back(
      std::make_unique<Connection>(window_, "key-press-event", G_CALLBACK(on_key), this));
  connections_.push_back(std::make_unique<Connection>(window_, "window-state-event",
                                                      G_CALLBACK(on_window_state), this));
  connections_.push_back(
      std::make_unique<Connection>(window_, "destroy", G_CALLBACK(on_destroy), this));

  // The default size is that of the content: the title bar comes on top.
  gtk_window_set_default_size(window_, settings.width, settings.height);

  page_->load(settings.url);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(view);
}

MainWindow::~MainWindow() {
  connections_.clear();
  actions_.reset();
  if (load_again_ != 0) g_source_remove(load_again_);
  notice_.reset();
  full_screen_bar_.reset();
  page_.reset();
  if (!destroyed_ && window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
  if (title_bar_style_) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(title_bar_style_.get()));
  }
}

void MainWindow::perform(MenuAction action) {
  const auto edit = [this](const char* command) { page_->execute_editing_command(command); };
  switch (action) {
    case MenuAction::separator:
    case MenuAction::about:
    case MenuAction::quit:
    case MenuAction::daily_wallpaper:
    case MenuAction::daily_from_favourites:
      break;  // the application's (gtk_shell.cpp)
    case MenuAction::close_window:
      close();
      break;
    case MenuAction::undo:
      edit(WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case MenuAction::redo:
      edit(WEBKIT_EDITING_COMMAND_REDO);
      break;
    case MenuAction::cut:
      edit(WEBKIT_EDITING_COMMAND_CUT);
      break;
    case MenuAction::copy:
      edit(WEBKIT_EDITING_COMMAND_COPY);
      break;
    case MenuAction::paste:
      edit(WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case MenuAction::select_all:
      edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case MenuAction::toggle_full_screen:
      toggle_full_screen();
      break;
    case MenuAction::minimize:
      gtk_window_iconify(window_);
      break;
    case MenuAction::zoom:
      toggle_maximize();
      break;
    case MenuAction::reload:
      reload_page();
      break;
  }
}

void MainWindow::toggle_full_screen() {
  if (full_screen_) {
    gtk_window_unfullscreen(window_);
  } else {
    gtk_window_fullscreen(window_);
  }
}

void MainWindow::reload_page() {
  // While the notice waits for the user's word, this is that word.
  if (!notice_->load_again()) page_->reload();
}

void MainWindow::paint_title_bar(bridge::Rgb background) {
  const std::string colour = bridge::to_hex(background);
  const char* text = bridge::prefers_dark_text(background) ? "#111111" : "#f0f0f0";
  const std::string css = ".korva-window { background-color: " + colour + "; }\n" +
                          ".korva-title-bar { background: " + colour +
                          "; background-image: none; color: " + text +
                          "; border-bottom-color: " + colour + "; box-shadow: none; }\n" +
                          ".korva-title-bar button { color: " + text + "; }\n";
  gtk_css_provider_load_from_data(title_bar_style_.get(), css.c_str(),
                                  static_cast<gssize>(css.size()), nullptr);
}

void MainWindow::page_colour_reported(const bridge::ColourReport& report) {
  paint_title_bar(report.colour);
  // Only a page that follows the theme tells what the next start should show.
  if (!report.themed || report.colour == remembered_colour_) return;
  remembered_colour_ = report.colour;
  // A colour that cannot be kept only costs the next start its first frames.
  (void)remember_colour(colour_file_, report.colour);
}

void MainWindow::page_process_ended(PageEndCause cause,
                                    const std::vector<pixels::LostPicture>& lost) {
  // The window itself never depended on that process: it says what
  // happened, and loads the page again unless it ended a moment ago too.
  if (destroyed_) return;
  const AfterPageEnd after = page_ends_.ended(PageEnds::Clock::now());
  last_end_cause_ = cause;
  std::vector<std::string> lines{page_end_text(cause, after)};
  for (const pixels::LostPicture& picture : lost)
    lines.push_back(lost_picture_text(picture.width, picture.height));
  notice_->show(std::move(lines), after == AfterPageEnd::wait_for_user);
  // From the loop's next turn: WebKit is still telling of the end.
  if (after == AfterPageEnd::load_again && load_again_ == 0)
    load_again_ = g_idle_add(on_load_again, this);
}

gboolean MainWindow::on_load_again(gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->load_again_ = 0;
  if (!window->destroyed_) window->page_->reload();
  return G_SOURCE_REMOVE;
}

void MainWindow::answer_unheard(const std::string& command, bool resolved,
                                const std::string& answer) {
  if (destroyed_ || !services_.unheard_answer) return;
  if (std::optional<std::string> text = services_.unheard_answer(command, resolved, answer))
    notice_->add(std::move(*text));
}

void MainWindow::start_dragging() {
  // The call arrives just after the press that asked for it; a press already
  // released must not start a move that would follow the pointer.
  if (!primary_down_ || destroyed_) return;
  // From where the button went down: the window follows the pointer from
  // there, however late the page's request arrives.
  gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, primary_press_x_, primary_press_y_,
                             primary_press_time_);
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
      (first_press &&
       g_get_monotonic_time() - window->activated_at_ < kActivatingPressMicroseconds)) {
    gtk_window_present_with_time(window->window_, event->time);
    window->swallow_release_ = true;
    return TRUE;
  }
  if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
    window->primary_down_ = true;
    window->primary_press_time_ = event->time;
    window->primary_press_x_ = static_cast<gint>(event->x_root);
    window->primary_press_y_ = static_cast<gint>(event->y_root);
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

gboolean MainWindow::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Before the shortcuts and the page: Esc leaves full screen (and goes no
  // further), F10 opens the menu wherever it is shown.
  auto* window = static_cast<MainWindow*>(self);
  const guint modifiers = event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  if (modifiers != 0) return FALSE;
  if (event->keyval == GDK_KEY_Escape && window->full_screen_) {
    gtk_window_unfullscreen(window->window_);
    return TRUE;
  }
  if (event->keyval == GDK_KEY_F10) {
    if (window->full_screen_) {
      window->full_screen_bar_->pop_up_menu();
    } else {
      window->menu_->pop_up(window->menu_button_, nullptr);
    }
    return TRUE;
  }
  return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  const bool full_screen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (full_screen != window->full_screen_) window->full_screen_bar_->set_full_screen(full_screen);
  window->full_screen_ = full_screen;
  // A move started by the drag script ends with the button up, wherever it is released.
  window->primary_down_ = false;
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
