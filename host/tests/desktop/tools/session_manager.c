/* A stand-in for the desktop's session manager, for tests: owns
 * org.gnome.SessionManager on the session bus and says that the session is
 * running, which Cinnamon's settings daemons wait for before they draw.
 * Clients that register get an object that accepts their answers. Runs
 * until it is ended. */
#include <gio/gio.h>
#include <stdio.h>

/* GDBus checks incoming arguments and replies against these signatures, so the handler's reply
   types must match them: (b), (o), or nothing for Setenv. */
static const char kManagerXml[] =
    "<node><interface name='org.gnome.SessionManager'>"
    "<method name='IsSessionRunning'><arg type='b' direction='out'/></method>"
    "<method name='RegisterClient'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='o' direction='out'/></method>"
    "<method name='Setenv'><arg type='s' direction='in'/><arg type='s' direction='in'/></method>"
    "<signal name='SessionRunning'/>"
    "</interface></node>";

static const char kClientXml[] =
    "<node><interface name='org.gnome.SessionManager.ClientPrivate'>"
    "<method name='EndSessionResponse'><arg type='b' direction='in'/><arg type='s' direction='in'/>"
    "</method>"
    "<signal name='Stop'/><signal name='QueryEndSession'><arg type='u'/></signal>"
    "<signal name='EndSession'><arg type='u'/></signal><signal name='CancelEndSession'/>"
    "</interface></node>";

/* Set in main before the name is requested, because RegisterClient takes its interface from here.
   It must outlive every client object. */
static GDBusNodeInfo* client_info;
/* Counts up and never down, so the first client gets the path ending in Client1 and the next
   Client2. */
static unsigned clients;

/* The interface has a single method without results, so the name needs no check and an empty reply
   completes the call. */
static void on_client_call(GDBusConnection* bus, const gchar* sender, const gchar* path,
                           const gchar* interface, const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
  g_dbus_method_invocation_return_value(invocation, NULL);
}

static const GDBusInterfaceVTable kClientTable = {on_client_call, NULL, NULL, {0}};

static void on_manager_call(GDBusConnection* bus, const gchar* sender, const gchar* path,
                            const gchar* interface, const gchar* method, GVariant* parameters,
                            GDBusMethodInvocation* invocation, gpointer data) {
  if (g_strcmp0(method, "IsSessionRunning") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", TRUE));
  } else if (g_strcmp0(method, "RegisterClient") == 0) {
    gchar* client = g_strdup_printf("/org/gnome/SessionManager/Client%u", ++clients);
    /* The object is registered before its path is sent back, so a client can call it as soon as
       the reply arrives. */
    g_dbus_connection_register_object(bus, client, client_info->interfaces[0], &kClientTable, NULL,
                                      NULL, NULL);
    /* The variant copies the path, which is why the string can be freed straight after. */
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", client));
    g_free(client);
  } else {
    /* Setenv ends up here: it is acknowledged and its values are dropped. */
    g_dbus_method_invocation_return_value(invocation, NULL);
  }
}

static const GDBusInterfaceVTable kManagerTable = {on_manager_call, NULL, NULL, {0}};

/* Runs once the name is owned. The signal has no destination, so it reaches every subscriber. The
   flush matters because stdout is buffered when it is a pipe, and a process waiting for the
   "ready" line would not see it. */
static void on_name(GDBusConnection* bus, const gchar* name, gpointer data) {
  g_dbus_connection_emit_signal(bus, NULL, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                                "SessionRunning", NULL, NULL);
  printf("ready\n");
  fflush(stdout);
}

/* GDBus calls this both when the name cannot be had at the start and when it is lost later. Either
   way the loop ends. */
static void on_lost(GDBusConnection* bus, const gchar* name, gpointer data) {
  fprintf(stderr, "could not own %s\n", name);
  g_main_loop_quit(data);
}

int main(void) {
  GError* error = NULL;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (bus == NULL) {
    fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* manager_info = g_dbus_node_info_new_for_xml(kManagerXml, NULL);
  client_info = g_dbus_node_info_new_for_xml(kClientXml, NULL);
  /* Registered before the name is requested, so that a call sent the moment the name appears finds
     the object. */
  g_dbus_connection_register_object(bus, "/org/gnome/SessionManager", manager_info->interfaces[0],
                                    &kManagerTable, NULL, NULL, NULL);
  /* Created ahead of the name request, which passes it to on_lost as its data. */
  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  g_bus_own_name_on_connection(bus, "org.gnome.SessionManager", G_BUS_NAME_OWNER_FLAGS_NONE,
                               on_name, on_lost, loop, NULL);
  g_main_loop_run(loop);
  /* Only on_lost ends the loop, so getting here means failure; an ordinary run is ended from
     outside. */
  return 1;
}
