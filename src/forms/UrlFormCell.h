#pragma once

#include "ffi/api/vcard/TypeParameter.h"
#include "forms/FormCell.h"
#include "forms/FormField.h"

#include <QStringList>

#include <memory>

class SingleLineField;
class WebSchemeToggle;

// A web, messaging or map address: edited as text behind a scheme toggle,
// viewed as a link. The row stays left to right in every language. The form
// always receives the whole address; a stored address the person did not
// touch is saved exactly as it was stored.
class UrlFormCell : public FormCell {
    Q_OBJECT
public:
    using LinkTransformer = std::function<QString(const QString &)>;
    using LinkLabel = std::function<QString(const QString &value, const QString &address)>;

    struct UrlOptions {
        QString name;
        FormKey *formKey = nullptr;
        QString fieldKey;
        CellDecoration cellDecoration;
        std::optional<QString> label;
        std::optional<QString> errorText;
        std::optional<QString> hint;
        bool optional = false;
        bool hideCopyButton = false;
        bool readOnly = false;
        bool autofocus = false;
        std::function<void(const QString &)> onSubmitted;
        FormField::Validator validator;
        QList<PopupMenuCallback> readOnlyPopupMenuItems;
        TrailingBuilder trailingBuilder;
        std::optional<QString> initialValue;
        std::optional<TypeParameter> type;
        std::optional<QList<TypeParameter>> types;
        std::function<void(const QString &address, const TypeParameter &type)> onUrlChanged;
        QStringList schemes{QStringLiteral("https:"), QStringLiteral("http:")};
        LinkTransformer linkTransformer;
        LinkLabel linkLabel;
        std::optional<QString> linkTooltip;
    };

    // What the cell knows while it is shown; shared with its field's transformer.
    struct LinkState {
        QStringList schemes;
        std::optional<QString> stored;
        std::optional<QString> displayValue;
        QString scheme;
        QString text;
        bool schemeTouched = false;
        TypeParameter type;
    };

    explicit UrlFormCell(UrlOptions options, QWidget *parent = nullptr);

    // Field text → stored address.
    QString valueTransformer(const QString &text) const;
    // The text the field starts with for a stored address.
    std::optional<QString> displayValue() const { return _state->displayValue; }
    QString scheme() const { return _state->scheme; }
    // The address a tap on the read-only link opens.
    QString linkAddress() const;

    SingleLineField *lineField() const;
    WebSchemeToggle *schemeToggle() const;

    static QString transform(const LinkState &state, const QString &text);

private:
    UrlFormCell(UrlOptions options, std::shared_ptr<LinkState> state, QWidget *parent);
    static Options cellOptions(const UrlOptions &u, const std::shared_ptr<LinkState> &state);
    void notify();

    UrlOptions _urlOptions;
    std::shared_ptr<LinkState> _state;
};
