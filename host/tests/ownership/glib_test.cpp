// What GLib hands over through a pointer argument is owned once the call
// returns, and a signal connection is undone when it goes, also after its
// object was finalised first (the shell's teardown order), which ASan checks.
#include "ownership/glib.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

namespace korva::ownership {
namespace {

TEST(GlibOwnership, WhatACallHandsBackThroughItsArgumentIsOwnedAfterIt) {
  Owned<GError> error;
  const Owned<GVariant> value(
      g_variant_parse(G_VARIANT_TYPE_STRING, "'not closed", nullptr, nullptr, out(error)));
  EXPECT_EQ(value, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(std::string(error->message).empty());

  // A second call through the same owner lets go of the first error.
  const Owned<GVariant> parsed(
      g_variant_parse(G_VARIANT_TYPE_STRING, "'closed'", nullptr, nullptr, out(error)));
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_STREQ(g_variant_get_string(parsed.get(), nullptr), "closed");
}

TEST(GlibOwnership, AConnectionIsUndoneWhenItGoesEvenAfterItsObject) {
  int calls = 0;
  const auto count = G_CALLBACK(
      +[](GSimpleAction*, GVariant*, gpointer counter) { ++*static_cast<int*>(counter); });
  Owned<GSimpleAction> action(g_simple_action_new("act", nullptr));
  {
    const Connection connection(action.get(), "activate", count, &calls);
    g_action_activate(G_ACTION(action.get()), nullptr);
  }
  g_action_activate(G_ACTION(action.get()), nullptr);
  EXPECT_EQ(calls, 1);

  // The object goes first: the connection forgets it.
  Owned<GSimpleAction> short_lived(g_simple_action_new("brief", nullptr));
  const Connection outlived(short_lived.get(), "activate", count, &calls);
  short_lived.reset();
}

TEST(GlibOwnership, AFloatingObjectIsTakenOver) {
  const Owned<GVariant> value = sink(g_variant_new_string("floating"));
  EXPECT_FALSE(g_variant_is_floating(value.get()));
}

}  // namespace
}  // namespace korva::ownership
