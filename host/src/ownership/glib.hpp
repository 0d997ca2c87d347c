// Ownership of what GLib hands out: every object, value, error and piece of
// memory a caller owns is held here and released by a destructor, never by
// hand; a signal connection is undone before the object it serves goes away.
// GLib's level only (GObject, GVariant, GError, ...), so that the display-free
// desktop code uses it as the toolkit's code does.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace korva::ownership {

// How an owned T is let go of: a GObject's reference by default, and the
// GLib types that are no GObjects by their own functions.
template <class T>
struct Release {
  void operator()(T* object) const noexcept { g_object_unref(object); }
};
template <>
struct Release<GVariant> {
  void operator()(GVariant* value) const noexcept { g_variant_unref(value); }
};
template <>
struct Release<GError> {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
// Text (or other memory) that GLib allocated for the caller.
template <>
struct Release<char> {
  void operator()(char* memory) const noexcept { g_free(memory); }
};
template <>
struct Release<GBytes> {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
template <>
struct Release<GMainContext> {
  void operator()(GMainContext* context) const noexcept { g_main_context_unref(context); }
};
template <>
struct Release<GMainLoop> {
  void operator()(GMainLoop* loop) const noexcept { g_main_loop_unref(loop); }
};
template <>
struct Release<GSource> {
  void operator()(GSource* source) const noexcept { g_source_unref(source); }
};
// The list's links only; what they point at is owned elsewhere.
template <>
struct Release<GList> {
  void operator()(GList* list) const noexcept { g_list_free(list); }
};

// One reference to a GObject, or one of the types above.
template <class T>
using Owned = std::unique_ptr<T, Release<T>>;
using GText = Owned<char>;

// A library's own reference-counted type (a boxed type), released by `Free`:
// OwnedWith<WebKitUserScript, webkit_user_script_unref>.
template <auto Free>
struct ReleaseWith {
  template <class T>
  void operator()(T* value) const noexcept {
    Free(value);
  }
};
template <class T, auto Free>
using OwnedWith = std::unique_ptr<T, ReleaseWith<Free>>;

// A new reference to `object`, which its other owners keep too.
template <class T>
Owned<T> ref(T* object) {
  return Owned<T>(static_cast<T*>(g_object_ref(object)));
}
// A floating object (a widget not yet in a container, a web view) taken over.
template <class T>
Owned<T> sink(T* floating) {
  return Owned<T>(static_cast<T*>(g_object_ref_sink(floating)));
}
inline Owned<GVariant> sink(GVariant* floating) {
  return Owned<GVariant>(g_variant_ref_sink(floating));
}

// What a GLib call hands back through a pointer argument (T** out), taken
// over once the call returns: g_file_get_contents(..., out(error)).
template <class T>
class Out {
 public:
  explicit Out(Owned<T>& owner) : owner_(owner) {}
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() { owner_.reset(std::exchange(value_, nullptr)); }
  // Passed as the argument itself.
  operator T**() noexcept { return &value_; }

 private:
  Owned<T>& owner_;
  T* value_ = nullptr;
};
template <class T>
Out<T> out(Owned<T>& owner) {
  return Out<T>(owner);
}

// A signal connection that is undone before the object it serves goes away
// (and forgotten if that object is finalised first).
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

}  // namespace korva::ownership
