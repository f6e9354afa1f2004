/*
 * Builds sample contact secrets chosen by name and brings a window showing one into the wanted
 * state. contactSample comes first and fills a ContactSample from fixed cards;
 * prepareContactSample then gives a group its members, which needs a user because they are stored
 * as real contacts; finishContactSample runs last, on a window whose widgets already exist. The
 * sample carries the kind and the occasion flags from the first step to the later two.
 */
#include "ContactSamples.h"

#include "ffi/api/user/AccountUser.h"
#include "forms/ExpandFormSection.h"
#include "model/MemberUrn.h"
#include "model/user/User.h"
#include "secret_forms/contact/OccasionSection.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QScrollArea>
#include <QWidget>

namespace {

// Without a type the parameters stay unset, which is different from setting them with an empty
// list of types.
TextProperty text(const QString &value, std::optional<TypeParameter> type = std::nullopt) {
    TextProperty p{.value = value};
    if (type)
        p.parameters = Parameters{.types = std::vector<TypeParameter>{*type}};
    return p;
}

UriProperty uri(const QString &value, std::optional<TypeParameter> type = std::nullopt) {
    UriProperty p{.value = value};
    if (type)
        p.parameters = Parameters{.types = std::vector<TypeParameter>{*type}};
    return p;
}

// The name travels as an extension type holding free text, so "head office" works as well as
// "home", and "home" here is not the built-in TypeParameter_Home used for the e-mail address.
AddressProperty address(const QString &name, DeliveryAddress value) {
    return AddressProperty{
        .value = std::move(value),
        .parameters = Parameters{.types = std::vector<TypeParameter>{
                                     TypeParameter(TypeParameter_Extension_{name})}}};
}

DateTimeOrTextProperty day(const QString &iso) {
    return DateTimeOrTextProperty(DateTimeOrTextProperty_DateTime{
        DateAndOrTimeProperty{.value = {DateAndOrTime(DateAndOrTime_DateTime{iso})}}});
}

// The label is used twice, as the secret's label and as the card's formatted name, replacing any
// name the card came with. The card is taken by value, so the caller's copy is unchanged. An empty
// comment is stored as no comment at all, and the id is new on every call.
SecretData contact(const QString &label, Vcard card, const QString &comment = {}) {
    card.formattedName = {text(label)};
    SecretData data;
    data.id = QUuid::createUuid();
    data.meta.kind = SecretType::contact;
    data.meta.label = label;
    data.meta.tags = {QStringLiteral("friends")};
    data.secret = Secret_Contact{card, UserData{{}, comment.isEmpty() ? std::nullopt
                                                                      : std::optional(comment),
                                                {}}};
    return data;
}

Vcard person() {
    Vcard card = Vcard::blank(Kind::individual);
    card.nickname = {text(QStringLiteral("Ada"))};
    card.tel = {TextOrUriProperty(TextOrUriProperty_Text{
                    text(QStringLiteral("+44 20 7946 0018"),
                         TypeParameter(TypeParameter_Telephone{TelephoneType::cell}))}),
                TextOrUriProperty(TextOrUriProperty_Text{
                    text(QStringLiteral("+44 20 7946 0123"), TypeParameter(TypeParameter_Work{}))})};
    card.email = {text(QStringLiteral("ada@example.org"), TypeParameter(TypeParameter_Home{}))};
    card.url = {uri(QStringLiteral("https://ada.example.org"),
                    TypeParameter(TypeParameter_Extension_{QStringLiteral("home page")}))};
    card.impp = {uri(QStringLiteral("xmpp:ada@example.org"))};
    card.address = {address(QStringLiteral("home"),
                            DeliveryAddress{.streetAddress = QStringLiteral("12 St James's Square"),
                                            .locality = QStringLiteral("London"),
                                            .postalCode = QStringLiteral("SW1Y 4JH"),
                                            .countryName = QStringLiteral("United Kingdom")})};
    // One organisation property with two components, not two organisations; the semicolon
    // delimiter separates the name from the unit below it.
    card.org = {TextListProperty{.value = {QStringLiteral("Analytical Engines"),
                                           QStringLiteral("Research")},
                                 .delimiter = TextListDelimiter::semiColon}};
    card.title = {text(QStringLiteral("Mathematician"))};
    card.geo = {uri(QStringLiteral("geo:51.5074,-0.1338"))};
    card.bday = day(QStringLiteral("1815-12-10T00:00:00.000Z"));
    card.key = {TextOrUriProperty(TextOrUriProperty_Text{text(QStringLiteral("ssh-ed25519 AAAAC3Nza"))})};
    return card;
}

Vcard organisation() {
    Vcard card = Vcard::blank(Kind::org);
    card.tel = {TextOrUriProperty(TextOrUriProperty_Text{
        text(QStringLiteral("+1 555 0100"), TypeParameter(TypeParameter_Work{}))})};
    card.email = {text(QStringLiteral("hello@acme.example"), TypeParameter(TypeParameter_Work{}))};
    card.url = {uri(QStringLiteral("https://acme.example"))};
    card.address = {address(QStringLiteral("head office"),
                            DeliveryAddress{.streetAddress = QStringLiteral("1 Main Street"),
                                            .locality = QStringLiteral("Springfield"),
                                            .countryName = QStringLiteral("United States")})};
    card.geo = {uri(QStringLiteral("geo:39.7817,-89.6501"))};
    return card;
}

// Creates a contact holding just a name and returns its id. createSecret reports through a stream
// of progress events, so a promise turns the first final event into something the coroutine can
// await. A stream error does not throw here; it comes back as a null id.
QCoro::Task<QUuid> storeContact(User *user, const Summary &folder, const QString &name) {
    Vcard card = Vcard::blank(Kind::individual);
    card.formattedName = {text(name)};
    SecretMeta meta;
    meta.kind = SecretType::contact;
    meta.label = name;
    meta.lastUpdated = QStringLiteral("2025-01-01T00:00:00.000Z");
    CoreStream<FileProgressEvent> progress =
        user->account().createSecret(folder, meta, Secret_Contact{card, UserData{}});
    // QPromise can be moved but not copied, so a shared pointer lets both callbacks and this
    // coroutine use the same one.
    auto promise = std::make_shared<QPromise<QUuid>>();
    promise->start();
    // Only the first outcome counts: if an error follows the done event, or the other way round,
    // the finished check drops the second.
    const auto settle = [promise](QUuid id) {
        if (promise->future().isFinished())
            return;
        promise->addResult(id);
        promise->finish();
    };
    QFuture<QUuid> stored = promise->future();
    // Kept in a named local so that the subscription lives in the coroutine frame across the
    // co_await below.
    const Subscription subscription = progress.listen(
        [settle](const FileProgressEvent &event) {
            // Other progress events are ignored. A done event without an id settles with a null
            // QUuid.
            if (const auto *done = event.as<FileProgressEvent_Done>())
                settle(done->secretId.value_or(QUuid()));
        },
        [settle](std::exception_ptr) { settle(QUuid()); });
    QUuid created = co_await stored;
    co_return created;
}

} // namespace

// The three individual names share one card and differ in the last two flags: "individual" gives
// false and false, "individual-occasion" false and true, "individual-collapsed" true and true.
// Names match exactly, including case, and an unknown one gives nullopt.
std::optional<ContactSample> contactSample(const QString &type) {
    if (type == QLatin1String("individual") || type == QLatin1String("individual-occasion") ||
        type == QLatin1String("individual-collapsed"))
        return ContactSample{contact(QStringLiteral("Ada Lovelace"), person(),
                                     QStringLiteral("Met at the Royal Society")),
                             Kind::individual, type.endsWith(QLatin1String("collapsed")),
                             type != QLatin1String("individual")};
    if (type == QLatin1String("organization"))
        return ContactSample{contact(QStringLiteral("Acme Corporation"), organisation()), Kind::org};
    if (type == QLatin1String("group"))
        return ContactSample{contact(QStringLiteral("Book club"), Vcard::blank(Kind::group)),
                             Kind::group};
    return std::nullopt;
}

// Written by hand, so a name added to contactSample has to be added here too.
QString contactSampleNames() {
    return QStringLiteral(
        "individual, individual-occasion, individual-collapsed, organization, group");
}

// Does nothing for kinds other than group, or without a user or a contact folder; the sample then
// stays as it was. The sample is held by reference across the awaits, so the caller must keep it
// alive until the task completes.
QCoro::Task<void> prepareContactSample(User *user, ContactSample &sample) {
    if (sample.kind != Kind::group || !user)
        co_return;
    const std::optional<Summary> folder = user->folders().contact();
    if (!folder)
        co_return;
    // Works on a copy of the card, which goes back into the sample only after all members are
    // added.
    Vcard card = *sample.stored.secret.as<Secret_Contact>()->vcard;
    for (const QString &name : {QStringLiteral("Ada Lovelace"), QStringLiteral("Charles Babbage"),
                                QStringLiteral("Mary Somerville")}) {
        // Awaited one at a time, so the member order follows the list of names. The id exists only
        // once the contact is stored, and the member URN is made from it.
        const QUuid id = co_await storeContact(user, *folder, name);
        card.member.push_back(UriProperty{.value = toMemberUrn(id)});
    }
    sample.stored.secret = Secret_Contact{card, UserData{}};
}

// A null window, or one without an occasion section, is left untouched.
void finishContactSample(QWidget *window, const ContactSample &sample) {
    auto *occasion = window ? window->findChild<OccasionSection *>() : nullptr;
    if (!occasion)
        return;
    // toggleVisibility flips the state, so the expanded check is what keeps an already collapsed
    // group from being opened.
    if (sample.collapseOccasion && occasion->group() && occasion->group()->isExpanded())
        occasion->group()->toggleVisibility();
    // Scrolls after the collapse, since that changes the section's height. The margins ask for no
    // extra room sideways and 300 pixels vertically, so the surroundings of the section come into
    // view as well.
    if (sample.showOccasion)
        if (auto *scroll = window->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(occasion, 0, 300);
}
