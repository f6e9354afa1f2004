/*
 * Asks for a kind of device with a two-entry radio list and keeps the answer. The list works with
 * plain integers, so each DeviceType goes in as an int and comes back as a QVariant that is cast
 * to the enum again. The stored value starts as `initial`, so chosen() has an answer before the
 * user picks anything.
 */
#include "dialogs/ChooseDeviceType.h"

#include "controls/ControlCatalogue.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuItem.h"
#include "l10n/AppLocalizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char32_t phoneGlyph = 0xE32C;
constexpr char32_t laptopGlyph = 0xE31E;
} // namespace

ChooseDeviceType::ChooseDeviceType(std::function<void(DeviceType)> onChanged, bool question,
                                   QWidget *notice, DeviceType initial, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged)), _chosen(initial) {
    setObjectName(QStringLiteral("choose-device-type"));
    const AppLocalizations &texts = controlCatalogue(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *prompt = new QLabel(question ? texts.whichKindOfDevice() : texts.selectTypeOfDevice());
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    QList<RadioMenuItem> items{
        {int(DeviceType::Mobile), texts.mobileDevice(), phoneGlyph,
         QStringLiteral("device-type:mobile")},
        {int(DeviceType::Desktop), texts.desktopDevice(), laptopGlyph,
         QStringLiteral("device-type:desktop")},
    };
    // The choice is stored before the callback runs, so a listener that calls chosen() already
    // reads the new value. An empty callback is allowed.
    auto *menu = new RadioMenu(int(_chosen), items, [this](const QVariant &value) {
        _chosen = DeviceType(value.toInt());
        if (_onChanged)
            _onChanged(_chosen);
    });
    column->addWidget(menu);
    if (notice)
        column->addWidget(notice);
}
