/*
 * Serves one connection as a chain of asynchronous steps: the TLS handshake if any, head, body,
 * routing, answer, then either the next request or a lingering close. The handler of each pending
 * operation holds a shared_ptr to the session, so the session and its connection slot last until
 * no step is outstanding. The steps run on the connection's own executor and need no locks; only
 * the request handler runs on a pool thread, and its answer is posted back. Reads and writes run
 * under a deadline on the lowest layer, whose expiry fails the pending operation and so leads to
 * Close.
 */
#include "http/http_session.h"

#include "http/head_checks.h"

#include <algorithm>
#include <cstdio>

namespace ReelvaultServer {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

std::string_view View(beast::string_view i_text)
{
    return {i_text.data(), i_text.size()};
}

bool IsFormBody(std::string_view i_contentType)
{
    // Parameters are cut off first, so "application/x-www-form-urlencoded; charset=UTF-8" still
    // counts as a form.
    auto type = i_contentType.substr(0, i_contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.remove_suffix(1);
    return beast::iequals(type, "application/x-www-form-urlencoded");
}

// Nothing a handler throws may leave this function, as an exception escaping a pool thread would
// end the process. The client gets a plain 500, and the cause goes to stderr only.
Answer RunHandler(const Handler& i_handler, const ServiceRequest& i_request)
{
    std::string what = "unknown";
    try {
        return i_handler(i_request);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "reelvault-server: %s %s failed: %s\n", i_request.method.c_str(),
                 i_request.path.c_str(), what.c_str());
    return ErrorAnswer(500, ErrorCode::Internal, "internal error");
}

// A constant with static storage, because the asynchronous write refers to these bytes without
// copying them.
constexpr std::string_view ContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

} // namespace

// lingerTimeout is computed from headTimeout, which must therefore stay declared before it. A head
// timeout of 10 s gives a linger of 2 s, one of 500 ms gives 500 ms.
FrontSettings::FrontSettings(const ServerConfig::Listen& i_listen)
    : headTimeout(i_listen.headTimeoutMs), bodyTimeout(i_listen.bodyTimeoutMs),
      idleTimeout(i_listen.idleTimeoutMs),
      lingerTimeout(std::min<std::chrono::milliseconds>(headTimeout, std::chrono::seconds(2))),
      maxHeaderBytes(static_cast<std::size_t>(i_listen.maxHeaderBytes)),
      maxBodyBytes(static_cast<std::uint64_t>(i_listen.maxBodyBytes))
{
}

template <class Stream> void HttpSession<Stream>::Start()
{
    // Under TLS this deadline covers the handshake, and the head gets a fresh one afterwards.
    Lowest().expires_after(shared.settings.headTimeout);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        stream.async_handshake(asio::ssl::stream_base::server,
                               [self = this->shared_from_this()](const beast::error_code& i_error) {
                                   if (i_error) return self->Close();
                                   self->Lowest().expires_after(self->shared.settings.headTimeout);
                                   self->ReadHead();
                               });
    } else {
        ReadHead();
    }
}

template <class Stream> std::string_view HttpSession<Stream>::Buffered() const
{
    // A flat_buffer keeps its bytes contiguous, so one view covers them. The view goes stale when
    // the buffer is prepared again, so it is taken anew after each read.
    return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

template <class Stream> void HttpSession<Stream>::SkipEmptyLines()
{
    // A client may send an empty line before a request (RFC 9112, 2.2), e.g. after a previous body.
    while (Buffered().substr(0, 2) == "\r\n") {
        buffer.consume(2);
        // scanned counts from the front of the buffer, which has just moved.
        scanned = 0;
    }
}

// A kept-alive connection: the idle deadline until the next request's first byte, then the head's.
template <class Stream> void HttpSession<Stream>::AwaitRequest()
{
    parser.reset();
    response.reset();
    scanned = 0;
    SkipEmptyLines();
    // A pipelining client may have sent the next request already; then there is no first byte to
    // wait for and the head deadline starts now.
    if (buffer.size() > 0) {
        Lowest().expires_after(shared.settings.headTimeout);
        return ReadHead();
    }
    // The buffer is empty here, so shrinking gives its memory back. Up to 8192 bytes are kept for
    // the next request.
    if (buffer.capacity() > 2 * ReadChunk)
        buffer.shrink_to_fit(); // what a body needed is not kept while idle
    Lowest().expires_after(shared.settings.idleTimeout);
    stream.async_read_some(
        buffer.prepare(ReadChunk),
        [self = this->shared_from_this()](const beast::error_code& i_error, std::size_t i_read) {
            if (i_error) return self->Close();
            self->buffer.commit(i_read);
            self->Lowest().expires_after(self->shared.settings.headTimeout);
            self->ReadHead();
        });
}

// Reads until the blank line that ends the head, under the deadline already set: more bytes never extend it.
template <class Stream> void HttpSession<Stream>::ReadHead()
{
    SkipEmptyLines();
    auto bytes = Buffered();
    // The blank line may straddle two reads, so the search steps back three bytes: with 100 bytes
    // scanned it resumes at 97.
    auto end = bytes.find("\r\n\r\n", scanned > 3 ? scanned - 3 : 0);
    if (end != std::string_view::npos) return OnHead(end + 4);
    scanned = bytes.size();
    // Only an unfinished head is measured by the buffer's size. A finished one may have body bytes
    // behind it, so OnHead measures it alone.
    if (bytes.size() > shared.settings.maxHeaderBytes)
        return Refuse(431, ErrorCode::WrongShape, "request head too large");
    stream.async_read_some(
        buffer.prepare(ReadChunk),
        [self = this->shared_from_this()](const beast::error_code& i_error, std::size_t i_read) {
            if (i_error) return self->Close();
            self->buffer.commit(i_read);
            self->ReadHead();
        });
}

template <class Stream> void HttpSession<Stream>::OnHead(std::size_t i_headSize)
{
    auto head = Buffered().substr(0, i_headSize);
    // The 4 leaves room for the blank line's bytes: with maxHeaderBytes at 8192, a head of 8196
    // bytes passes and one of 8197 is refused. The parser gets the same limit below.
    if (i_headSize > shared.settings.maxHeaderBytes + 4)
        return Refuse(431, ErrorCode::WrongShape, "request head too large");
    // Must see the raw bytes, because after parsing a folded line looks like any other value.
    if (auto why = RefuseRawHead(head))
        return Refuse(400, ErrorCode::WrongShape, "malformed request: " + *why);

    parser.emplace();
    parser->header_limit(static_cast<std::uint32_t>(shared.settings.maxHeaderBytes + 4));
    parser->body_limit(shared.settings.maxBodyBytes);
    beast::error_code error;
    // Only the head is offered to the parser, so body bytes that came with it stay in the buffer,
    // where ReadBody takes them first.
    auto used = parser->put(asio::buffer(head.data(), head.size()), error);
    if (error) return RefuseParse(error);
    if (!parser->is_header_done()) return Refuse(400, ErrorCode::WrongShape, "malformed request");
    buffer.consume(used);
    scanned = 0;

    const auto& message = parser->get();
    // Repeated header lines are judged together: "gzip" and "chunked" on separate lines become
    // "gzip, chunked".
    std::string codings;
    for (auto [field, end] = message.equal_range(http::field::transfer_encoding); field != end; ++field)
        codings += (codings.empty() ? "" : ", ") + std::string(View(field->value()));
    if (auto why = RefuseFraming(message.count(http::field::content_length) > 0,
                                 message.count(http::field::transfer_encoding) > 0, codings))
        return Refuse(400, ErrorCode::WrongShape, "malformed request: " + *why);

    // A client that sent this header may hold its body back until it sees the interim line. The
    // line is skipped when no body is due and for HTTP/1.0, which has no interim answers.
    if (message.version() == 11 && !parser->is_done() &&
        beast::iequals(message[http::field::expect], "100-continue")) {
        Lowest().expires_after(shared.settings.bodyTimeout);
        return asio::async_write(
            stream, asio::buffer(ContinueLine.data(), ContinueLine.size()),
            [self = this->shared_from_this()](const beast::error_code& i_error, std::size_t) {
                if (i_error) return self->Close();
                self->ReadBody();
            });
    }
    ReadBody();
}

// The body under its own deadline; the parser's body limit refuses a chunked body at the chunk that passes
// it, so no more than the limit is ever held.
template <class Stream> void HttpSession<Stream>::ReadBody()
{
    // A request without a body is complete as soon as its head is parsed.
    if (parser->is_done()) return Dispatch();
    Lowest().expires_after(shared.settings.bodyTimeout);
    http::async_read(stream, buffer, *parser,
                     [self = this->shared_from_this()](const beast::error_code& i_error, std::size_t) {
                         if (!i_error) return self->Dispatch();
                         // The parser's errors share one category, so any code from it serves for
                         // the comparison. They are answered, except the two that mean the stream
                         // ended early; timeouts and socket errors belong to other categories and
                         // just close the connection.
                         bool refusable =
                             i_error.category() == http::make_error_code(http::error::bad_chunk).category() &&
                             i_error != http::error::end_of_stream && i_error != http::error::partial_message;
                         if (refusable) return self->RefuseParse(i_error);
                         self->Close();
                     });
}

// Routing runs here; the handler runs on the work pool and its answer comes back to this connection's thread.
template <class Stream> void HttpSession<Stream>::Dispatch()
{
    // No read or write is pending while the handler works, so its running time is not limited
    // here; Write sets the next deadline.
    Lowest().expires_never();
    auto& message = parser->get();
    keepAlive =
        message.keep_alive() && message.method() != http::verb::head; // a HEAD answer would carry a body

    ServiceRequest request;
    request.method = std::string(View(message.method_string()));
    auto target = View(message.target());
    // The target is split at the first raw '?' before anything is decoded: "/a%3Fb?c=1" has the
    // path part "/a%3Fb" and the query "c=1".
    auto query = target.find('?');
    request.path = PercentDecode(target.substr(0, query), false);
    if (query != std::string_view::npos) ParseUrlEncoded(target.substr(query + 1), request.params);
    for (const auto& field : message)
        request.headers.emplace(std::string(View(field.name_string())), std::string(View(field.value())));
    request.body = std::move(message.body());
    // Form fields join the query's parameters in the same params.
    if (IsFormBody(View(message[http::field::content_type]))) ParseUrlEncoded(request.body, request.params);
    request.remoteAddress = remoteAddress;

    auto found = shared.router.Find(request);
    if (!found.handler) return Write(std::move(found.refusal), !keepAlive);
    auto executor = stream.get_executor();
    // The task holds the session, so the connection keeps its slot while it waits for a worker.
    // handler is a pointer into the route table.
    bool queued = shared.pool.TryPost(
        [self = this->shared_from_this(), executor, handler = found.handler, request = std::move(request)] {
            // RunHandler is called as the capture is initialised, hence on the pool thread; only
            // the finished answer crosses to the connection's executor.
            asio::post(executor, [self, answer = RunHandler(*handler, request)]() mutable {
                self->Write(std::move(answer), !self->keepAlive);
            });
        });
    // A full queue costs the client this request but not a connection it wanted to keep.
    if (!queued) Write(ErrorAnswer(503, ErrorCode::Unavailable, "server busy, try again"), !keepAlive);
}

template <class Stream> void HttpSession<Stream>::Write(Answer i_answer, bool i_close)
{
    // A member rather than a local, since async_write refers to it until its handler has run.
    response.emplace();
    response->result(static_cast<unsigned>(i_answer.status));
    // A refusal made before any head was parsed has no request version to follow and goes out as
    // HTTP/1.1.
    response->version(parser && parser->is_header_done() ? parser->get().version() : 11);
    for (const auto& [name, value] : i_answer.headers)
        response->insert(name, value);
    if (!i_answer.contentType.empty()) response->set(http::field::content_type, i_answer.contentType);
    response->body() = std::move(i_answer.body);
    response->keep_alive(!i_close);
    // Derives Content-Length from the body, so the body must be in place first.
    response->prepare_payload();
    Lowest().expires_after(shared.settings.bodyTimeout);
    http::async_write(
        stream, *response,
        [self = this->shared_from_this(), i_close](const beast::error_code& i_error, std::size_t) {
            if (i_error) return self->Close();
            if (i_close) return self->Linger();
            self->AwaitRequest();
        });
}

template <class Stream>
void HttpSession<Stream>::Refuse(int i_status, ErrorCode i_code, const std::string& i_text)
{
    // A refusal ends the connection, because it may leave unread bytes whose end, and so the start
    // of a next request, is unknown.
    Write(ErrorAnswer(i_status, i_code, i_text), true);
}

template <class Stream> void HttpSession<Stream>::RefuseParse(const beast::error_code& i_error)
{
    // This can come from the head already, when its Content-Length is above the limit, as well as
    // from a chunked body while it is read.
    if (i_error == http::error::body_limit)
        return Refuse(413, ErrorCode::BodyTooLarge, "request body too large");
    if (i_error == http::error::header_limit)
        return Refuse(431, ErrorCode::WrongShape, "request head too large");
    Refuse(400, ErrorCode::WrongShape, "malformed request");
}

// Closing with unread bytes queued would reset the connection and could destroy the answer before the
// client read it (a refused upload is still sending), so the sending side closes first and what still
// arrives is read and dropped for a short while.
template <class Stream> void HttpSession<Stream>::Linger()
{
    beast::error_code ignored;
    Lowest().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Set once and not renewed by Discard, so a client that keeps sending is still cut off.
    Lowest().expires_after(shared.settings.lingerTimeout);
    parser.reset();
    response.reset();
    Discard();
}

template <class Stream> void HttpSession<Stream>::Discard()
{
    buffer.clear();
    // Reads below TLS, as the bytes are dropped and need no decryption. They are never committed,
    // so each round reuses the same space.
    Lowest().async_read_some(
        buffer.prepare(4 * ReadChunk),
        [self = this->shared_from_this()](const beast::error_code& i_error, std::size_t) {
            if (i_error) return self->Close();
            self->Discard();
        });
}

// Callers start no further operation after this, which lets the last reference to the session go
// and its slot with it.
template <class Stream> void HttpSession<Stream>::Close()
{
    beast::error_code ignored;
    Lowest().socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    Lowest().close();
}

// The member bodies exist only in this file, so both stream types must be instantiated here for
// http_front.cpp to link.
template class HttpSession<PlainStream>;
template class HttpSession<TlsStream>;

} // namespace ReelvaultServer
