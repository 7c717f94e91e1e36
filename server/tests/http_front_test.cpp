// The HTTP front against what hostile networks send: bodies past the limit (chunked too), ambiguous or
// malformed heads, slow and idle connections, crowds from one address, and handlers that wait on storage.
// Raw sockets on loopback, so the bytes are exactly the ones written here; every wait is bounded.
//
// Sections: raw client helpers; body limits; parsing; deadlines; connection caps; the work pool; keep-alive
// and routing; settings.
#include "server_fixture.h"

#include "storage/pg_connection.h"
#include "storage/sqlite_connection.h"

#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;
using namespace std::chrono_literals;

namespace {

using Steady = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// --- raw client helpers -------------------------------------------------------------------------------

// A non-blocking client socket to the server, from a chosen loopback source address: Linux routes all of
// 127.0.0.0/8 to lo, so one test can look like many hosts.
class RawSocket
{
public:
    RawSocket(int i_port, const std::string& i_source = "127.0.0.1")
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, i_source.c_str(), &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(i_port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            Drop();
            return;
        }
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (poll(&wait, 1, 3000) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
            error != 0)
            Drop();
    }
    ~RawSocket() { Drop(); }
    RawSocket(RawSocket&& i_other) noexcept : fd(std::exchange(i_other.fd, -1)) {}
    RawSocket& operator=(RawSocket&&) = delete;

    bool Connected() const { return fd >= 0; }

    // Every byte, waiting at most i_limit for room; false once the server closed or reset.
    bool Send(std::string_view i_bytes, Millis i_limit = 3000ms)
    {
        auto until = Steady::now() + i_limit;
        while (!i_bytes.empty() && fd >= 0) {
            auto sent = send(fd, i_bytes.data(), i_bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                i_bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            if (sent < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (!Wait(POLLOUT, until)) return false;
        }
        return fd >= 0;
    }

    bool Readable() const
    {
        pollfd wait{fd, POLLIN, 0};
        return fd >= 0 && poll(&wait, 1, 0) == 1;
    }

    // Appends what arrives to o_bytes until i_until; false when the server closed (end of stream or reset).
    bool ReadSome(std::string& o_bytes, Steady::time_point i_until)
    {
        char chunk[16384];
        for (;;) {
            auto got = recv(fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                o_bytes.append(chunk, static_cast<std::size_t>(got));
                return true;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) return false;
            if (!Wait(POLLIN, i_until)) return true;
        }
    }

    // True when the server closes the connection within i_limit; what it sends first is dropped.
    bool ClosedWithin(Millis i_limit)
    {
        auto until = Steady::now() + i_limit;
        std::string ignored;
        while (Steady::now() < until) {
            if (!ReadSome(ignored, until)) return true;
            ignored.clear();
        }
        return false;
    }

    void Drop()
    {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    std::string pending; // read past the last answer (a pipelined one)

private:
    bool Wait(short i_events, Steady::time_point i_until) const
    {
        auto left = std::chrono::duration_cast<Millis>(i_until - Steady::now()).count();
        if (left <= 0) return false;
        pollfd wait{fd, i_events, 0};
        return poll(&wait, 1, static_cast<int>(left)) == 1;
    }

    int fd = -1;
};

struct RawAnswer
{
    int status = 0; // 0: no answer
    std::string head;
    std::string body;
    bool closed = false; // the server closed the connection after the answer (or instead of one)
    nlohmann::json Json() const
    {
        auto json = nlohmann::json::parse(body, nullptr, false);
        return json.is_object() ? json : nlohmann::json::object();
    }
};

// One answer (head and Content-Length body); with i_untilClosed it then waits, up to i_limit in all, for
// the server to close. Bytes past the answer stay in the socket's pending.
RawAnswer ReadAnswer(RawSocket& io_socket, Millis i_limit, bool i_untilClosed)
{
    RawAnswer answer;
    auto until = Steady::now() + i_limit;
    std::string bytes = std::exchange(io_socket.pending, {});
    std::size_t headEnd = std::string::npos, length = 0;
    bool open = true;
    for (;;) {
        if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            answer.head = bytes.substr(0, headEnd + 4);
            answer.status = std::atoi(answer.head.c_str() + 9);
            auto at = answer.head.find("Content-Length: ");
            length = at == std::string::npos ? 0 : std::stoul(answer.head.substr(at + 16));
        }
        if (headEnd != std::string::npos && bytes.size() >= headEnd + 4 + length) break;
        if (!open || Steady::now() >= until) break;
        open = io_socket.ReadSome(bytes, until);
    }
    answer.closed = !open;
    if (headEnd == std::string::npos || bytes.size() < headEnd + 4 + length) {
        answer.status = 0;
        return answer;
    }
    answer.body = bytes.substr(headEnd + 4, length);
    io_socket.pending = bytes.substr(headEnd + 4 + length);
    if (i_untilClosed && !answer.closed)
        answer.closed = io_socket.ClosedWithin(std::chrono::duration_cast<Millis>(until - Steady::now()));
    return answer;
}

std::string RequestText(const std::string& i_method, const std::string& i_path,
                        const httplib::Headers& i_headers, const std::string& i_extraHead = "",
                        const std::string& i_body = "")
{
    std::string text = i_method + " " + i_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : i_headers)
        text += name + ": " + value + "\r\n";
    return text + i_extraHead + "\r\n" + i_body;
}

std::string ChunkSize(std::size_t i_size)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", i_size);
    return size;
}

std::string Chunk(std::string_view i_data)
{
    return ChunkSize(i_data.size()) + std::string(i_data) + "\r\n";
}

// Short deadlines, so the tests that wait for one stay fast.
ServerConfig FastConfig(const TempFolder& i_folder)
{
    auto config = TestConfig(i_folder.Path() / "db.sqlite");
    config.listen.ioThreads = 2;
    config.listen.headTimeoutMs = 500;
    config.listen.bodyTimeoutMs = 800;
    config.listen.idleTimeoutMs = 600;
    return config;
}

// Source addresses 127.<i_block>.x.y, i_perAddress connections each.
std::string Source(int i_block, int i_index, int i_perAddress)
{
    int host = i_index / i_perAddress;
    return "127." + std::to_string(i_block) + "." + std::to_string(host / 250) + "." +
           std::to_string(host % 250 + 1);
}

int64_t StatusKb(const char* i_field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(i_field, 0) == 0) return std::atoll(line.c_str() + std::strlen(i_field));
    return 0;
}

// The process's resident memory now, and its peak since the last ResetPeak() (Linux >= 4.0).
struct Resident
{
    Resident()
    {
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to the current VmRSS
        start = StatusKb("VmRSS:");
        peak = start;
    }
    void Sample() { peak = std::max({peak, StatusKb("VmRSS:"), StatusKb("VmHWM:")}); }
    int64_t GrowthKb()
    {
        Sample();
        return peak - start;
    }
    int64_t start = 0;
    int64_t peak = 0;
};

std::string TransferText(const Player& i_player, const std::string& i_reason, int i_amount)
{
    auto body =
        nlohmann::json{{"reason", i_reason}, {"value", {{"amount", i_amount}, {"currency", "coins"}}}}.dump();
    auto headers = KeyedHeaders(i_player);
    headers.emplace("Content-Type", "application/json");
    return RequestText("POST", "/wallet/v1/vault/transfer", headers,
                       "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// --- body limits --------------------------------------------------------------------------------------

std::string EventsPath()
{
    return std::string("/live/applications/") + AnalyticsAppId + "/events";
}

TEST(HttpFront, BodiesPastTheLimitAreRefusedAsTheyArriveChunkedOrNot)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    const std::size_t limit = static_cast<std::size_t>(server.Config().listen.maxBodyBytes);
    const std::string events = EventsPath();
    const httplib::Headers key = {{"Authorization", AnalyticsKey}, {"Content-Type", "application/json"}};
    struct Case
    {
        const char* what;
        std::size_t total; // body bytes the client would send
        std::size_t chunk; // 0: one Content-Length body
    };
    const Case cases[] = {
        {"256 MiB chunked, sent chunk by chunk", std::size_t{256} << 20, 65536},
        {"chunked, one byte past the limit", limit + 1, 65536},
        {"chunked, one chunk far past the limit", limit * 4, limit * 4},
        {"Content-Length of 20 MiB", std::size_t{20} << 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawSocket socket(server.Port());
        ASSERT_TRUE(socket.Connected());
        Resident memory;
        std::string framing = c.chunk ? "Transfer-Encoding: chunked\r\n"
                                      : "Content-Length: " + std::to_string(c.total) + "\r\n";
        ASSERT_TRUE(socket.Send(RequestText("POST", events, key, framing)));
        const std::string data(std::min<std::size_t>(c.chunk ? c.chunk : 65536, c.total), 'x');
        std::size_t sent = 0;
        // Sends until the server answers (it may read on and drop a while) or the body is done.
        while (sent < c.total && !socket.Readable()) {
            auto size = std::min(data.size(), c.total - sent);
            std::string_view piece(data.data(), size);
            if (c.chunk && !socket.Send(ChunkSize(size))) break;
            if (!socket.Send(piece) || (c.chunk && !socket.Send("\r\n"))) break;
            sent += size;
            memory.Sample();
        }
        if (c.chunk && sent == c.total) socket.Send("0\r\n\r\n");
        auto answer = ReadAnswer(socket, 5000ms, true);
        EXPECT_EQ(answer.status, 413) << answer.head;
        EXPECT_EQ(answer.Json().value("code", 0), 102) << answer.body;
        EXPECT_TRUE(answer.closed);
        EXPECT_LT(memory.GrowthKb(), 20 * 1024) << "resident memory grew while the body arrived";
        if (c.total > (std::size_t{64} << 20)) {
            EXPECT_LT(sent, std::size_t{64} << 20) << "refused late";
        }
    }
    EXPECT_TRUE(server.Store().ListEvents("p", 10)->empty());
}

TEST(HttpFront, BodiesUnderTheLimitAreServedChunkedOrAfterAContinue)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    auto client = server.Client();
    Player player = Install(client);
    ASSERT_TRUE(PostReport(client, "r-1", player.userId, 5000));

    RawSocket socket(server.Port());
    std::string body = R"({"reason":"piggy","value":{"amount":1200,"currency":"coins"}})";
    std::string chunked =
        Chunk(body.substr(0, 7)) + Chunk(body.substr(7, 20)) + Chunk(body.substr(27)) + "0\r\n\r\n";
    auto headers = KeyedHeaders(player);
    headers.emplace("Content-Type", "application/json");
    ASSERT_TRUE(socket.Send(RequestText("POST", "/wallet/v1/vault/transfer", headers,
                                        "Transfer-Encoding: chunked\r\n", chunked)));
    auto answer = ReadAnswer(socket, 5000ms, false);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.Json()["walletBalance"].value("amount", 0), 1200) << answer.body;
    EXPECT_EQ(server.Store().GetBalances(player.userId)->vault, 3800);

    // A client that asks before it sends the body (curl does for large ones) is told to go on.
    auto text = TransferText(player, "pig", 800);
    auto split = text.find("\r\n\r\n") + 4;
    ASSERT_TRUE(socket.Send(text.substr(0, split - 2) + "Expect: 100-continue\r\n\r\n"));
    auto go = ReadAnswer(socket, 3000ms, false);
    EXPECT_EQ(go.status, 100);
    ASSERT_TRUE(socket.Send(text.substr(split)));
    answer = ReadAnswer(socket, 5000ms, false);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(server.Store().GetBalances(player.userId)->vault, 3000);
}

// --- parsing --------------------------------------------------------------------------------------------

struct HeadCase
{
    const char* what;
    std::string extraHead; // header lines after Host, each with its CRLF
    std::string body;
    bool beastAlone; // Beast 1.81's parser refuses it without our own checks
    std::string requestLine = "POST /wallet/v1/vault/transfer HTTP/1.1";
};

const std::vector<HeadCase>& HeadCases()
{
    using namespace std::string_literals;
    static const std::vector<HeadCase> cases = {
        {"Content-Length, then chunked", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n",
         "5\r\nhello\r\n0\r\n\r\n", true},
        {"chunked, then Content-Length", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n",
         "5\r\nhello\r\n0\r\n\r\n", true},
        {"another coding beside Content-Length", "Transfer-Encoding: gzip\r\nContent-Length: 5\r\n", "hello",
         false},
        {"a coding after chunked", "Transfer-Encoding: chunked, gzip\r\n", "5\r\nhello\r\n0\r\n\r\n", false},
        {"a coding before chunked, in two fields",
         "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n", false},
        {"two different Content-Lengths", "Content-Length: 5\r\nContent-Length: 6\r\n", "hello!", true},
        {"a Content-Length list that differs", "Content-Length: 5, 6\r\n", "hello!", true},
        {"a chunk size that is not hex", "Transfer-Encoding: chunked\r\n", "zz\r\nhello\r\n0\r\n\r\n", true},
        {"a chunk size past 64 bits", "Transfer-Encoding: chunked\r\n",
         "1ffffffffffffffff\r\nhello\r\n0\r\n\r\n", true},
        {"a negative chunk size", "Transfer-Encoding: chunked\r\n", "-5\r\nhello\r\n0\r\n\r\n", true},
        {"a chunk longer than its size", "Transfer-Encoding: chunked\r\n", "3\r\nhello\r\n0\r\n\r\n", true},
        {"NUL in a value", "X-Note: a\0b\r\n"s, "", true},
        {"a C0 control byte in a value", "X-Note: a\x01z\r\n", "", true},
        {"DEL in a value", "X-Note: a\x7fz\r\n", "", true},
        {"a bare LF in a value", "X-Note: a\nX-Other: b\r\n", "", true},
        {"a bare CR in a value", "X-Note: a\rX-Other: b\r\n", "", true},
        {"a folded line", "X-Note: a\r\n X-Other: b\r\n", "", false},
        {"a control byte in a name", "X-No\x01te: a\r\n", "", true},
        {"a space before the colon", "X-Note : a\r\n", "", true},
        {"NUL in the target", "", "", true, "POST /wallet/v1\0/vault/transfer HTTP/1.1"s},
    };
    return cases;
}

std::string HeadCaseText(const HeadCase& i_case)
{
    return i_case.requestLine + "\r\nHost: 127.0.0.1\r\n" + i_case.extraHead + "\r\n" + i_case.body;
}

TEST(HttpFront, AmbiguousOrMalformedRequestsAre400AndClosed)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    for (const auto& c : HeadCases()) {
        SCOPED_TRACE(c.what);
        RawSocket socket(server.Port());
        ASSERT_TRUE(socket.Connected());
        socket.Send(HeadCaseText(c));
        auto answer = ReadAnswer(socket, 3000ms, true);
        EXPECT_EQ(answer.status, 400) << answer.head;
        EXPECT_EQ(answer.Json().value("code", 0), 101) << answer.body;
        EXPECT_TRUE(answer.closed) << "the connection stayed open";
    }
}

// Pins which refusals the front leaves to Beast: a Beast upgrade that accepts one of them fails here.
TEST(HttpFront, BeastRefusesWhatTheFrontLeavesToIt)
{
    namespace http = boost::beast::http;
    for (const auto& c : HeadCases()) {
        SCOPED_TRACE(c.what);
        http::request_parser<http::string_body> parser;
        parser.eager(true);
        auto text = HeadCaseText(c);
        boost::beast::error_code error;
        parser.put(boost::asio::buffer(text), error);
        bool refused = error && error != http::error::need_more;
        EXPECT_EQ(refused, c.beastAlone) << error.message();
    }
}

// --- deadlines ------------------------------------------------------------------------------------------

// A byte every 50 ms to each socket of the list, from a thread, until stopped.
class Trickle
{
public:
    explicit Trickle(std::vector<RawSocket>& i_sockets)
        : thread([this, &i_sockets] {
              while (!stop) {
                  for (auto& socket : i_sockets)
                      if (socket.Connected()) socket.Send("a", 0ms);
                  std::this_thread::sleep_for(50ms);
              }
          })
    {
    }
    ~Trickle()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop = false;
    std::thread thread;
};

TEST(HttpFront, TrickledHeadsAndBodiesAndIdleConnectionsAreCutAtTheirDeadlines)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    auto client = server.Client();
    Player player = Install(client);
    const auto balance = RequestText("GET", "/wallet/v1/wallet/balance", PlayerHeaders(player));
    struct Case
    {
        const char* what;
        std::string opening; // sent at once; the trickle follows
        bool trickle;
    };
    const Case cases[] = {
        {"a head that never ends", "GET /wallet/v1/wallet/balance HTTP/1.1\r\nX-Slow: ", true},
        {"a body that never ends",
         "POST /wallet/v1/vault/transfer HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", true},
        {"a chunked body that never ends",
         "POST /wallet/v1/vault/transfer HTTP/1.1\r\nHost: x\r\n"
         "Transfer-Encoding: chunked\r\n\r\n100000\r\n",
         true},
        {"nothing after the connect", "", false},
        {"nothing after a kept-alive answer", balance, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RawSocket> sockets;
        sockets.emplace_back(server.Port());
        ASSERT_TRUE(sockets[0].Send(c.opening));
        auto started = Steady::now();
        std::optional<Trickle> trickle;
        if (c.trickle) trickle.emplace(sockets);
        EXPECT_TRUE(sockets[0].ClosedWithin(3000ms)) << "the server kept the connection";
        // Each deadline here is under a second; the trickle goes on for the whole wait.
        EXPECT_LT(Steady::now() - started, 2500ms);
    }
}

TEST(HttpFront, SlowAndIdleCrowdsDoNotDelayAnotherClientsReads)
{
    TempFolder folder;
    auto config = FastConfig(folder);
    config.listen.headTimeoutMs = 1500; // long enough for the crowd to be in place while the reads run
    InProcessServer server(config);
    auto client = server.Client();
    Player player = Install(client);

    constexpr int TrickleCount = 300, IdleCount = 1000;
    std::vector<RawSocket> trickling, idle;
    for (int i = 0; i < IdleCount; ++i)
        idle.emplace_back(server.Port(), Source(2, i, 20));
    for (int i = 0; i < TrickleCount; ++i) {
        trickling.emplace_back(server.Port(), Source(1, i, 10));
        trickling.back().Send("GET /wallet/v1/wallet/balance HTTP/1.1\r\nX-Slow: ");
    }
    auto crowdIn = Steady::now();
    Trickle trickle(trickling);
    ASSERT_EQ(std::count_if(idle.begin(), idle.end(), [](auto& s) { return s.Connected(); }), IdleCount);
    ASSERT_EQ(std::count_if(trickling.begin(), trickling.end(), [](auto& s) { return s.Connected(); }),
              TrickleCount);

    auto fresh = server.Client();
    Millis slowest{0};
    for (int i = 0; i < 20; ++i) {
        auto before = Steady::now();
        auto read = fresh.Get("/wallet/v1/wallet/balance", PlayerHeaders(player));
        slowest = std::max(slowest, std::chrono::duration_cast<Millis>(Steady::now() - before));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
    }
    EXPECT_LT(Steady::now() - crowdIn, 1500ms) << "the reads ran after the crowd was gone";
    EXPECT_LT(slowest, 1000ms) << "a balance read waited behind the crowd";

    // The head deadline closes them all, the trickle notwithstanding.
    int closed = 0;
    for (auto& socket : trickling)
        closed += socket.ClosedWithin(Millis(std::max<int64_t>(0, (crowdIn + 4000ms - Steady::now()) / 1ms)))
                      ? 1
                      : 0;
    EXPECT_EQ(closed, TrickleCount);
    closed = 0;
    for (auto& socket : idle)
        closed += socket.ClosedWithin(Millis(std::max<int64_t>(0, (crowdIn + 4000ms - Steady::now()) / 1ms)))
                      ? 1
                      : 0;
    EXPECT_EQ(closed, IdleCount);
}

// The TLS handshake has the head's deadline: a connection that never completes one is closed.
TEST(HttpFront, TlsHandshakeHasADeadline)
{
    TempFolder folder;
    auto cert = folder.Path() / "server.crt";
    auto key = folder.Path() / "server.key";
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 -keyout " +
                          key.string() + " -out " + cert.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto config = FastConfig(folder);
    config.listen.plainHttp = false;
    config.listen.tlsCert = cert.string();
    config.listen.tlsKey = key.string();
    InProcessServer server(config);

    std::vector<RawSocket> sockets;
    sockets.emplace_back(server.Port());
    sockets.emplace_back(server.Port());
    sockets[1].Send(
        std::string("\x16\x03\x01\x02\x00", 5)); // the start of a ClientHello record, then a trickle
    Trickle trickle(sockets);
    for (auto& socket : sockets)
        EXPECT_TRUE(socket.ClosedWithin(3000ms));

    httplib::SSLClient secure("127.0.0.1", server.Port());
    secure.set_ca_cert_path(cert.string().c_str());
    secure.enable_server_certificate_verification(true);
    auto install = secure.Post("/attribution/v1/install", AppHeaders(), "{}", "application/json");
    ASSERT_TRUE(install);
    EXPECT_EQ(install->status, 200);
}

// --- connection caps ----------------------------------------------------------------------------------

TEST(HttpFront, ConnectionsPastACapAreClosedAtOnceAndTheCapFreesAgain)
{
    struct Case
    {
        const char* what;
        int total;
        int perAddress;
        int crowd;
        bool crowdFromOneAddress;
        bool othersServed; // a client from another address is served while the cap is reached
    };
    const Case cases[] = {
        {"per address", 10000, 8, 8, true, true},
        {"in total", 12, 0, 12, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto config = FastConfig(folder);
        config.listen.headTimeoutMs = 10000; // the crowd is idle; no deadline may thin it during the test
        config.listen.maxConnections = c.total;
        config.listen.maxConnectionsPerAddress = c.perAddress;
        InProcessServer server(config);
        auto source = [&](int i) {
            return c.crowdFromOneAddress ? std::string("127.0.5.1") : Source(6, i, 1);
        };
        std::vector<RawSocket> crowd;
        for (int i = 0; i < c.crowd; ++i)
            crowd.emplace_back(server.Port(), source(i));
        const std::string probe = RequestText("GET", "/no/such/endpoint", AppHeaders());
        auto served = [&](const std::string& i_from) {
            RawSocket socket(server.Port(), i_from);
            return socket.Send(probe) && ReadAnswer(socket, 3000ms, false).status == 404;
        };

        RawSocket over(server.Port(), source(c.crowd));
        EXPECT_TRUE(over.ClosedWithin(2000ms)) << "a connection past the cap was kept";
        EXPECT_EQ(served("127.0.0.1"), c.othersServed);
        for (auto& socket : crowd)
            EXPECT_FALSE(socket.Readable()) << "the server closed an admitted connection";

        crowd.pop_back(); // one slot frees
        bool admitted = false;
        for (auto until = Steady::now() + 3000ms; !admitted && Steady::now() < until;)
            admitted = served(source(c.crowd));
        EXPECT_TRUE(admitted) << "a closed connection kept its slot";
    }
}

// --- the work pool ------------------------------------------------------------------------------------

// Holds the database's write lock from outside the server, so that its next write waits on storage:
// SQLite's own lock, or on PostgreSQL a lock that stops updates of the balances but not reads.
class WriteLock
{
public:
    explicit WriteLock(const ServerConfig& i_config)
    {
        if (i_config.storage.kind == "postgresql") {
            auto opened = PgConnection::Open(i_config.storage.url);
            EXPECT_TRUE(opened) << opened.Error().message;
            if (!opened) return;
            pg = std::move(*opened);
            pg->Exec("BEGIN");
            pg->Exec("LOCK TABLE accounts IN SHARE MODE");
        } else {
            auto opened = SqliteConnection::Open(i_config.storage.path, 1000, false);
            EXPECT_TRUE(opened) << opened.Error().message;
            if (!opened) return;
            sqlite = std::move(*opened);
            sqlite->Exec("BEGIN IMMEDIATE");
        }
    }
    void Release()
    {
        if (pg) pg->Exec("ROLLBACK");
        if (sqlite) sqlite->Exec("ROLLBACK");
        pg.reset();
        sqlite.reset();
    }
    ~WriteLock() { Release(); }

private:
    std::unique_ptr<PgConnection> pg;
    std::unique_ptr<SqliteConnection> sqlite;
};

TEST(HttpFront, AHandlerWaitingOnStorageStallsNoOtherConnection)
{
    TempFolder folder;
    auto config = FastConfig(folder);
    config.listen.ioThreads = 1; // a handler on the I/O thread would stall every connection
    config.listen.headTimeoutMs = 10000;
    config.listen.bodyTimeoutMs = 10000;
    InProcessServer server(config);
    auto client = server.Client();
    Player player = Install(client);
    ASSERT_TRUE(PostReport(client, "r-1", player.userId, 5000));

    WriteLock lock(server.Config());
    RawSocket writer(server.Port());
    ASSERT_TRUE(writer.Send(TransferText(player, "piggy", 700)));
    auto kept = server.Client();
    for (int i = 0; i < 10; ++i) {
        auto before = Steady::now();
        auto fresh = server.Client(); // reads on new connections and on one kept alive
        auto read = (i % 2 ? kept : fresh).Get("/wallet/v1/vault/balance", PlayerHeaders(player));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
        EXPECT_EQ(Json(read).value("amount", 0), 5000) << "the transfer was not held by the lock";
        EXPECT_LT(Steady::now() - before, 1000ms);
    }
    EXPECT_FALSE(writer.Readable()) << "the transfer did not wait on storage, so this test proves nothing";
    lock.Release();
    auto answer = ReadAnswer(writer, 10000ms, false);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(server.Store().GetBalances(player.userId)->vault, 4300);
}

TEST(HttpFront, AFullWorkQueueIsAnswered503AtOnce)
{
    TempFolder folder;
    auto config = FastConfig(folder);
    config.listen.threads = 1;
    config.listen.queueLimit = 1;
    config.listen.headTimeoutMs = 10000;
    config.listen.bodyTimeoutMs = 10000;
    InProcessServer server(config);
    auto client = server.Client();
    Player player = Install(client);
    ASSERT_TRUE(PostReport(client, "r-1", player.userId, 5000));

    WriteLock lock(server.Config());
    constexpr int Transfers =
        4; // one runs (waiting on the lock), one waits in the queue, the rest find it full
    std::vector<RawSocket> sockets;
    for (int i = 0; i < Transfers; ++i) {
        sockets.emplace_back(server.Port());
        ASSERT_TRUE(sockets.back().Send(TransferText(player, "t-" + std::to_string(i), 100)));
    }
    int busy = 0;
    std::vector<bool> answered(Transfers, false);
    for (int i = 0; i < Transfers; ++i) {
        if (!sockets[i].Readable()) std::this_thread::sleep_for(300ms);
        if (!sockets[i].Readable()) continue;
        auto answer = ReadAnswer(sockets[i], 2000ms, false);
        EXPECT_EQ(answer.status, 503) << answer.body;
        EXPECT_EQ(answer.Json().value("code", 0), 503);
        busy += answer.status == 503 ? 1 : 0;
        answered[i] = true;
    }
    EXPECT_GE(busy, Transfers - 2);
    lock.Release();
    int applied = 0;
    for (int i = 0; i < Transfers; ++i)
        if (!answered[i]) applied += ReadAnswer(sockets[i], 10000ms, false).status == 200 ? 1 : 0;
    EXPECT_EQ(applied, Transfers - busy);
    EXPECT_EQ(server.Store().GetBalances(player.userId)->wallet, 100 * applied);
    EXPECT_TRUE(server.Store().CheckInvariants()->Ok());
}

// --- keep-alive and routing -----------------------------------------------------------------------------

TEST(HttpFront, KeepsAlivePipelinesAndClosesWhenAsked)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    auto client = server.Client();
    Player player = Install(client);
    const auto read = RequestText("GET", "/wallet/v1/wallet/balance?x=1", PlayerHeaders(player));

    RawSocket socket(server.Port());
    ASSERT_TRUE(socket.Send(read + "\r\n" + read)); // two requests in one write, an empty line between
    for (int i = 0; i < 2; ++i) {
        auto answer = ReadAnswer(socket, 3000ms, false);
        EXPECT_EQ(answer.status, 200) << i;
        EXPECT_EQ(answer.Json().value("amount", -1), 0) << i;
        EXPECT_FALSE(answer.closed);
    }

    ASSERT_TRUE(socket.Send(
        RequestText("GET", "/wallet/v1/wallet/balance", PlayerHeaders(player), "Connection: close\r\n")));
    auto last = ReadAnswer(socket, 3000ms, true);
    EXPECT_EQ(last.status, 200);
    EXPECT_NE(last.head.find("Connection: close"), std::string::npos) << last.head;
    EXPECT_TRUE(last.closed);

    RawSocket old(server.Port());
    std::string oldRead = read;
    oldRead.replace(oldRead.find("HTTP/1.1"), 8, "HTTP/1.0");
    ASSERT_TRUE(old.Send(oldRead));
    auto answer = ReadAnswer(old, 3000ms, true);
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.closed) << "an HTTP/1.0 request without keep-alive left the connection open";
}

TEST(HttpFront, UnknownPathsAndWrongMethodsGetTheErrorBody)
{
    TempFolder folder;
    InProcessServer server(FastConfig(folder));
    struct Case
    {
        const char* method;
        std::string path;
        int status;
        const char* allow;
    };
    const Case cases[] = {
        {"GET", "/no/such/endpoint", 404, nullptr},
        {"DELETE", "/wallet/v1/wallet/balance", 405, "GET"},
        {"GET", "/wallet/v1/vault/transfer", 405, "POST"},
        {"POST", "/payout/v1/paypal/login/0123", 404, nullptr},
        {"PUT", "/payout/v1/paypal/login/" + std::string(64, 'a'), 405, "GET, POST"},
    };
    RawSocket socket(server.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (" " + c.path));
        ASSERT_TRUE(socket.Send(RequestText(c.method, c.path, AppHeaders(), "Content-Length: 0\r\n")));
        auto answer = ReadAnswer(socket, 3000ms, false);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.Json().value("code", 0), c.status);
        if (c.allow) {
            EXPECT_NE(answer.head.find(std::string("Allow: ") + c.allow), std::string::npos) << answer.head;
        }
        EXPECT_FALSE(answer.closed) << "a refusal of the route should keep the connection";
    }
}

// --- settings -----------------------------------------------------------------------------------------

TEST(HttpFront, ListenSettingsAreReadAndCheckedWithSoundDefaults)
{
    TempFolder folder;
    auto base = ConfigText(folder.Path() / "db.sqlite");
    auto with = [&](const std::string& i_lines) {
        auto text = base;
        text.replace(text.find("[listen]\n"), 9, "[listen]\n" + i_lines);
        return ParseServerConfig(text, "");
    };
    auto defaults = with("");
    ASSERT_TRUE(defaults) << defaults.Error().message;
    EXPECT_GT(defaults->listen.maxConnectionsPerAddress, 64) << "a 64-connection load test from one address";
    EXPECT_LT(defaults->listen.headTimeoutMs, 15000) << "the game gives up after 15 s";

    auto set = with("io_threads = 3\nhead_timeout_ms = 700\nbody_timeout_ms = 900\nidle_timeout_ms = 1100\n"
                    "max_connections = 50\nmax_connections_per_address = 0\nmax_header_bytes = 4096\n"
                    "queue_limit = 7\n");
    ASSERT_TRUE(set) << set.Error().message;
    const auto& listen = set->listen;
    EXPECT_EQ(std::vector<int>({listen.ioThreads, listen.headTimeoutMs, listen.bodyTimeoutMs,
                                listen.idleTimeoutMs, listen.maxConnections, listen.maxConnectionsPerAddress,
                                listen.maxHeaderBytes, listen.queueLimit}),
              std::vector<int>({3, 700, 900, 1100, 50, 0, 4096, 7}));
    for (const char* wrong :
         {"io_threads = 0\n", "head_timeout_ms = 0\n", "max_connections = 0\n",
          "max_connections_per_address = -1\n", "max_header_bytes = 10\n", "queue_limit = 0\n"}) {
        auto refused = with(wrong);
        EXPECT_FALSE(refused) << wrong;
    }
}

TEST(HttpFront, LongHeadsAre431AndClosed)
{
    TempFolder folder;
    auto config = FastConfig(folder);
    config.listen.maxHeaderBytes = 4096;
    InProcessServer server(config);
    for (bool inOneWrite : {true, false}) {
        SCOPED_TRACE(inOneWrite ? "in one write" : "in small writes");
        RawSocket socket(server.Port());
        std::string head = "GET /user/v1/time HTTP/1.1\r\nX-Long: " + std::string(8192, 'a') + "\r\n\r\n";
        if (inOneWrite) {
            socket.Send(head);
        } else {
            for (std::size_t at = 0; at < head.size() && !socket.Readable(); at += 512)
                socket.Send(head.substr(at, 512));
        }
        auto answer = ReadAnswer(socket, 3000ms, true);
        EXPECT_EQ(answer.status, 431);
        EXPECT_EQ(answer.Json().value("code", 0), 101);
        EXPECT_TRUE(answer.closed);
    }
}

} // namespace
