#include "desktop/printed_value.hpp"

#include <glib.h>

#include <utility>

#include "ownership/glib.hpp"

namespace korva::desktop {
namespace {

using OwnedVariant = ownership::Owned<GVariant>;

// `printed` parsed as a GVariant text of `type` (any type: nullptr).
OwnedVariant parsed(std::string_view printed, const GVariantType* type) {
  const std::string text(printed);
  GError* raw_error = nullptr;
  OwnedVariant value(g_variant_parse(type, text.c_str(), nullptr, nullptr, &raw_error));
  const ownership::Owned<GError> error(raw_error);
  return value;
}

}  // namespace

std::optional<std::string> printed_string(std::string_view printed) {
  const OwnedVariant value = parsed(printed, G_VARIANT_TYPE_STRING);
  if (!value) return std::nullopt;
  return std::string(g_variant_get_string(value.get(), nullptr));
}

std::optional<std::uint32_t> printed_uint32(std::string_view printed) {
  OwnedVariant value = parsed(printed, nullptr);
  while (value) {
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32))
      return g_variant_get_uint32(value.get());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT)) {
      value.reset(g_variant_get_variant(value.get()));
    } else if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_TUPLE) &&
               g_variant_n_children(value.get()) == 1) {
      value.reset(g_variant_get_child_value(value.get(), 0));
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace korva::desktop
