// Ownership of what GLib and GIO hand out, for this folder's bus code
// (portal.cpp, file_manager.cpp) and its GVariant text (printed_value.cpp):
// each is released by a destructor.
#pragma once

#include <glib-object.h>

#include <memory>

namespace korva::desktop {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using OwnedObject = std::unique_ptr<T, GObjectUnref>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using OwnedVariant = std::unique_ptr<GVariant, GVariantUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using OwnedText = std::unique_ptr<char, GFree>;

}  // namespace korva::desktop
