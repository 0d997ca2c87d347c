#include "shell/gtk/page_notice.hpp"

#include <utility>

#include "language/translate.hpp"
#include "ownership/glib.hpp"
#include "shell/page_ends.hpp"

namespace korva::shell::gtk {

using ownership::Connection;

namespace {

constexpr gint kLoadAgain = 1;

}  // namespace

PageNotice::PageNotice(std::function<std::string()> load_again)
    : load_again_(std::move(load_again)) {
  bar_ = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_), GTK_MESSAGE_WARNING);
  label_ = gtk_label_new("");
  gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label_), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar_))), label_);
  button_ = gtk_info_bar_add_button(GTK_INFO_BAR(bar_), load_again_label().c_str(), kLoadAgain);
  // The toolkit's own close button has no name to read out.
  GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
  const char* close_name = language::tr("Fechar aviso");
  gtk_widget_set_tooltip_text(close, close_name);
  atk_object_set_name(gtk_widget_get_accessible(close), close_name);
  gtk_button_set_relief(GTK_BUTTON(close), GTK_RELIEF_NONE);
  gtk_info_bar_add_action_widget(GTK_INFO_BAR(bar_), close, GTK_RESPONSE_CLOSE);
  GtkWidget* actions = gtk_info_bar_get_action_area(GTK_INFO_BAR(bar_));
  if (GTK_IS_BUTTON_BOX(actions))
    gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(actions), close, TRUE);
  gtk_widget_show_all(bar_);
  // Not shown with the window: only when there is something to say.
  gtk_widget_set_no_show_all(bar_, TRUE);
  gtk_widget_hide(bar_);
  connections_.push_back(
      std::make_unique<Connection>(bar_, "response", G_CALLBACK(on_response), this));
}

PageNotice::~PageNotice() { connections_.clear(); }

void PageNotice::show(std::vector<std::string> lines, bool offer_load_again) {
  lines_ = std::move(lines);
  gtk_widget_set_visible(button_, offer_load_again ? TRUE : FALSE);
  update();
}

void PageNotice::add(std::string line) {
  lines_.push_back(std::move(line));
  update();
}

void PageNotice::update() {
  std::string text;
  for (const std::string& line : lines_) text += (text.empty() ? "" : "\n") + line;
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_widget_show(bar_);
}

bool PageNotice::load_again() {
  if (!gtk_widget_get_visible(bar_) || !gtk_widget_get_visible(button_)) return false;
  // Asked once: the page is on its way again, and the notice says so.
  gtk_widget_hide(button_);
  std::string said = load_again_();
  if (lines_.empty()) {
    lines_.push_back(std::move(said));
  } else {
    lines_.front() = std::move(said);
  }
  update();
  return true;
}

void PageNotice::on_response(GtkInfoBar*, gint response, gpointer self) {
  auto* notice = static_cast<PageNotice*>(self);
  if (response == kLoadAgain) {
    notice->load_again();
    return;
  }
  // Closed (its close button, or Escape): said and seen.
  notice->lines_.clear();
  gtk_widget_hide(notice->bar_);
}

}  // namespace korva::shell::gtk
