/*
 * Runs a private D-Bus daemon and plays the desktop's notification service on it, so tests can see
 * which notifications were sent. The constructor starts the daemon, reads its address, and hands
 * it to a worker thread that connects, claims the service name and runs a GLib main loop. Incoming
 * Notify calls are recorded on that thread, and test threads read them under a shared mutex.
 * Shutdown goes the other way: the worker is stopped and joined before its loop is released and
 * the daemon is ended.
 */
#include "notification_bus.h"

#include "child_process.h"

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Testing {
namespace {

// The input arguments spell the signature susssasa{sv}i, which the g_variant_get in OnCall
// unpacks; change both together. GDBus turns away calls whose arguments do not fit this
// description before OnCall runs.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
  </interface>
</node>)";

} // namespace

struct NotificationBus::Service
{
    // Guards received, started, ok and why. The context and loop are created before the thread
    // starts, and the connection is touched by the worker alone, so those need no lock.
    mutable std::mutex mutex;
    // Signals two things: that startup has ended, well or badly, and that a notification was
    // added. Waiters therefore always test their own condition.
    mutable std::condition_variable arrived;
    std::vector<ReceivedNotification> received;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    std::thread thread;
    bool started = false;
    bool ok = false;
    std::string why;
    std::atomic<bool> stopping{false};

    // A quit asked for before the loop runs would be lost; the loop looks for it itself.
    static gboolean CheckStop(gpointer i_service)
    {
        auto* self = static_cast<Service*>(i_service);
        if (self->stopping) g_main_loop_quit(self->loop);
        return G_SOURCE_CONTINUE;
    }

    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* i_method,
                       GVariant* i_parameters, GDBusMethodInvocation* i_invocation, gpointer i_service)
    {
        auto* self = static_cast<Service*>(i_service);
        if (g_strcmp0(i_method, "Notify") != 0) {
            g_dbus_method_invocation_return_dbus_error(
                i_invocation, "org.freedesktop.DBus.Error.UnknownMethod", "only Notify");
            return;
        }
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariantIter* hints = nullptr;
        // With "&s" the strings are borrowed from i_parameters and are copied into the
        // notification below. The two iterators are owned here and have to be freed.
        g_variant_get(i_parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions,
                      &hints, &timeout);
        ReceivedNotification notification{app, icon, summary, body, {}};
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // The key is borrowed, but each value comes with a reference of its own, released at the
        // end of the round. String hints are kept as they are and byte hints as decimal text, so a
        // byte 2 becomes "2"; hints of other types are dropped.
        while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                notification.hints[key] = g_variant_get_string(value, nullptr);
            else if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE))
                notification.hints[key] = std::to_string(g_variant_get_byte(value));
            g_variant_unref(value);
        }
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        {
            // Recorded before the reply goes out, so a sender that has its reply can count on
            // Received() showing the call. The lock ends before the notify, so a woken waiter need
            // not wait for it.
            std::lock_guard lock(self->mutex);
            self->received.push_back(std::move(notification));
        }
        self->arrived.notify_all();
        g_dbus_method_invocation_return_value(i_invocation, g_variant_new("(u)", 1u));
    }

    void Run(std::string i_address)
    {
        // GDBus delivers calls to the context that was the thread's default at registration.
        // Pushing it first is what makes OnCall run in this thread's loop.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        connection = g_dbus_connection_new_for_address_sync(
            i_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        bool registered = false;
        if (connection) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
            static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
            // The object is registered before the name is requested, so a client that sees the
            // name owned finds the object already there. Registration keeps its own reference to
            // the interface description, which allows the unref below.
            registered =
                g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                                  node->interfaces[0], &vtable, this, nullptr, nullptr) != 0;
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* DO_NOT_QUEUE */),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            guint32 answer = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &answer);
                g_variant_unref(reply);
            }
            registered = registered && answer == 1; // PRIMARY_OWNER
        }
        {
            // Set on failure as well, so the constructor's wait ends at once with a reason instead
            // of running into its time limit.
            std::lock_guard lock(mutex);
            started = true;
            ok = registered;
            if (!registered) why = error ? error->message : "the name was not granted";
        }
        g_clear_error(&error);
        arrived.notify_all();
        // Every 20 ms the loop checks the stop flag. It also runs after a failed setup, so the
        // destructor can stop the thread the same way in both cases.
        GSource* stopCheck = g_timeout_source_new(20);
        g_source_set_callback(stopCheck, CheckStop, this, nullptr);
        g_source_attach(stopCheck, context);
        g_main_loop_run(loop);
        g_source_destroy(stopCheck);
        g_source_unref(stopCheck);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_main_context_pop_thread_default(context);
    }
};

bool NotificationBus::DaemonAvailable()
{
    return access("/usr/bin/dbus-daemon", X_OK) == 0;
}

NotificationBus::NotificationBus()
{
    if (!DaemonAvailable()) return;
    // A socket of its own in a private folder: nothing else can be listening there.
    char folderTemplate[] = "/tmp/rv-bus-XXXXXX";
    if (!mkdtemp(folderTemplate)) return;
    folder = folderTemplate;
    // --nofork keeps the daemon in the spawned process, so the pid kept here is the one to signal
    // and wait for.
    ChildProcess child =
        SpawnWithPipe({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                       "--address=unix:path=" + (folder / "bus").string(), "--print-address"},
                      false);
    if (child.pid <= 0) return;
    daemon = child.pid;
    output = child.output; // kept open: a daemon writing to a closed pipe would die of SIGPIPE
    busAddress = ReadFirstLine(child.output);
    if (busAddress.rfind("unix:", 0) != 0) {
        failure = "dbus-daemon said: " + busAddress;
        busAddress.clear();
        return;
    }
    service = std::make_unique<Service>();
    // Both have to exist before the thread starts, because Run uses them at once. The destructor
    // releases them after the join.
    service->context = g_main_context_new();
    service->loop = g_main_loop_new(service->context, FALSE);
    service->thread = std::thread(&Service::Run, service.get(), busAddress);
    std::unique_lock lock(service->mutex);
    // The condition also covers a worker that finished before the wait began. If 10 s pass without
    // a report, ok is still false and why is empty, which gives the general message below.
    service->arrived.wait_for(lock, std::chrono::seconds(10), [this] { return service->started; });
    serviceReady = service->ok;
    if (!serviceReady) failure = service->why.empty() ? "the service did not start" : service->why;
}

NotificationBus::~NotificationBus()
{
    if (service) {
        // The join returns once the worker has seen the flag, left its loop and closed its
        // connection. Only then may the loop and context be released and the daemon ended.
        service->stopping = true;
        service->thread.join();
        g_main_loop_unref(service->loop);
        g_main_context_unref(service->context);
    }
    if (daemon > 0) {
        kill(daemon, SIGTERM);
        waitpid(daemon, nullptr, 0);
    }
    if (output >= 0) close(output);
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
}

std::vector<ReceivedNotification> NotificationBus::Received() const
{
    if (!service) return {};
    std::lock_guard lock(service->mutex);
    // Returns a copy made under the lock, so the caller can go through it while further calls
    // arrive.
    return service->received;
}

bool NotificationBus::WaitForCalls(std::size_t i_count, std::chrono::milliseconds i_limit) const
{
    if (!service) return false;
    std::unique_lock lock(service->mutex);
    // Counts all calls since the start, not new ones: with one already recorded, waiting for 2
    // needs just one more. The result is false when the limit passes first.
    return service->arrived.wait_for(lock, i_limit, [&] { return service->received.size() >= i_count; });
}

} // namespace Testing
