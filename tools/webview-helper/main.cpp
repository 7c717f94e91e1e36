// reelvault-webview: the game's in-app browser, a WebKitGTK window in a process of its own so that GTK
// never enters the game's process. It speaks the line protocol of platform/webview/web_view_protocol.h
// on the socket given by --channel-fd and ends when told to, when its window is closed, or when the
// game's end of the socket goes away.
#include "platform/webview/web_view_protocol.h"

#include <cairo.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The libraries under GTK keep their one-time allocations until the process ends; our own are checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
           "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libdbus-1.so\nleak:libwebkit2gtk-4.1.so\n";
}
#endif

namespace {

namespace Protocol = Platform::WebViewProtocol;

struct Helper
{
    int channel = -1;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    GTlsCertificate* trusted = nullptr; // the configured certificate of the local back end, or none
    Protocol::LineReader reader;
    bool closing = false;
    // A failed load ends in FINISHED too (with its error page); that is no finished page of the login.
    std::string failedUri;
};

void Log(const std::string& i_text)
{
    std::fprintf(stderr, "reelvault-webview: %s\n", i_text.c_str());
}

void Send(Helper& i_helper, Protocol::Verb i_verb, const std::string& i_text = {})
{
    Protocol::Message message{i_verb, i_text};
    const std::string line = Protocol::Format(message);
    if (line.empty()) {
        // The text may be an address of the login, which is its credential.
        Log("not sent, it would not parse (" + std::to_string(i_text.size()) + " bytes)");
        return;
    }
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t wrote = send(i_helper.channel, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return; // the game is gone; the read side notices and ends the loop
        sent += static_cast<std::size_t>(wrote);
    }
}

// The player closed the window: say so once, then end.
void CloseByPlayer(Helper& i_helper)
{
    if (i_helper.closing) return;
    i_helper.closing = true;
    Send(i_helper, Protocol::Verb::Closed);
    gtk_main_quit();
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer i_helper)
{
    CloseByPlayer(*static_cast<Helper*>(i_helper));
    return TRUE;
}

// Escape is the desktop's back action.
gboolean OnKey(GtkWidget*, GdkEventKey* i_event, gpointer i_helper)
{
    if (i_event->keyval != GDK_KEY_Escape) return FALSE;
    CloseByPlayer(*static_cast<Helper*>(i_helper));
    return TRUE;
}

void OnLoadChanged(WebKitWebView* i_view, WebKitLoadEvent i_event, gpointer i_helper)
{
    auto& helper = *static_cast<Helper*>(i_helper);
    const gchar* uri = webkit_web_view_get_uri(i_view);
    // about:blank and the like are no pages of the login.
    if (!uri || !Protocol::IsLoadableUrl(uri)) return;
    if (i_event == WEBKIT_LOAD_STARTED && helper.failedUri != uri) helper.failedUri.clear();
    if (i_event != WEBKIT_LOAD_FINISHED || helper.failedUri == uri) return;
    Send(helper, Protocol::Verb::Finished, uri);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* i_uri, GError* i_error, gpointer i_helper)
{
    auto& helper = *static_cast<Helper*>(i_helper);
    // A new load cancelling the old one is no failure of the page.
    if (g_error_matches(i_error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
    if (i_uri) helper.failedUri = i_uri;
    Log(std::string("could not load the page: ") + (i_error ? i_error->message : "unknown error"));
    if (i_uri) Send(helper, Protocol::Verb::Failed, i_uri);
    return FALSE;
}

// Only the configured certificate is let through, only for the host that presented it, and only when
// the one thing wrong with it is that no public authority signed it: expiry and a wrong host still fail.
gboolean OnTlsErrors(WebKitWebView* i_view, gchar* i_uri, GTlsCertificate* i_certificate,
                     GTlsCertificateFlags i_errors, gpointer i_helper)
{
    auto& helper = *static_cast<Helper*>(i_helper);
    const bool onlyUnknownIssuer = (i_errors & ~G_TLS_CERTIFICATE_UNKNOWN_CA) == 0;
    if (!helper.trusted || !i_certificate || !onlyUnknownIssuer ||
        !g_tls_certificate_is_same(i_certificate, helper.trusted)) {
        // load-failed follows and reports it.
        Log("refused a certificate that is not the configured one");
        return FALSE;
    }
    GUri* uri = g_uri_parse(i_uri, G_URI_FLAGS_NONE, nullptr);
    if (!uri || !g_uri_get_host(uri)) {
        if (uri) g_uri_unref(uri);
        return FALSE;
    }
    webkit_web_context_allow_tls_certificate_for_host(helper.context, i_certificate, g_uri_get_host(uri));
    g_uri_unref(uri);
    webkit_web_view_load_uri(i_view, i_uri);
    return TRUE;
}

struct SnapshotJob
{
    Helper* helper;
    std::string path;
};

void OnSnapshot(GObject* i_view, GAsyncResult* i_result, gpointer i_job)
{
    auto* job = static_cast<SnapshotJob*>(i_job);
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(i_view), i_result, &error);
    bool written = false;
    if (surface) {
        written = cairo_surface_write_to_png(surface, job->path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
    } else {
        Log(std::string("no snapshot: ") + (error ? error->message : "unknown error"));
    }
    if (error) g_error_free(error);
    Send(*job->helper, Protocol::Verb::SnapshotResult, written ? "ok" : "failed");
    delete job;
}

void Obey(Helper& i_helper, const Protocol::Message& i_command)
{
    switch (i_command.verb) {
    case Protocol::Verb::Load:
        i_helper.failedUri.clear();
        webkit_web_view_load_uri(i_helper.view, i_command.text.c_str());
        break;
    case Protocol::Verb::Rect:
        gtk_window_move(GTK_WINDOW(i_helper.window), i_command.x, i_command.y);
        gtk_window_resize(GTK_WINDOW(i_helper.window), i_command.width, i_command.height);
        break;
    case Protocol::Verb::Show:
        // Over the game's window, as an in-app view would be.
        gtk_window_set_keep_above(GTK_WINDOW(i_helper.window), TRUE);
        gtk_widget_show_all(i_helper.window);
        gtk_window_present(GTK_WINDOW(i_helper.window));
        break;
    case Protocol::Verb::Snapshot:
        webkit_web_view_get_snapshot(i_helper.view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, OnSnapshot,
                                     new SnapshotJob{&i_helper, i_command.text});
        break;
    case Protocol::Verb::Quit:
        i_helper.closing = true;
        gtk_main_quit();
        break;
    default:
        break;
    }
}

gboolean OnChannel(gint i_fd, GIOCondition i_condition, gpointer i_helper)
{
    auto& helper = *static_cast<Helper*>(i_helper);
    char buffer[4096];
    const ssize_t got = (i_condition & G_IO_IN) ? read(i_fd, buffer, sizeof buffer) : 0;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    if (got <= 0) {
        // The game went away: nobody is left to report to.
        helper.closing = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    helper.reader.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
    while (auto line = helper.reader.NextLine()) {
        const Protocol::Parsed parsed = Protocol::ParseCommand(*line);
        if (!parsed.message) {
            Log("ignored a command: " + parsed.error);
            continue;
        }
        Obey(helper, *parsed.message);
        if (helper.closing) return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

int Usage()
{
    std::fprintf(stderr, "usage: reelvault-webview --channel-fd FD [--ca-file PEM] [--title TEXT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Helper helper;
    std::string caFile;
    std::string title = "PayPal";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--channel-fd")
            helper.channel = std::atoi(argv[++i]);
        else if (arg == "--ca-file")
            caFile = argv[++i];
        else if (arg == "--title")
            title = argv[++i];
        else
            return Usage();
    }
    if (helper.channel < 0) return Usage();
    if (!gtk_init_check(&argc, &argv)) {
        Log("no display to open a window on");
        return 1;
    }
    if (!caFile.empty()) {
        GError* error = nullptr;
        helper.trusted = g_tls_certificate_new_from_file(caFile.c_str(), &error);
        if (!helper.trusted) {
            Log(std::string("cannot read the trusted certificate: ") + (error ? error->message : "?"));
            if (error) g_error_free(error);
        }
    }

    // Ephemeral: the login's cookies and cache never reach the disk.
    helper.context = webkit_web_context_new_ephemeral();
    webkit_website_data_manager_set_tls_errors_policy(
        webkit_web_context_get_website_data_manager(helper.context), WEBKIT_TLS_ERRORS_POLICY_FAIL);
    helper.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(helper.context));
    helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(helper.window), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 540, 960);
    gtk_container_add(GTK_CONTAINER(helper.window), GTK_WIDGET(helper.view));
    g_signal_connect(helper.window, "delete-event", G_CALLBACK(OnDelete), &helper);
    g_signal_connect(helper.window, "key-press-event", G_CALLBACK(OnKey), &helper);
    g_signal_connect(helper.view, "load-changed", G_CALLBACK(OnLoadChanged), &helper);
    g_signal_connect(helper.view, "load-failed", G_CALLBACK(OnLoadFailed), &helper);
    g_signal_connect(helper.view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), &helper);
    g_unix_fd_add(helper.channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnChannel,
                  &helper);

    Send(helper, Protocol::Verb::Ready);
    gtk_main();
    close(helper.channel);
    if (helper.trusted) g_object_unref(helper.trusted);
    return 0;
}
