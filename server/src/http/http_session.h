#pragma once

// One connection of the HTTP front: its TLS handshake, the reads of each request's head and body under their
// deadlines, the refusals, the hand-off of the handler to the work pool and the write of the answer. Only
// http_front.cpp and http_session.cpp include this header (it brings Beast and Asio).
#include "config/server_config.h"
#include "http/connection_limits.h"
#include "http/router.h"
#include "http/work_pool.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ReelvaultServer {

struct FrontSettings
{
    explicit FrontSettings(const ServerConfig::Listen& i_listen);

    std::chrono::milliseconds headTimeout;
    std::chrono::milliseconds bodyTimeout;
    std::chrono::milliseconds idleTimeout;
    std::chrono::milliseconds
        lingerTimeout; // reading what a refused client still sends, so it sees the answer
    std::size_t maxHeaderBytes;
    std::uint64_t maxBodyBytes;
};

// What every connection shares; it outlives them all.
struct SessionShared
{
    const FrontSettings& settings;
    const Router& router;
    WorkPool& pool;
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

template <class Stream> class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>>
{
public:
    // i_streamArgs make the stream: the accepted socket, and for TLS the context.
    template <class... StreamArgs>
    HttpSession(const SessionShared& i_shared, ConnectionLimits::Slot i_slot, std::string i_remoteAddress,
                StreamArgs&&... i_streamArgs)
        : stream(std::forward<StreamArgs>(i_streamArgs)...), shared(i_shared), slot(std::move(i_slot)),
          remoteAddress(std::move(i_remoteAddress)), buffer(i_shared.settings.maxHeaderBytes + 2 * BodyChunk)
    {
    }

    // Call on the connection's own executor.
    void Start();

private:
    // Reads of a head are small so that thousands of idle connections hold little memory; Beast reads a body
    // in larger steps itself.
    static constexpr std::size_t ReadChunk = 4096;
    static constexpr std::size_t BodyChunk = 65536;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    PlainStream& Lowest() { return boost::beast::get_lowest_layer(stream); }
    std::string_view Buffered() const;
    void SkipEmptyLines();

    // In the order a request passes them.
    void AwaitRequest();
    void ReadHead();
    void OnHead(std::size_t i_headSize);
    void ReadBody();
    void Dispatch();
    void Write(Answer i_answer, bool i_close);
    void Refuse(int i_status, ErrorCode i_code, const std::string& i_text);
    void RefuseParse(const boost::beast::error_code& i_error);
    void Linger();
    void Discard();
    void Close();

    Stream stream;
    const SessionShared& shared;
    ConnectionLimits::Slot slot;
    const std::string remoteAddress;
    boost::beast::flat_buffer buffer;
    std::size_t scanned = 0; // bytes of the buffer already searched for the head's end
    std::optional<Parser> parser;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> response;
    bool keepAlive = false;
};

extern template class HttpSession<PlainStream>;
extern template class HttpSession<TlsStream>;

} // namespace ReelvaultServer
