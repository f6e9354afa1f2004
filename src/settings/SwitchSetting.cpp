/*
 * Runs a switch row whose value changes only after an optional asynchronous check. A tap on the
 * row and a request from the switch both end in requestToggle, which drops the tap or starts the
 * toggle coroutine. That coroutine holds _pending during the check, flips _value, moves the switch
 * and starts onChanged. setOptions rebuilds the title and subtitle without touching _value.
 */
#include "settings/SwitchSetting.h"

#include "colors/TextStyles.h"
#include "controls/Alert.h"
#include "controls/StartAlignment.h"
#include "controls/SwitchMark.h"
#include "dialogs/HelpButton.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "model/Detached.h"
#include "settings/SettingSubTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget *helpColumn(const QStringList &texts, const std::optional<QString> &notice) {
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const QString &text : texts) {
        auto *line = new QLabel(text, column);
        // Plain text shows characters such as < and & as written instead of reading them as
        // markup.
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        StartAlignment::apply(line);
        layout->addWidget(line);
    }
    if (notice)
        layout->addWidget(new Alert(*notice, AlertKind::info, column));
    return column;
}

} // namespace

// The initialisers still read options for the glyph and the first value, so it is moved from only
// in the last statement, where setOptions fills in the title, subtitle and enabled state.
SwitchSetting::SwitchSetting(Options options, QWidget *parent)
    : SettingTile(
          SettingTile::Options{
              .leading = options.leading ? new GlyphIcon(*options.leading) : nullptr,
              .onTap = [this] { requestToggle(); },
          },
          parent),
      _value(options.value), _switch(new SwitchMark) {
    _switch->setObjectName(QStringLiteral("switch"));
    // Keyboard focus stays with the row, so the switch is not a second tab stop inside it.
    _switch->setFocusPolicy(Qt::NoFocus);
    _switch->setOn(_value);
    // The switch's own idea of the new value does not matter: it toggles.
    connect(_switch, &SwitchMark::requested, this, [this](bool) { requestToggle(); });
    setTrailing(_switch);
    setOptions(std::move(options));
}

void SwitchSetting::setOptions(Options options) {
    _options = std::move(options);
    // buildTitle reads _options, so the assignment above has to come first.
    setTitleView(buildTitle());
    setSubTitle(_options.subTitle ? new SettingSubTitle(*_options.subTitle) : nullptr);
    setEnabled(_options.enabled);
}

QWidget *SwitchSetting::buildTitle() {
    auto *title = new ElidedLabel(_options.title);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(TextStyles::bodyMedium());
    // Clicks on the title pass through to what lies beneath it, so the text counts as part of the
    // row.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_options.help.isEmpty())
        return title;
    auto *area = new QWidget;
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(title, 1);
    // The texts are copied into the lambda, so an open help does not depend on _options, which
    // setOptions may replace.
    row->addWidget(new HelpButton([help = _options.help, notice = _options.helpNotice] {
        return helpColumn(help, notice);
    }));
    return area;
}

void SwitchSetting::requestToggle() {
    // A tap dropped here starts no coroutine and therefore emits no settled.
    if (!isEnabled() || _pending)
        return;
    inBackground(this, toggle(), QStringLiteral("settings switch"));
}

QCoro::Task<void> SwitchSetting::toggle() {
    // The row can be deleted while the check is awaited, so members may be used after it only once
    // self has been tested.
    QPointer<SwitchSetting> self(this);
    bool allowed = true;
    if (_options.onBeforeChange) {
        // Held by this frame: a setOptions during the check must not end it.
        const auto check = _options.onBeforeChange;
        _pending = true;
        // The failure is kept until _pending is cleared and settled emitted. Thrown on at once, it
        // would leave _pending true and the row would ignore later taps.
        std::exception_ptr failure;
        try {
            const bool answer = co_await check(_value);
            allowed = answer;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        _pending = false;
        if (failure) {
            emit settled();
            std::rethrow_exception(failure);
        }
    }
    if (allowed) {
        // With _value false, check(false) answering true gives _value true, the switch on and
        // onChanged(true). Without a check, allowed is still true and the flip happens at once.
        _value = !_value;
        _switch->setOn(_value);
        if (_options.onChanged)
            inBackground(this, _options.onChanged(_value), QStringLiteral("settings change"));
    }
    // Also reached when the check said no; after a flip, onChanged may still be running.
    emit settled();
}
