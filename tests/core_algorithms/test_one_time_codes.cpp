// One-time codes: RFC 6238 vectors for every algorithm, and otpauth parsing.
#include "CoreAlgorithmError.h"
#include "OtpAuthUri.h"
#include "TotpCode.h"

#include "AlgorithmTestSupport.h"

namespace {

using Algorithm = TotpCode::Algorithm;

// The RFC's keys: "12345678901234567890" repeated to 20, 32 and 64 bytes.
const char *const kSha1Secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// Each 16 characters encode the ten bytes "1234567890". Three such groups give 30 bytes and the
// closing GEZA adds "12", which makes 32 bytes in 52 characters without padding.
const char *const kSha256Secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA";
// Six full groups give 60 bytes and the closing GEZDGNA adds "1234", which makes 64 bytes in 103
// characters.
const char *const kSha512Secret =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY"
    "3TQOJQGEZDGNA";

// One moment in Unix seconds with the eight-digit code expected for each algorithm. Codes are kept
// as text because a leading zero, as in 07081804, is part of the code.
struct VectorCase {
    qint64 time;
    const char *sha1;
    const char *sha256;
    const char *sha512;
};

class Rfc6238Vectors : public testing::TestWithParam<VectorCase> {};

// Asks for eight digits, since the published vectors have that length and the default is six. Both
// arguments go in with one arg() call, so text inserted for the first is not searched for the
// second placeholder.
QString uri(const char *secret, const char *algorithm) {
    return QStringLiteral("otpauth://totp/RFC:test?secret=%1&algorithm=%2&digits=8&period=30")
        .arg(QLatin1String(secret), QLatin1String(algorithm));
}

// Each algorithm has its own key length, so the secret must change together with the algorithm
// name; the 20-byte key with SHA256 would give other codes.
TEST_P(Rfc6238Vectors, MatchForEveryAlgorithm) {
    const VectorCase &c = GetParam();
    EXPECT_EQ(TotpCode::current(uri(kSha1Secret, "SHA1"), c.time).code, QLatin1String(c.sha1));
    EXPECT_EQ(TotpCode::current(uri(kSha256Secret, "SHA256"), c.time).code,
              QLatin1String(c.sha256));
    EXPECT_EQ(TotpCode::current(uri(kSha512Secret, "SHA512"), c.time).code,
              QLatin1String(c.sha512));
}

// The times 1111111109 and 1111111111 lie on either side of a step boundary: divided by 30 they
// give steps 37037036 and 37037037. The last time does not fit in 32 bits, so seconds must stay 64
// bits wide on the whole path.
INSTANTIATE_TEST_SUITE_P(Table, Rfc6238Vectors,
                         testing::Values(VectorCase{59, "94287082", "46119246", "90693936"},
                                         VectorCase{1111111109, "07081804", "68084774", "25091201"},
                                         VectorCase{1111111111, "14050471", "67062674", "99943326"},
                                         VectorCase{1234567890, "89005924", "91819424", "93441116"},
                                         VectorCase{2000000000, "69279037", "90698825", "38618901"},
                                         VectorCase{20000000000, "65353130", "77737706",
                                                    "47863826"}));

// The time left is the period minus the time modulo the period: 59 modulo 30 is 29, which leaves 1
// second, and at 60 a new step begins with the full 30.
TEST(TotpCodes, SecondsLeftCountDownWithinThePeriod) {
    const QString sixDigits =
        QStringLiteral("otpauth://totp/x?secret=%1").arg(QLatin1String(kSha1Secret));
    EXPECT_EQ(TotpCode::current(sixDigits, 59).expiresIn, 1u);
    EXPECT_EQ(TotpCode::current(sixDigits, 60).expiresIn, 30u);
    // The six-digit code is the tail of the eight-digit one for the same moment: 94287082 becomes
    // 287082.
    EXPECT_EQ(TotpCode::current(sixDigits, 59).code, QStringLiteral("287082"));
    const QString minute = sixDigits + QStringLiteral("&period=60");
    EXPECT_EQ(TotpCode::current(minute, 61).expiresIn, 59u);
    // The code holds for the whole step and changes at its end.
    EXPECT_EQ(TotpCode::current(minute, 60).code, TotpCode::current(minute, 119).code);
    // With a period of 60, the times 60 and 119 both fall in step 1, and 120 starts step 2.
    EXPECT_NE(TotpCode::current(minute, 119).code, TotpCode::current(minute, 120).code);
}

struct ParseCase {
    const char *uri;
    const char *issuer;
    const char *account;
    quint32 digits;
    quint64 period;
    Algorithm algorithm;
    const char *secret;
};

class OtpAuthParse : public testing::TestWithParam<ParseCase> {};

// The parsed secret is a normalised form, upper case and without padding, whereas the uri field
// keeps the input as written apart from surrounding white space.
TEST_P(OtpAuthParse, ReadsLabelAndParameters) {
    const ParseCase &c = GetParam();
    const auto p = OtpAuthUri::parse(QString::fromUtf8(c.uri));
    EXPECT_EQ(p.issuer, QString::fromUtf8(c.issuer));
    EXPECT_EQ(p.accountName, QString::fromUtf8(c.account));
    EXPECT_EQ(p.digits, c.digits);
    EXPECT_EQ(p.period, c.period);
    EXPECT_EQ(p.algorithm, c.algorithm);
    EXPECT_EQ(p.secretBase32, QLatin1String(c.secret));
    EXPECT_EQ(p.uri, QString::fromUtf8(c.uri).trimmed());
}

// The rows also fix the rules for missing and conflicting parts. Digits, period and algorithm
// default to 6, 30 and SHA1; an issuer parameter wins over the one in the label; the space after
// the label's colon is dropped; scheme, type and algorithm name ignore case.
INSTANTIATE_TEST_SUITE_P(
    Table, OtpAuthParse,
    testing::Values(
        ParseCase{"otpauth://totp/ACME%20Co:john.doe@example.com?secret=JBFHX9CSUMMI2IFV&"
                  "issuer=ACME%20Co&algorithm=SHA256&digits=8&period=60",
                  "ACME Co", "john.doe@example.com", 8, 60, Algorithm::Sha256, "JBFHX9CSUMMI2IFV"},
        ParseCase{"otpauth://totp/alice?secret=jbakq3syrdoz7pza", "", "alice", 6, 30,
                  Algorithm::Sha1, "JBFHX9CSUMMI2IFV"},
        ParseCase{"otpauth://totp/Label%20Issuer:%20bob?secret=JBFHX9CSUMMI2IFV&issuer=Real",
                  "Real", "bob", 6, 30, Algorithm::Sha1, "JBFHX9CSUMMI2IFV"},
        ParseCase{"OTPAUTH://TOTP/Ex:me?secret=MZXW6===&algorithm=sha512", "Ex", "me", 6, 30,
                  Algorithm::Sha512, "MZXW6"},
        ParseCase{"  otpauth://totp/Ünïcode:zoë?secret=JBFHX9CSUMMI2IFV&digits=7\n", "Ünïcode",
                  "zoë", 7, 30, Algorithm::Sha1, "JBFHX9CSUMMI2IFV"}));

// Pairs a URI with words its error must contain, so the rest of the message can be reworded
// freely.
struct RejectCase {
    const char *uri;
    const char *message; // a part of the error message
};

class OtpAuthRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(OtpAuthRejects, WithAClearError) {
    const QString uri = QString::fromUtf8(GetParam().uri);
    // Both entry points must refuse the URI with the same explanation. Wrapping each lambda in
    // std::function gives the list a single element type and discards their different results.
    for (const auto &call : {std::function<void()>([&] { OtpAuthUri::parse(uri); }),
                             std::function<void()>([&] { TotpCode::current(uri, 59); })}) {
        const QString message = algotest::errorOf<CoreAlgorithmError>(call);
        EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().message)))
            << GetParam().uri << " -> " << message.toStdString();
    }
}

// The digit 1 is not in the Base32 alphabet, and "ABC" fails by its length: no whole number of
// bytes encodes to three characters. A value that is not a number gets the same message as one out
// of range, as the rows for 5 and "six" show.
INSTANTIATE_TEST_SUITE_P(
    Table, OtpAuthRejects,
    testing::Values(
        RejectCase{"otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1", "HOTP"},
        RejectCase{"otpauth://motp/x?secret=JBFHX9CSUMMI2IFV", "unknown one-time password type"},
        RejectCase{"https://totp/x?secret=JBFHX9CSUMMI2IFV", "not an otpauth URI"},
        RejectCase{"not a uri at all", "not an otpauth URI"},
        RejectCase{"otpauth://totp/x?issuer=Ex", "no secret"},
        RejectCase{"otpauth://totp/x?secret=", "no secret"},
        RejectCase{"otpauth://totp/x?secret=JBSWY3DP1HPK", "not valid Base32"},
        RejectCase{"otpauth://totp/x?secret=ABC", "not valid Base32"},
        RejectCase{"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5", "not supported"},
        RejectCase{"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5", "6 to 8 digits"},
        RejectCase{"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six", "6 to 8 digits"},
        RejectCase{"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0", "period"},
        RejectCase{"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=-30", "period"}));

} // namespace
