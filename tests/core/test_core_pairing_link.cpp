// The pairing link as an offer writes it is the link that the check accepts.
#include "tools/PairingLink.h"

#include <gtest/gtest.h>

namespace test_core_pairing_link {

namespace {

TEST(PairingLink, WhatAnOfferWritesIsAcceptedAsItWasWritten) {
    PairingLink link;
    link.server = QStringLiteral("https://sync.example.org:8443/pairing");
    link.pairingId = QUuid::createUuid();
    link.publicKey =
        QByteArray::fromHex("00ff102030405060708090a0b0c0d0e0f00112233445566778899aabbccddeef");
    const QString text = link.toText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("data:")));
    const std::optional<PairingLink> read = PairingLink::parse(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->server, link.server);
    EXPECT_EQ(read->pairingId, link.pairingId);
    EXPECT_EQ(read->publicKey, link.publicKey);
}

// A link hands the account's keys to whoever answers at its server: plain
// http: only to a loopback address written as one, never to a name or to
// text that merely looks like an address.
struct LinkServer {
    const char *name;
    const char *server;
    bool accepted;
};

class LinkServers : public ::testing::TestWithParam<LinkServer> {};

TEST_P(LinkServers, PlainHttpOnlyToALoopbackAddress) {
    PairingLink link;
    link.server = QString::fromLatin1(GetParam().server);
    link.pairingId = QUuid::createUuid();
    link.publicKey = QByteArray(PairingLink::kKeyBytes, '\x5a');
    EXPECT_EQ(PairingLink::parse(link.toText()).has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkServers,
    ::testing::Values(LinkServer{"https", "https://sync.example.org/dav/", true},
                      LinkServer{"loopback", "http://127.0.0.1:8080/dav/", true},
                      LinkServer{"loopbackRange", "http://127.20.30.40/dav/", true},
                      LinkServer{"loopbackIpv6", "http://[::1]:8080/dav/", true},
                      LinkServer{"notAnAddress", "http://127.0.0.999/dav/", false},
                      LinkServer{"trailingDot", "http://127.0.0.1./dav/", false},
                      LinkServer{"name", "http://localhost:8080/dav/", false},
                      LinkServer{"lookalikeName", "http://127.0.0.1.example.org/dav/", false},
                      LinkServer{"mappedIpv4", "http://[::ffff:127.0.0.1]/dav/", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace test_core_pairing_link
