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

} // namespace

} // namespace test_core_pairing_link
