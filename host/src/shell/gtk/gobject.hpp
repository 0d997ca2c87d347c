// Ownership of GLib objects, memory and signal connections: everything the
// shell creates is released by a destructor, never by hand.
#pragma once

#include <glib-object.h>

#include <memory>

namespace korva::shell::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

// A signal connection that is undone before the object it serves goes away.
class Connection {
 public:
  Connection() = default;
  Connection(gpointer instance, const char* signal, GCallback callback, gpointer data)
      : instance_(instance), id_(g_signal_connect(instance, signal, callback, data)) {
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (instance_ == nullptr) return;
    g_signal_handler_disconnect(instance_, id_);
    g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace korva::shell::gtk
