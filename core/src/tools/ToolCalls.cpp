/*
 * Answers the calls that need little more than one algorithm function: a handler decodes its
 * arguments, passes them on and encodes what comes back. The toWire overloads and engineKind
 * translate between the algorithms' own types and the types that cross the call boundary. Handlers
 * keep no state between calls, and only the installer check reaches into the runtime, for its log.
 * registerToolCalls installs the handlers group by group; a call has no answer from here until it
 * has run.
 */
#include "tools/ToolCalls.h"

#include "algorithms/ApplicationRestart.h"
#include "algorithms/BreachCheck.h"
#include "algorithms/CoreAlgorithmError.h"
#include "algorithms/KeyringAccess.h"
#include "algorithms/OtpAuthUri.h"
#include "algorithms/PasswordGeneratorEngine.h"
#include "algorithms/QrImage.h"
#include "algorithms/SignatureCheck.h"
#include "algorithms/StrengthEstimator.h"
#include "algorithms/TotpCode.h"
#include "algorithms/UpdateFeed.h"
#include "algorithms/UpdateSigningKey.h"
#include "algorithms/UrlCheck.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "runtime/CoreRuntime.h"
#include "tools/PairingLink.h"

#include <QStringList>

namespace tvmcore {
namespace {

using tvm::calls::Call;

// The log target of this file's only log entry, the one for a refused installer signature.
const QString kToolsTarget = QStringLiteral("core::tools");

// The argument's type selects among the toWire overloads. The score is passed on as the engine
// gave it, with no rescaling.
GeneratedPassword toWire(const PasswordGeneratorEngine::Suggestion &suggestion) {
    return GeneratedPassword{.password = suggestion.password, .score = suggestion.score};
}

// The switch has no default on purpose of its form: an enumerator added to GeneratorType can then
// draw a compiler warning here instead of silently falling into another kind.
PasswordGeneratorEngine::Kind engineKind(GeneratorType type) {
    switch (type) {
    case GeneratorType::lettersNumbers:
        return PasswordGeneratorEngine::Kind::LettersNumbers;
    case GeneratorType::numbers:
        return PasswordGeneratorEngine::Kind::Numbers;
    case GeneratorType::random:
        return PasswordGeneratorEngine::Kind::Random;
    case GeneratorType::diceware:
        return PasswordGeneratorEngine::Kind::Diceware;
    }
    // Reached only when the value matches none of the four cases. Without the throw the function
    // would run off its end without a result, which is undefined behaviour.
    throw CallFailure(QStringLiteral("Unknown password generator type."));
}

// Copies field by field and changes nothing. Designated initialisers must follow the order in
// which UpdateStatus declares its members, so moving a member there means moving its line here.
UpdateStatus toWire(const UpdateFeed::Status &s) {
    return UpdateStatus{
        .platform = s.platform,
        .secondNumber = s.secondNumber,
        .updateAvailable = s.updateAvailable,
        .version = s.version,
        .fifthNumber = s.fifthNumber,
        .downloadLabel = s.downloadLabel,
        .downloadUrl = s.downloadUrl,
        .digest = s.digest,
        .size = s.size,
        .signature = s.signature,
        .releaseNotes = s.releaseNotes,
    };
}

// Builds the one-time-password alternative, which converts to the general Secret on return. Two
// names change on the way: period becomes step and uri becomes url, so a period of 30 arrives as
// step 30.
Secret toWire(const OtpAuthUri::Parameters &p) {
    return Secret_Totp{
        .digits = p.digits,
        .step = p.period,
        .issuer = p.issuer,
        .accountName = p.accountName,
        .url = p.uri,
        .secretBase32 = p.secretBase32,
    };
}

void addPasswordCalls(CallRegistry &calls) {
    // generatePassword: a passphrase of that many words, scored.
    calls.add<CallId::apiPasswdGeneratePassword>([](CallContext &ctx, WireWriter &out) {
        // Decoding and encoding name the same Call number, because that type describes both the
        // arguments and the result. Change one without the other and the two sides no longer
        // belong to the same call.
        const auto [wordCount] = decodeCallArgs<Call<21>>(ctx);
        encodeCallResult<Call<21>>(ctx, out,
                                   toWire(PasswordGeneratorEngine::passphrase(wordCount)));
    });

    // generatePasswordList: suggestions of the requested count, length and kind.
    calls.add<CallId::apiPasswdGeneratePasswordList>([](CallContext &ctx, WireWriter &out) {
        const auto [generator] = decodeCallArgs<Call<22>>(ctx);
        // Keeps the engine's order. engineKind is evaluated before the engine is called, so an
        // unknown kind fails the call before any suggestion is made; no suggestions give an empty
        // list, not an error.
        std::vector<GeneratedPassword> list;
        for (const auto &suggestion : PasswordGeneratorEngine::suggestions(
                 generator.count, generator.length, engineKind(generator.kind)))
            list.push_back(toWire(suggestion));
        encodeCallResult<Call<22>>(ctx, out, list);
    });

    // measureEntropy: the typed password with its score.
    calls.add<CallId::apiPasswdMeasureEntropy>([](CallContext &ctx, WireWriter &out) {
        const auto [password, userInputs] = decodeCallArgs<Call<23>>(ctx);
        // The decoded inputs are copied into a QStringList, the form handed to the estimator. The
        // password itself goes back unchanged beside its score.
        const QStringList inputs(userInputs.begin(), userInputs.end());
        encodeCallResult<Call<23>>(
            ctx, out,
            GeneratedPassword{.password = password,
                              .score = StrengthEstimator::score(password, inputs)});
    });

    // passwordHashExists: looked up in the breach list that the URL names.
    calls.add<CallId::apiPasswdPasswordHashExists>([](CallContext &ctx, WireWriter &out) {
        const auto [hash, server] = decodeCallArgs<Call<24>>(ctx);
        encodeCallResult<Call<24>>(ctx, out, BreachCheck::passwordHashExists(hash, server));
    });
}

// The restart handler ignores its context and its writer: it decodes no arguments and encodes no
// result.
void addUpdateCalls(CallRegistry &calls) {
    // restartWindows: whatever restarting after an update means here.
    calls.add<CallId::apiSoftwareUpgradeRestartWindows>(
        [](CallContext &, WireWriter &) { ApplicationRestart::restart(); });

    // updateCheck: the newest release of the feed for the channel and the
    // platform exactly as sent.
    calls.add<CallId::apiSoftwareUpgradeUpdateCheck>([](CallContext &ctx, WireWriter &out) {
        const auto [buildNumber, channel, platform] = decodeCallArgs<Call<37>>(ctx);
        encodeCallResult<Call<37>>(ctx, out,
                                   toWire(UpdateFeed::check(buildNumber, channel, platform)));
    });

    // verifySignature: the installer against the signature the feed
    // publishes for its download URL, with this build's key.
    calls.add<CallId::apiSoftwareUpgradeVerifySignature>([](CallContext &ctx, WireWriter &out) {
        const auto [path, downloadUrl] = decodeCallArgs<Call<38>>(ctx);
        // The caller supplies the path and the download URL but not the key, so a caller cannot
        // choose which key an installer is measured against.
        const SignatureCheck::Verdict verdict =
            SignatureCheck::verifyInstaller(path, downloadUrl, UpdateSigningKey::configured());
        // A refusal is an ordinary false result, not a thrown failure. The caller receives just
        // the yes or no; the reason goes to the log alone.
        if (!verdict.valid)
            ctx.runtime().log().write(LogLevel::Warn, kToolsTarget,
                                      QStringLiteral("installer signature refused"),
                                      {{QStringLiteral("reason"), verdict.reason}});
        encodeCallResult<Call<38>>(ctx, out, verdict.valid);
    });
}

void addOneTimeCodeCalls(CallRegistry &calls) {
    // getTotpSecretByUri: an authenticator secret from its set-up URI.
    calls.add<CallId::apiTotpGetTotpSecretByUri>([](CallContext &ctx, WireWriter &out) {
        const auto [url] = decodeCallArgs<Call<39>>(ctx);
        encodeCallResult<Call<39>>(ctx, out, toWire(OtpAuthUri::parse(url)));
    });

    // getTotpState: the code of this moment and how long it stays valid.
    calls.add<CallId::apiTotpGetTotpState>([](CallContext &ctx, WireWriter &out) {
        const auto [url] = decodeCallArgs<Call<40>>(ctx);
        // Worked out afresh from the URL on each call, with nothing remembered. The code and its
        // remaining time come from one reading, so they belong together.
        const TotpCode::Current current = TotpCode::current(url);
        encodeCallResult<Call<40>>(ctx, out,
                                   TotpState{.expiresIn = current.expiresIn, .code = current.code});
    });
}

void addCheckCalls(CallRegistry &calls) {
    // validatePairUrl: only a pairing link exactly as an offer writes it.
    calls.add<CallId::apiDeviceValidatePairUrl>([](CallContext &ctx, WireWriter &out) {
        const auto [url] = decodeCallArgs<Call<12>>(ctx);
        // Only whether parsing succeeded is returned; the parsed link is dropped. A text of 2049
        // characters gives false at once, since parse accepts at most 2048.
        encodeCallResult<Call<12>>(ctx, out, PairingLink::parse(url).has_value());
    });

    // updateKeyringPasswordIfExists: after a password change.
    calls.add<CallId::apiKeyringUpdateKeyringPasswordIfExists>([](CallContext &ctx, WireWriter &) {
        const auto [address, password] = decodeCallArgs<Call<16>>(ctx);
        // No result is encoded, so the caller does not learn whether there was an entry to update.
        KeyringAccess::updatePasswordIfExists(address, password);
    });

    // getQrImage: a PNG picture of the text.
    calls.add<CallId::apiQrCodeQrCodeGetQrImage>([](CallContext &ctx, WireWriter &out) {
        const auto [text] = decodeCallArgs<Call<32>>(ctx);
        encodeCallResult<Call<32>>(ctx, out, QrImage::png(text));
    });

    // validateWebUrl: as typed, nothing trimmed.
    calls.add<CallId::apiUserValidateWebUrl>([](CallContext &ctx, WireWriter &out) {
        const auto [url] = decodeCallArgs<Call<135>>(ctx);
        encodeCallResult<Call<135>>(ctx, out, UrlCheck::isWebUrl(url));
    });
}

} // namespace

// The handlers capture nothing, so they hold no reference to the registry, and no group relies on
// another having been added first.
void registerToolCalls(CallRegistry &calls) {
    addPasswordCalls(calls);
    addUpdateCalls(calls);
    addOneTimeCodeCalls(calls);
    addCheckCalls(calls);
}

} // namespace tvmcore
