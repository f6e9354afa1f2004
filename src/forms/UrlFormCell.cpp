/*
 * Splits a stored address into a scheme and the text behind it for editing, and joins the two
 * again for the form and for onUrlChanged. startState splits once, into a LinkState that the cell
 * and its builder lambdas share by pointer. The type list, the toggle and the field write their
 * change into that state first and then call notify, which builds the address through transform. A
 * read-only cell skips the splitting and shows a link, or plain text where the address cannot be
 * launched.
 */
#include "forms/UrlFormCell.h"

#include "colors/TextStyles.h"
#include "controls/ControlCatalogue.h"
#include "controls/HyperLink.h"
#include "controls/StartAlignment.h"
#include "forms/LinkLauncher.h"
#include "forms/SingleLineField.h"
#include "forms/TypeParamDropDown.h"
#include "forms/WebSchemeToggle.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace {
const QString geoScheme = QStringLiteral("geo:");
const QString imppScheme = QStringLiteral("impp:");

bool hasUriScheme(const QString &text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

std::shared_ptr<UrlFormCell::LinkState> startState(const UrlFormCell::UrlOptions &u) {
    auto state = std::make_shared<UrlFormCell::LinkState>();
    state->schemes = u.schemes.isEmpty() ? QStringList{QStringLiteral("https:")} : u.schemes;
    state->type = u.type ? *u.type
                         : (u.types && !u.types->isEmpty() ? u.types->first()
                                                           : TypeParameter(TypeParameter_Home{}));
    state->scheme = state->schemes.first();
    state->stored = u.initialValue;
    if (u.initialValue) {
        const QString &value = *u.initialValue;
        state->displayValue = value;
        if (!u.readOnly) {
            for (const QString &scheme : std::as_const(state->schemes)) {
                if (!value.startsWith(scheme))
                    continue;
                QString rest = value.mid(scheme.size());
                // The slashes are optional: "geo:52.5,13.4" has none and leaves "52.5,13.4".
                if (rest.startsWith(QLatin1String("//")))
                    rest = rest.mid(2);
                state->displayValue = rest;
                state->scheme = scheme;
                break;
            }
        }
    }
    state->text = state->displayValue.value_or(QString());
    return state;
}
} // namespace

QString UrlFormCell::transform(const LinkState &state, const QString &text) {
    if (text.isEmpty())
        return QString();
    // Untouched: saved exactly as stored (an "ftp:" address in a web cell stays one).
    if (state.stored && !state.schemeTouched && state.displayValue && text == *state.displayValue)
        return *state.stored;
    for (const QString &scheme : state.schemes)
        if (text.startsWith(scheme))
            return text;
    // A map position is "geo:" and the coordinates, without "//".
    if (state.scheme == geoScheme)
        return geoScheme + text;
    // A messaging address of another scheme ("xmpp:alice@example.org") is
    // kept as typed; only a bare one becomes "impp://".
    if (state.schemes.contains(imppScheme) && hasUriScheme(text))
        return text;
    return state.scheme + QStringLiteral("//") + text;
}

FormCell::Options UrlFormCell::cellOptions(const UrlOptions &u,
                                           const std::shared_ptr<LinkState> &state) {
    Options o;
    o.name = u.name;
    o.formKey = u.formKey;
    o.cellDecoration = u.cellDecoration;
    o.label = u.label;
    o.errorText = u.errorText;
    o.optional = u.optional;
    o.readOnly = u.readOnly;
    o.trailingBuilder = u.trailingBuilder;
    o.readOnlyPopupMenuItems = u.readOnlyPopupMenuItems;
    o.hideCopyButton = u.hideCopyButton;
    o.key = u.name.isEmpty() ? QString() : u.name + QStringLiteral("-cell");
    if (u.readOnly) {
        o.getValue = [state]() -> std::optional<QString> { return state->stored; };
        // The options are copied into the builder, which must not depend on the reference passed
        // here: the constructor moves from that object right after.
        o.fieldBuilder = [u, state](FormCell *cell) -> QWidget * {
            const QString shown = state->displayValue.value_or(QString());
            const QString address = u.linkTransformer ? u.linkTransformer(shown) : shown;
            const QString text = u.linkLabel ? u.linkLabel(shown, address) : address;
            if (!LinkLauncher::canLaunch(address)) {
                // Not an address we open: plain text, and a tap does nothing.
                auto *label = new QLabel(text);
                label->setObjectName(QStringLiteral("link-text"));
                label->setTextFormat(Qt::PlainText);
                label->setFont(TextStyles::textFieldStyle(true));
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                StartAlignment::apply(label);
                return label;
            }
            auto *link = new HyperLink(
                text, u.linkTooltip.value_or(controlCatalogue(cell).openWebPageTooltip()),
                TextStyles::textFieldStyle(true));
            link->setObjectName(QStringLiteral("link"));
            QObject::connect(link, &HyperLink::clicked, link,
                             [address] { LinkLauncher::open(address); });
            return link;
        };
        return o;
    }
    o.fieldBuilder = [u, state](FormCell *cell) -> QWidget * {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        auto *self = static_cast<UrlFormCell *>(cell);
        // The type stands at the start edge, as a phone's or an e-mail's.
        if (u.types) {
            auto *types = new TypeParamDropDown(*u.types, state->type,
                                                [self, state](const TypeParameter &type) {
                                                    state->type = type;
                                                    self->notify();
                                                });
            rowLayout->addWidget(types);
        }
        auto *address = new QWidget;
        address->setObjectName(QStringLiteral("url-row"));
        // Addresses read left to right in every language, the scheme first.
        address->setLayoutDirection(Qt::LeftToRight);
        auto *layout = new QHBoxLayout(address);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        rowLayout->addWidget(address, 1);
        auto *toggle = new WebSchemeToggle(state->schemes, state->scheme,
                                           [self, state](int, const QString &s) {
                                               state->scheme = s;
                                               state->schemeTouched = true;
                                               self->notify();
                                           });
        layout->addWidget(toggle);
        SingleLineField::Options f;
        f.name = u.name;
        f.formKey = u.formKey;
        f.autofocus = u.autofocus;
        f.initialValue = state->displayValue;
        f.onSubmitted = u.onSubmitted;
        f.validator = u.validator;
        f.hint = u.hint;
        f.key = u.fieldKey;
        f.monospace = true;
        f.textDirection = Qt::LeftToRight;
        f.valueTransformer = [state](const QVariant &value) -> QVariant {
            return transform(*state, value.toString());
        };
        // The scheme stands before the field only where it is added: an
        // address typed with a scheme of its own is kept as typed, and
        // "https://" before "http://…" would read as one address.
        const auto showScheme = [state, toggle = QPointer<WebSchemeToggle>(toggle)](
                                    const QString &text) {
            // transform returning the text unchanged means that no prefix is added. An empty field
            // keeps the toggle, although its result is empty too, so that the scheme can be chosen
            // before typing.
            if (toggle)
                toggle->setVisible(text.isEmpty() || transform(*state, text) != text);
        };
        showScheme(state->displayValue.value_or(QString()));
        f.onChanged = [self, state, showScheme](const QString &text) {
            // Stored before the other two calls: notify builds the address from state->text, not
            // from an argument.
            state->text = text;
            showScheme(text);
            self->notify();
        };
        auto *field = new SingleLineField(std::move(f));
        field->setInputMethodHints(Qt::ImhUrlCharactersOnly);
        // An address longer than the field is read from its start once the
        // person has moved on: scrolled to where typing or pasting ended,
        // only its tail would show (an "otpauth:" link cut at its "?").
        QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
            // editingFinished also comes on Enter, when the field keeps its focus; the cursor then
            // stays where the person is typing.
            if (!field->hasFocus())
                field->setCursorPosition(0);
        });
        layout->addWidget(field, 1);
        row->setFocusProxy(field);
        return row;
    };
    return o;
}

// The state is made once here, so that the base's lambdas and _state share one object. The options
// are copied, not moved, as startState reads them in the same argument list, whose evaluation
// order is not fixed.
UrlFormCell::UrlFormCell(UrlOptions options, QWidget *parent)
    : UrlFormCell(options, startState(options), parent) {}

// The base is initialised before the members, so cellOptions reads options and state before they
// are moved from.
UrlFormCell::UrlFormCell(UrlOptions options, std::shared_ptr<LinkState> state, QWidget *parent)
    : FormCell(cellOptions(options, state), parent), _urlOptions(std::move(options)),
      _state(std::move(state)) {}

QString UrlFormCell::valueTransformer(const QString &text) const {
    return transform(*_state, text);
}

QString UrlFormCell::linkAddress() const {
    const QString shown = _state->displayValue.value_or(QString());
    return _urlOptions.linkTransformer ? _urlOptions.linkTransformer(shown) : shown;
}

SingleLineField *UrlFormCell::lineField() const {
    return findChild<SingleLineField *>();
}

WebSchemeToggle *UrlFormCell::schemeToggle() const {
    return findChild<WebSchemeToggle *>();
}

void UrlFormCell::notify() {
    if (_urlOptions.onUrlChanged)
        _urlOptions.onUrlChanged(transform(*_state, _state->text), _state->type);
}
