#include "FuzzReaders.h"

#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/StatusReport.h"
#include "ffi/api/vcard/Vcard.h"
#include "ffi/calls/CallCodec.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace tvm::fuzz {
namespace {

using namespace tvm::calls;

// Handles and sinks as the core library reads them, kept as what they were
// on the wire so that they can be written back.
struct WireMarkers {
    template <HandleType H> uint64_t operator()(WireReader &r, HandleArg<H>) {
        return readHandleArg(r);
    }
    int64_t operator()(WireReader &r, SinkArg) { return readSinkPort(r); }
    template <HandleType H> void operator()(WireWriter &w, HandleArg<H>, uint64_t pointer) {
        writeHandleArg(w, pointer);
    }
    void operator()(WireWriter &w, SinkArg, int64_t port) { writeSinkPort(w, port); }
};

[[noreturn]] void fault() {
    __builtin_trap();
}

// Decodes; a value that decoded must survive a second trip unchanged.
template <typename T> void runValue(const uint8_t *data, size_t size) {
    WireReader reader(data, qsizetype(size));
    T value{};
    try {
        value = tvm::wire::read<T>(reader);
    } catch (const WireError &) {
        return;
    }
    WireWriter once;
    tvm::wire::write(once, value);
    const QByteArray bytes = once.bytes();
    WireReader again(bytes);
    const T back = tvm::wire::read<T>(again);
    if (!again.atEnd() || !Traits<T>::equal(back, value))
        fault();
    WireWriter twice;
    tvm::wire::write(twice, back);
    if (twice.bytes() != bytes)
        fault();
}

template <typename C> void runArgs(const uint8_t *data, size_t size) {
    WireMarkers markers;
    using Args = decltype(decodeArgs<C>(std::declval<WireReader &>(), markers));
    std::optional<Args> args;
    WireReader reader(data, qsizetype(size));
    try {
        args.emplace(decodeArgs<C>(reader, markers));
    } catch (const WireError &) {
        return;
    }
    WireWriter once;
    std::apply([&](const auto &...values) { encodeArgs<C>(once, markers, values...); }, *args);
    const QByteArray bytes = once.bytes();
    WireReader again(bytes);
    const Args back = decodeArgs<C>(again, markers);
    WireWriter twice;
    std::apply([&](const auto &...values) { encodeArgs<C>(twice, markers, values...); }, back);
    if (!again.atEnd() || twice.bytes() != bytes)
        fault();
}

template <typename T> QByteArray encoded(const T &value) {
    WireWriter writer;
    tvm::wire::write(writer, value);
    return writer.bytes();
}

const QUuid kFolder(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

std::vector<QByteArray> secretSeeds() {
    const UserData data{
        .fields = {SecretRow{
            .id = "row",
            .meta = {SecretType::note, 1, "Hint", "2026-03-01T09:30:00.000Z", {"work"}, true},
            .secret = Secret(Secret_Note{.text = "multi\nline"})}},
        .comment = "comment"};
    return {
        encoded(Secret(Secret_Account{"me@example.org", "p4ss", "https://example.org", data})),
        encoded(Secret(Secret_Contact{Vcard::blank(Kind::individual), data})),
        encoded(Secret(
            Secret_File{"a.pdf", "application/pdf", QByteArray(32, '\x01'), 12, "/tmp/a.pdf", {}})),
        encoded(Secret(Secret_List{{{"user", "me"}, {"pin", "0000"}}, {}})),
        encoded(Secret(Secret_Totp{6, 30, "Issuer", "me", "otpauth://totp/x", "JBSWY3DP", {}})),
    };
}

std::vector<QByteArray> vcardSeeds() {
    const Parameters parameters{
        .pref = 1,
        .types = std::vector<TypeParameter>{TypeParameter_Home{},
                                            TypeParameter_Telephone{TelephoneType::cell}}};
    Vcard card = Vcard::blank(Kind::individual);
    card.formattedName = {{.value = "Ann Example"}};
    card.name =
        TextListProperty{.value = {"Example", "Ann"}, .delimiter = TextListDelimiter::semiColon};
    card.tel = {TextOrUriProperty_Text{{.value = "+47 1", .parameters = parameters}},
                TextOrUriProperty_Uri{{.value = "tel:+47-2"}}};
    card.bday = DateTimeOrTextProperty_DateTime{
        {.value = {DateAndOrTime_Date{{1990, "4", 1}},
                   DateAndOrTime_DateTime{"1990-04-01T00:00:00.000Z"}}}};
    card.address = {{.value = DeliveryAddress{.locality = "Oslo", .countryName = "Norway"}}};
    card.extensions = {{.name = "X-INT", .value = AnyProperty_Integer{{-1, 7}}},
                       {.name = "X-FLOAT", .value = AnyProperty_Float{{1.5}}},
                       {.name = "X-NONE"}};
    return {encoded(Vcard{}), encoded(card)};
}

std::vector<QByteArray> signInSeeds() {
    SignInResponse response;
    response.account = {"0xabc", "Ann"};
    response.folders = {Summary{1, kFolder, "Main", Cipher::aesGcm256, KeyDerivation::argon2Id, 1}};
    response.currentDevice = {QByteArray("raw"), "{}", "2026-01-01T00:00:00Z", "pub"};
    response.devices = {response.currentDevice};
    response.servers = {{"Home", "https://sync.example.org"}};
    response.messageCount = {3, 2, 1, 1, 0};
    response.documentCount.tags = {{"work", 4}};
    return {encoded(SignInResponse{}), encoded(response)};
}

std::vector<QByteArray> statusSeeds() {
    SyncStatus status{.root = "r", .identity = {"a"}, .files = CommitState{"f"}};
    status.folders = {{kFolder, {"c"}}};
    StatusReport report{.local = status};
    FileTransfersSet files;
    files.uploads.insert({"f", "s", "n"});
    report.remotes = {{{"Home", "https://sync.example.org"}, {status, files}}};
    return {encoded(StatusReport{}), encoded(report)};
}

// Where a pairing runs, in every form the union has: a link, a server, and
// each of them with a login.
std::vector<PairUrl> pairUrls() {
    const QString link =
        QStringLiteral("data:application/vnd.tolvenmarrisca.pairing+json;base64,") +
        QString::fromLatin1((QByteArray("{\"server\":\"https://sync.example.org/dav/\","
                                        "\"pairingId\":\"5c7bd0a4-2d4e-4c1e-9d7a-0b6f3e2a9c11\","
                                        "\"publicKey\":\"") +
                             QByteArray(64, 'a') + "\"}")
                                .toBase64());
    const QString server = QStringLiteral("https://sync.example.org/dav/");
    return {PairUrl_ShareUrl{link}, PairUrl_ServerOriginUrl{server},
            PairUrl_WithLogin{link, "ann", "p4ss"}, PairUrl_WithLogin{server, "ann", "p4ss"}};
}

// Arguments of the pairing calls, which take text from outside: a link
// checked by call 12, and every form of PairUrl for calls 19 and 121.
template <typename C> std::vector<QByteArray> argSeeds() {
    constexpr int32_t id = CallIdOf<C>::value;
    std::vector<QByteArray> out;
    WireMarkers markers;
    if constexpr (id == 12) {
        for (const PairUrl &url : pairUrls())
            if (const auto *share = url.as<PairUrl_ShareUrl>()) {
                WireWriter writer;
                encodeArgs<C>(writer, markers, share->field0);
                out.push_back(writer.bytes());
            }
    } else if constexpr (id == 19 || id == 121) {
        for (const PairUrl &url : pairUrls()) {
            WireWriter writer;
            encodeArgs<C>(writer, markers, uint64_t(0x7f0000001000), int64_t(42), url);
            out.push_back(writer.bytes());
        }
    }
    return out;
}

template <typename C> constexpr bool hasArgSeeds() {
    constexpr int32_t id = CallIdOf<C>::value;
    return id == 12 || id == 19 || id == 121;
}

template <typename C> void addCall(std::vector<Reader> &out) {
    static const std::string args = "call " + std::to_string(CallIdOf<C>::value) + " arguments";
    out.push_back({args.c_str(), &runArgs<C>, hasArgSeeds<C>() ? &argSeeds<C> : nullptr});
    using R = typename C::Result;
    if constexpr (!std::is_void_v<R> && !IsHandleResult<R>::value) {
        static const std::string result = "call " + std::to_string(CallIdOf<C>::value) + " result";
        out.push_back({result.c_str(), &runValue<R>, nullptr});
    }
    if constexpr (C::kind == CallKind::stream) {
        using E = typename C::Event;
        static const std::string event = "call " + std::to_string(CallIdOf<C>::value) + " event";
        out.push_back({event.c_str(), &runValue<E>, nullptr});
    }
}

std::vector<Reader> makeReaders() {
    std::vector<Reader> out = {
        {"Secret", &runValue<Secret>, &secretSeeds},
        {"Vcard", &runValue<Vcard>, &vcardSeeds},
        {"SignInResponse", &runValue<SignInResponse>, &signInSeeds},
        {"StatusReport", &runValue<StatusReport>, &statusSeeds},
    };
    forEachCall([&]<typename C>() { addCall<C>(out); });
    return out;
}

} // namespace

const std::vector<Reader> &readers() {
    static const std::vector<Reader> all = makeReaders();
    return all;
}

void runInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return;
    const std::vector<Reader> &all = readers();
    all[data[0] % all.size()].run(data + 1, size - 1);
}

} // namespace tvm::fuzz
