/* Takes a screenshot of a running GNOME Shell into the PNG file named by the
 * one argument, through org.gnome.Shell.Screenshot on the session bus. The
 * shell answers only a caller that owns the name org.gnome.Screenshot. */
#include <gio/gio.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
    return 2;
  }
  GError* error = NULL;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (bus == NULL) {
    fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GVariant* owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.gnome.Screenshot", 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, NULL, &error);
  if (owned == NULL) {
    fprintf(stderr, "RequestName: %s\n", error->message);
    return 1;
  }
  g_variant_unref(owned);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
      "org.gnome.Shell.Screenshot", "Screenshot", g_variant_new("(bbs)", FALSE, FALSE, argv[1]),
      G_VARIANT_TYPE("(bs)"), G_DBUS_CALL_FLAGS_NONE, 10000, NULL, &error);
  if (reply == NULL) {
    fprintf(stderr, "Screenshot: %s\n", error->message);
    return 1;
  }
  gboolean success = FALSE;
  g_variant_get(reply, "(b&s)", &success, NULL);
  g_variant_unref(reply);
  g_object_unref(bus);
  return success ? 0 : 1;
}
