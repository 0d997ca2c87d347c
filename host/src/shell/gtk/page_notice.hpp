// The bar above the page that tells what became of it when its web process
// ended (shell/page_ends.hpp): that it stopped and was loaded again, the
// pictures it was handing over, the answers it never heard, and, while the
// window waits for the user's word, the button that loads it again.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ownership/glib.hpp"

namespace korva::shell::gtk {

class PageNotice {
 public:
  // `load_again` is called when the user presses the button; what it returns
  // replaces the notice's first line.
  explicit PageNotice(std::function<std::string()> load_again);
  ~PageNotice();
  PageNotice(const PageNotice&) = delete;
  PageNotice& operator=(const PageNotice&) = delete;

  // Owned by the container it is added to; hidden until there is something to say.
  GtkWidget* widget() const { return bar_; }

  // Says `lines` instead of what it said, with the button when `offer_load_again`.
  void show(std::vector<std::string> lines, bool offer_load_again);
  // Adds a line to what it says (shown again if the user had closed it).
  void add(std::string line);
  // What the button does, while it is shown: false when it is not.
  bool load_again();

 private:
  void update();
  static void on_response(GtkInfoBar*, gint response, gpointer self);

  std::function<std::string()> load_again_;
  GtkWidget* bar_ = nullptr;     // owned by its container
  GtkWidget* label_ = nullptr;   // owned by the bar
  GtkWidget* button_ = nullptr;  // owned by the bar
  std::vector<std::string> lines_;
  std::vector<std::unique_ptr<ownership::Connection>> connections_;
};

}  // namespace korva::shell::gtk
