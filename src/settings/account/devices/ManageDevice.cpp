/*
 * Builds the page of one trusted device and carries out its revocation. The constructor looks the
 * device up by public id, parses its description once, and shares the result between the heading
 * and the collapsible details. Devices other than the current one also get a key renewal notice
 * and a revoke button. That button starts revoke, which fetches the devices this one brought in,
 * asks for confirmation, revokes the chosen ones together and returns to the device list. The page
 * and the user can vanish at each wait, so revoke holds both through QPointers.
 */
#include "settings/account/devices/ManageDevice.h"

#include "colors/TextStyles.h"
#include "colors/ThemeColors.h"
#include "controls/AppBannerPresenter.h"
#include "controls/AppIconButton.h"
#include "controls/BorderBox.h"
#include "controls/Toast.h"
#include "dialogs/ConfirmWithWarning.h"
#include "icons/AssetImage.h"
#include "icons/DeviceIcon.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "model/Detached.h"
#include "model/GuardFfiCall.h"
#include "model/TextHelpers.h"
#include "model/user/User.h"
#include "navigation/AccountDevicesRoute.h"
#include "navigation/AppContext.h"
#include "settings/account/devices/DeviceTexts.h"
#include "settings/account/devices/KeyRenewalNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr char32_t revokeGlyph = 0xE0DB;
constexpr QRgb detailGrey = 0xFF71768B;

QFont detailsFont() {
    QFont font = TextStyles::bodySmall();
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    return font;
}

QLabel *plainLabel(const QString &text, const QString &key) {
    auto *label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A time that cannot be parsed is shown as it was received, so a malformed record does not break
// the page.
QString createdText(const QString &iso8601) {
    try {
        return formatDateTime(iso8601);
    } catch (const std::invalid_argument &) {
        return iso8601;
    }
}

} // namespace

// Only a JSON object counts. For broken text, or valid JSON such as [1], info keeps its default
// and json stays empty, which callers take as the sign to show the raw description.
ParsedDevice ParsedDevice::parse(const QString &description) {
    ParsedDevice parsed;
    std::optional<OrderedJson> json = OrderedJson::parse(description.toUtf8());
    if (json && json->isObject()) {
        // Must come before the move below, which empties the local value.
        parsed.info = FullDeviceInfo(json->toJsonValue().toObject());
        parsed.json = std::move(json);
    }
    return parsed;
}

DeviceDetails::DeviceDetails(TrustedDevice device, const ParsedDevice &parsed, QWidget *parent)
    : QWidget(parent), _device(std::move(device)) {
    setObjectName(QStringLiteral("device:details"));
    // Reads the member, not the parameter: device has already been moved from in the initializer
    // list.
    _details = parsed.json ? QString::fromUtf8(parsed.json->toJson(OrderedJson::Format::Indented))
                           : _device.deviceInfo;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _toggle = new QPushButton;
    _toggle->setObjectName(QStringLiteral("device:toggle-details"));
    _toggle->setFlat(true);
    connect(_toggle, &QPushButton::clicked, this, &DeviceDetails::toggle);
    column->addWidget(_toggle, 0, Qt::AlignLeading);

    _panel = new QWidget;
    auto *panel = new QVBoxLayout(_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(16);
    auto *text = plainLabel(_details, QStringLiteral("device:details-text"));
    text->setFont(detailsFont());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(new BorderBox(text, {}, {}, QMargins(12, 12, 12, 12)));
    auto *when = new QHBoxLayout;
    when->setSpacing(4);
    auto *clock = new QLabel;
    clock->setObjectName(QStringLiteral("device:clock"));
    clock->setPixmap(AssetImage::tinted(AssetImage::clock, QColor::fromRgba(detailGrey), 16,
                                        devicePixelRatioF()));
    clock->setFixedSize(16, 16);
    when->addWidget(clock);
    auto *created = new ElidedLabel(createdText(_device.created));
    created->setObjectName(QStringLiteral("device:created"));
    created->setFont(detailsFont());
    QPalette grey = created->palette();
    grey.setColor(QPalette::WindowText, QColor::fromRgba(detailGrey));
    created->setPalette(grey);
    when->addWidget(created, 1);
    panel->addLayout(when);
    column->addWidget(_panel);
    // Starts collapsed, matching the initial button text; toggle changes the panel and the text
    // together.
    _panel->setVisible(false);
    _toggle->setText(AppContext::intlOf(this).showDetails());
}

void DeviceDetails::toggle() {
    _visible = !_visible;
    _panel->setVisible(_visible);
    const AppLocalizations &t = AppContext::intlOf(this);
    _toggle->setText(_visible ? t.hideDetails() : t.showDetails());
}

ManageDevice::ManageDevice(User &user, const QString &publicId, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ManageDevice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Copied out of the list, so the page and its revoke handler do not depend on the list staying
    // unchanged.
    std::optional<TrustedDevice> found;
    for (const TrustedDevice &device : user.devices().list())
        if (device.publicId == publicId)
            found = device;
    // An unknown id, for instance of a device revoked since the link to it was made, leaves an
    // empty page with no controls. The lookup is not repeated later.
    if (!found) {
        layout->addStretch(1);
        return;
    }
    const TrustedDevice device = *found;
    const bool current = device.publicId == user.currentDevice().publicId;
    const ParsedDevice parsed = ParsedDevice::parse(device.deviceInfo);
    const DeviceTexts texts = DeviceTexts::of(parsed.info, device.publicId);
    const AppLocalizations &t = AppContext::intlOf(this);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new DeviceIcon(parsed.info.data()), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *title = plainLabel(texts.title, QStringLiteral("device:title"));
    title->setFont(TextStyles::titleMedium());
    // Each line as wide as its text at the leading edge: a label stretched
    // across the row aligns a Latin name to the left even when the page
    // reads right to left.
    names->addWidget(title, 0, Qt::AlignLeading);
    if (texts.subtitle)
        names->addWidget(plainLabel(*texts.subtitle, QStringLiteral("device:machine")), 0,
                         Qt::AlignLeading);
    if (texts.operatingSystem)
        names->addWidget(plainLabel(*texts.operatingSystem, QStringLiteral("device:os")), 0,
                         Qt::AlignLeading);
    // Two devices may carry one computer name: the public id (which no
    // device can claim for itself) and the time it joined tell them apart.
    auto *identifier = plainLabel(device.publicId, QStringLiteral("device:public-id"));
    identifier->setFont(detailsFont());
    identifier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(identifier, 0, Qt::AlignLeading);
    names->addWidget(plainLabel(createdText(device.created), QStringLiteral("device:joined")), 0,
                     Qt::AlignLeading);
    if (current) {
        names->addSpacing(8);
        names->addWidget(currentDeviceChip(t), 0, Qt::AlignLeading);
    }
    heading->addLayout(names, 1);
    // The current device gets no revoke button, so it cannot be revoked from its own page.
    if (!current) {
        QPointer<ManageDevice> self(this);
        QPointer<User> owner(&user);
        AppIconButton::Options revokeOptions;
        revokeOptions.icon = revokeGlyph;
        revokeOptions.buttonKey = QStringLiteral("device:revoke");
        // The handler outlives this constructor, so it keeps its own copy of the device and weak
        // pointers to the page and the user.
        revokeOptions.onPressed = [self, owner, device] {
            detached(self, revoke(self, owner, device), QStringLiteral("revoke a device"));
        };
        revokeOptions.tooltip = t.revokeDevice();
        auto *revokeButton = new AppIconButton(std::move(revokeOptions));
        heading->addWidget(revokeButton, 0, Qt::AlignTop);
    }
    column->addLayout(heading);
    if (!current)
        column->addWidget(new KeyRenewalNotice(user, device.publicId));
    column->addWidget(new DeviceDetails(device, parsed));
    // The route gives the page its margin.
    layout->addWidget(inner);
    layout->addStretch(1);
}

// Runs in three waits: list the introduced devices, ask the question, revoke. Nothing is changed
// before the third, so leaving early at either of the first two has no effect on the account.
QCoro::Task<void> ManageDevice::revoke(QPointer<ManageDevice> self, QPointer<User> user,
                                       TrustedDevice device) {
    if (!self || !user)
        co_return;
    AppBannerPresenter banner;
    // The devices it brought in are named in the question, each offered for
    // revoking with it.
    auto listIntroduced = [user, device] { return user->introducedDevices(device); };
    // No result ends the revocation before the question, which could not name the devices at
    // stake. An empty list is a result: the question is then asked without further candidates.
    const std::optional<std::vector<IntroducedDevice>> introduced =
        co_await guardFfiCall(listIntroduced, banner);
    if (!self || !user || !introduced)
        co_return;
    const AppLocalizations &t = AppContext::intlOf(self);
    std::vector<RevokeCandidate> named;
    for (const IntroducedDevice &brought : *introduced) {
        const TrustedDevice &known = brought.device;
        const QString joined = createdText(known.created);
        // The title falls back to the public id when the description cannot be read, so each
        // candidate has a name. An empty lastSeen selects the text that gives only the joining
        // time.
        named.push_back(
            {.publicId = known.publicId,
             .name =
                 DeviceTexts::of(ParsedDevice::parse(known.deviceInfo).info, known.publicId).title,
             .seen = brought.lastSeen.isEmpty()
                         ? t.revokeIntroducedNotSeen(joined)
                         : t.revokeIntroducedSeen(joined, createdText(brought.lastSeen))});
    }
    // The task is made before it is awaited: GCC 12 destroys the temporaries
    // of an awaited expression twice.
    QCoro::Task<std::optional<RevokeDeviceAnswer>> asking =
        confirmRevokeDevice(self, std::move(named));
    const std::optional<RevokeDeviceAnswer> answer = co_await std::move(asking);
    // No answer means the question was not confirmed, and nothing is revoked.
    if (!self || !user || !answer)
        co_return;
    // The answer holds only public ids, while revokeDevice needs the full records, so they are
    // picked from the list read above and keep its order. With A, B and C introduced and C and A
    // chosen, withIt is A, C.
    std::vector<TrustedDevice> withIt;
    for (const IntroducedDevice &brought : *introduced)
        if (answer->alsoRevoke.contains(brought.device.publicId))
            withIt.push_back(brought.device);
    const bool renewKeys = answer->renewKeys;
    // Revokes them all and renews the keys in one step (all or nothing: the
    // error says which), then reads the devices again.
    auto start = [user, device, renew = renewKeys, withIt] {
        return user->revokeDevice(device, renew, withIt);
    };
    const std::optional<bool> done = co_await guardFfiCall(start, banner);
    // Without a result there is no success message and no change of page, so the device stays in
    // view for another try.
    if (!done)
        co_return;
    // The page may be gone by now, but unlike after the earlier waits this does not end the task:
    // the revocation has happened and is still reported. The texts are therefore looked up with a
    // null widget if need be.
    const AppLocalizations &texts = AppContext::intlOf(self ? self.data() : nullptr);
    Toast::showSuccessMessage(renewKeys ? texts.deviceRevokedKeysRenewed() : texts.deviceRevoked());
    // This page looked its device up only when it was built and would go on showing the revoked
    // one, so the list takes its place.
    AppContext::go(AccountDevicesRoute().uri().toString());
}
