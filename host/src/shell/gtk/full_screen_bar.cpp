#include "shell/gtk/full_screen_bar.hpp"

#include <utility>

#include "language/translate.hpp"
#include "ownership/glib.hpp"

namespace korva::shell::gtk {

using ownership::Connection;

namespace {

// The pointer reveals the bar within this distance of the top edge, and hides
// it again once it is this far below the bar.
constexpr double kRevealEdge = 2;
constexpr int kHideMargin = 24;

}  // namespace

FullScreenBar::FullScreenBar(GtkWidget* content, WindowMenu& menu, std::function<void()> leave)
    : menu_(menu), leave_(std::move(leave)) {
  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay_), content);

  GtkWidget* bar = gtk_header_bar_new();
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), "korva-title-bar");
  gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  GtkWidget* leave_button =
      gtk_button_new_from_icon_name("view-restore-symbolic", GTK_ICON_SIZE_BUTTON);
  gtk_button_set_relief(GTK_BUTTON(leave_button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(leave_button, language::tr("Sair da Tela Cheia"));
  gtk_widget_set_can_focus(leave_button, FALSE);
  connections_.push_back(std::make_unique<Connection>(
      leave_button, "clicked",
      G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<FullScreenBar*>(self)->leave_(); }),
      this));
  gtk_header_bar_pack_end(GTK_HEADER_BAR(bar), leave_button);
  menu_button_ = menu_.new_button();
  gtk_header_bar_pack_end(GTK_HEADER_BAR(bar), menu_button_);

  revealer_ = gtk_revealer_new();
  gtk_revealer_set_transition_type(GTK_REVEALER(revealer_),
                                   GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  gtk_widget_set_valign(revealer_, GTK_ALIGN_START);
  gtk_container_add(GTK_CONTAINER(revealer_), bar);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), revealer_);
  gtk_widget_show_all(bar);
  gtk_widget_set_no_show_all(revealer_, TRUE);  // there in full screen only

  connections_.push_back(
      std::make_unique<Connection>(content, "motion-notify-event", G_CALLBACK(on_motion), this));
  // Hidden, the bar is a strip of one pixel along the top edge, over the
  // content: the pointer reaching the edge enters it.
  gtk_widget_add_events(revealer_, GDK_ENTER_NOTIFY_MASK);
  connections_.push_back(std::make_unique<Connection>(
      revealer_, "enter-notify-event",
      G_CALLBACK(+[](GtkWidget*, GdkEventCrossing*, gpointer self) -> gboolean {
        static_cast<FullScreenBar*>(self)->reveal(true);
        return FALSE;
      }),
      this));
  connections_.push_back(
      std::make_unique<Connection>(menu_.popup(), "hide", G_CALLBACK(on_menu_hidden), this));
}

FullScreenBar::~FullScreenBar() { connections_.clear(); }

void FullScreenBar::set_full_screen(bool full_screen) {
  full_screen_ = full_screen;
  gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), FALSE);
  gtk_widget_set_visible(revealer_, full_screen ? TRUE : FALSE);
}

void FullScreenBar::pop_up_menu() {
  reveal(true);
  menu_.pop_up(menu_button_, nullptr);
}

void FullScreenBar::reveal(bool shown) {
  if (!full_screen_) return;
  gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), shown ? TRUE : FALSE);
}

gboolean FullScreenBar::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* bar = static_cast<FullScreenBar*>(self);
  if (!bar->full_screen_) return FALSE;
  const bool revealed = gtk_revealer_get_reveal_child(GTK_REVEALER(bar->revealer_)) != FALSE;
  if (!revealed && event->y <= kRevealEdge) {
    bar->reveal(true);
  } else if (revealed && !bar->menu_.is_open() &&
             event->y > gtk_widget_get_allocated_height(bar->revealer_) + kHideMargin) {
    bar->reveal(false);
  }
  return FALSE;  // the page sees every motion
}

void FullScreenBar::on_menu_hidden(GtkWidget*, gpointer self) {
  auto* bar = static_cast<FullScreenBar*>(self);
  gint y = 0;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(bar->overlay_));
  GdkWindow* window = gtk_widget_get_window(bar->overlay_);
  if (window != nullptr) {
    gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), nullptr, &y, nullptr);
  }
  if (y > gtk_widget_get_allocated_height(bar->revealer_)) bar->reveal(false);
}

}  // namespace korva::shell::gtk
