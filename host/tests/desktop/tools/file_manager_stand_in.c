/* A stand-in file manager for tests: owns org.freedesktop.FileManager1 on the
 * session bus and records each call instead of showing anything. Every
 * ShowItems, ShowFolders or ShowItemProperties call appends one line to the
 * file named by the first argument: the method, then each URI, separated by
 * tabs. Started by D-Bus activation (or by hand); runs until it is ended. */
#include <gio/gio.h>
#include <stdio.h>

static const char introspection[] =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method>"
    "<method name='ShowFolders'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method>"
    "<method name='ShowItemProperties'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method>"
    "</interface></node>";

static const char* record_path;

static void on_call(GDBusConnection* connection, const gchar* sender, const gchar* path,
                    const gchar* interface, const gchar* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  (void)connection, (void)sender, (void)path, (void)interface, (void)data;
  GVariantIter* uris = NULL;
  const gchar* startup_id = NULL;
  g_variant_get(parameters, "(as&s)", &uris, &startup_id);
  FILE* record = fopen(record_path, "a");
  if (record != NULL) {
    fputs(method, record);
    const gchar* uri = NULL;
    while (g_variant_iter_next(uris, "&s", &uri)) fprintf(record, "\t%s", uri);
    fputc('\n', record);
    fclose(record);
  }
  g_variant_iter_free(uris);
  g_dbus_method_invocation_return_value(invocation, NULL);
}

static const GDBusInterfaceVTable vtable = {on_call, NULL, NULL, {0}};

static GDBusNodeInfo* info;

static void on_bus(GDBusConnection* connection, const gchar* name, gpointer data) {
  (void)name, (void)data;
  g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                    info->interfaces[0], &vtable, NULL, NULL, NULL);
}

static void on_lost(GDBusConnection* connection, const gchar* name, gpointer data) {
  (void)connection, (void)name;
  g_main_loop_quit(data);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s RECORD-FILE\n", argv[0]);
    return 2;
  }
  record_path = argv[1];
  info = g_dbus_node_info_new_for_xml(introspection, NULL);
  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  /* Ends when the name cannot be had (another file manager holds it) or the bus goes. */
  guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1",
                               G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, NULL, on_lost, loop, NULL);
  g_main_loop_run(loop);
  g_bus_unown_name(owner);
  g_main_loop_unref(loop);
  g_dbus_node_info_unref(info);
  return 0;
}
