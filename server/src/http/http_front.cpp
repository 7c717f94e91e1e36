/*
 * Accepts connections, spreads them round robin over one io_context per I/O thread and leaves the
 * request handlers to a separate pool. Bind must succeed before Run: it loads the TLS context,
 * creates the I/O contexts and opens the acceptor on the first of them. Run serves that first
 * context on the calling thread and the others on its own threads, until Stop halts them all. Each
 * accepted socket passes through Admit, which takes a slot under the connection caps and hands
 * both to a new session.
 */
#include "http/http_front.h"

#include "http/http_session.h"

#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace ReelvaultServer {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Failures of accept that say the process ran out of something; retrying at once would only spin.
bool OutOfResources(const boost::system::error_code& i_error)
{
    // The errno values below have their meaning only in the system category.
    if (i_error.category() != boost::system::system_category()) return false;
    int code = i_error.value();
    return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
}

} // namespace

struct HttpFront::Impl
{
    Impl(const ServerConfig::Listen& i_listen, const Router& i_router)
        : listen(i_listen), settings(i_listen),
          limits(i_listen.maxConnections, i_listen.maxConnectionsPerAddress),
          pool(i_listen.threads, i_listen.queueLimit), shared{settings, i_router, pool}
    {
    }

    ~Impl()
    {
        Stop();
        // Handlers still running post to the contexts; the contexts' destruction releases every connection.
        pool.Stop();
        // The acceptor and its timer are bound to the first context, so they must go before it
        // does.
        acceptor.reset();
        acceptPause.reset();
        // Sessions kept by pending operations die here, while limits and shared, which they refer
        // to, still exist.
        contexts.clear();
    }

    void Stop()
    {
        // A stop that comes before Run is not lost: Run returns at once on the flag, or the run()
        // of a context already stopped returns without serving.
        stopping = true;
        for (auto& context : contexts)
            context->stop();
    }

    void Accept()
    {
        // The new socket belongs to the target context, though the accept completes on the
        // acceptor's. With three contexts, successive accepts go to 0, 1, 2, 0 and so on.
        auto& target = *contexts[nextContext++ % contexts.size()];
        acceptor->async_accept(
            target, [this](const boost::system::error_code& i_error, tcp::socket i_socket) {
                if (i_error == asio::error::operation_aborted || !acceptor->is_open()) return;
                if (OutOfResources(i_error)) {
                    // Open connections get time to free what ran out. The timer alone resumes the
                    // chain, so there is never more than one accept pending.
                    acceptPause->expires_after(std::chrono::milliseconds(50));
                    acceptPause->async_wait([this](const boost::system::error_code& i_waited) {
                        if (!i_waited) Accept();
                    });
                    return;
                }
                // Any other accept failure costs only that one connection, and the next accept
                // starts at once.
                if (!i_error) Admit(std::move(i_socket));
                Accept();
            });
    }

    // Over a cap the connection is closed at once, before it costs more than its descriptor.
    void Admit(tcp::socket i_socket)
    {
        boost::system::error_code error;
        auto remote = i_socket.remote_endpoint(error);
        // The peer may be gone already; the socket closes as it goes out of scope.
        if (error) return;
        auto address = remote.address();
        // An IPv4 client on an IPv6 listener appears as ::ffff:a.b.c.d. Turned back into a.b.c.d,
        // it is counted under one address whichever form it came in.
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        auto text = address.to_string();
        auto slot = limits.TryAdmit(text);
        if (!slot) {
            i_socket.close(error);
            return;
        }
        i_socket.set_option(tcp::no_delay(true), error);
        // Taken before the socket is moved into the session. Posting Start to it moves the work
        // from the acceptor's thread to the one that serves this connection.
        auto executor = i_socket.get_executor();
        if (tls) {
            auto session = std::make_shared<HttpSession<TlsStream>>(shared, std::move(*slot), std::move(text),
                                                                    std::move(i_socket), *tls);
            asio::post(executor, [session] { session->Start(); });
        } else {
            auto session = std::make_shared<HttpSession<PlainStream>>(shared, std::move(*slot),
                                                                      std::move(text), std::move(i_socket));
            asio::post(executor, [session] { session->Start(); });
        }
    }

    // A reference, not a copy: the caller's settings must outlive this object, since Bind still
    // reads them.
    const ServerConfig::Listen& listen;
    FrontSettings settings;
    ConnectionLimits limits;
    WorkPool pool;
    // Refers to settings and pool, so it is declared after both.
    SessionShared shared;
    // Set only when TLS is served; Admit chooses the stream type by it.
    std::optional<asio::ssl::context> tls;
    // One context per I/O thread: a connection lives on one thread and needs no locks.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptPause;
    // Touched only by the accept chain, which stays on the first context's thread, so it needs no
    // lock.
    std::size_t nextContext = 0;
    std::atomic<bool> running = false;
    std::atomic<bool> stopping = false;
};

HttpFront::HttpFront(const ServerConfig::Listen& i_listen, const Router& i_router)
    : impl(std::make_unique<Impl>(i_listen, i_router))
{
}

HttpFront::~HttpFront() = default;

Result<int> HttpFront::Bind()
{
    RaiseDescriptorLimit();
    const auto& listen = impl->listen;
    if (!listen.plainHttp) {
        try {
            auto& tls = impl->tls.emplace(asio::ssl::context::tls_server);
            // With these versions off, TLS 1.2 is the oldest one accepted.
            tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            tls.use_certificate_chain_file(listen.tlsCert);
            tls.use_private_key_file(listen.tlsKey, asio::ssl::context::pem);
        } catch (const boost::system::system_error& error) {
            impl->tls.reset();
            return Failure{"cannot load the TLS certificate " + listen.tlsCert + " and key " + listen.tlsKey +
                           ": " + error.code().message()};
        }
    }
    for (int i = 0; i < listen.ioThreads; ++i)
        impl->contexts.push_back(std::make_unique<asio::io_context>(1));
    auto& context = *impl->contexts.front();

    std::string where = listen.address + (listen.port ? ":" + std::to_string(listen.port) : "");
    boost::system::error_code error;
    tcp::resolver resolver(context);
    auto endpoints =
        resolver.resolve(listen.address, std::to_string(listen.port), tcp::resolver::passive, error);
    if (error || endpoints.empty()) return Failure{"cannot listen on " + where + ": " + error.message()};
    // Only the first resolved endpoint is bound, even when the name has several.
    auto endpoint = endpoints.begin()->endpoint();
    auto& acceptor = impl->acceptor.emplace(context);
    acceptor.open(endpoint.protocol(), error);
    // Each step runs only if the ones before it succeeded, so error keeps the first failure for
    // the message.
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) return Failure{"cannot listen on " + where + ": " + error.message()};
    impl->acceptPause.emplace(context);
    // With port 0 the system picks the port, so the real one is read back from the acceptor.
    return static_cast<int>(acceptor.local_endpoint().port());
}

bool HttpFront::Run()
{
    if (!impl->acceptor) return false;
    if (impl->stopping) return true;
    impl->pool.Start();
    // Without a guard, a context that has no connections yet would run out of work and its run()
    // would return.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& context : impl->contexts)
        guards.push_back(asio::make_work_guard(*context));
    asio::post(*impl->contexts.front(), [this] { impl->Accept(); });
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < impl->contexts.size(); ++i)
        threads.emplace_back([context = impl->contexts[i].get()] { context->run(); });
    impl->running = true;
    impl->contexts.front()->run();
    for (auto& thread : threads)
        thread.join();
    impl->running = false;
    boost::system::error_code ignored;
    // All I/O threads have ended by now, so no accept handler can be using the acceptor.
    impl->acceptor->close(ignored);
    // Waits for the handlers still running. The answers they post go to stopped contexts and are
    // not sent.
    impl->pool.Stop();
    return true;
}

void HttpFront::Stop()
{
    impl->Stop();
}

bool HttpFront::IsRunning() const
{
    return impl->running && !impl->stopping;
}

void RaiseDescriptorLimit()
{
    rlimit limit{};
    // Best effort: when the limit cannot be read or raised, the process goes on with what it has.
    // A soft limit of 1024 under a hard one of 4096 becomes 4096.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace ReelvaultServer
