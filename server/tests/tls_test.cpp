/*
 * Checks HTTPS end to end with a throwaway certificate made by the openssl command. A server
 * pointed at a missing certificate must fail to bind and name the file; a second one with the real
 * pair must serve a client that verifies it. That client first installs a player, whose headers
 * the time request then carries.
 */
#include "server_fixture.h"

#include "storage/open_storage.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

TEST(Tls, ServesHttpsWithTheConfiguredCertificate)
{
    TempFolder folder;
    auto cert = folder.Path() / "server.crt";
    auto key = folder.Path() / "server.key";
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
                          key.string() + " -out " + cert.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    auto config = TestConfig(folder.Path() / "db.sqlite");
    config.listen.plainHttp = false;
    config.listen.tlsCert = (folder.Path() / "missing.crt").string();
    config.listen.tlsKey = key.string();
    {
        auto storage = OpenStorage(config.storage);
        ApiServer broken(config, **storage);
        auto bound = broken.Bind();
        ASSERT_FALSE(bound);
        EXPECT_NE(bound.Error().message.find("missing.crt"), std::string::npos);
    }
    config.listen.tlsCert = cert.string();
    InProcessServer server(config);

    httplib::SSLClient client("127.0.0.1", server.Port());
    // The certificate is self-signed, so it has to act as its own authority here.
    client.set_ca_cert_path(cert.string().c_str());
    client.enable_server_certificate_verification(true);
    Player player = {};
    auto install = client.Post("/attribution/v1/install", AppHeaders(), "{}", "application/json");
    ASSERT_TRUE(install) << httplib::to_string(install.error());
    EXPECT_EQ(install->status, 200);
    auto body = Json(install);
    player = {body["userId"], body["deviceSecret"]};
    auto time = client.Get("/user/v1/time", PlayerHeaders(player));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);

    httplib::Client plain("127.0.0.1", server.Port());
    // No response at all passes, and so does a status other than 200.
    EXPECT_FALSE(plain.Get("/user/v1/time", PlayerHeaders(player)) &&
                 plain.Get("/user/v1/time", PlayerHeaders(player))->status == 200);
}
