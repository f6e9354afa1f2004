#include "secret_forms/dialogs/TypeChooserOpeners.h"

#include "colors/Breakpoint.h"
#include "dialogs/BeforeShowDialog.h"
#include "dialogs/OpenDialogs.h"
#include "model/SecretTypeConvert.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "secret_forms/dialogs/ChooseContactTypeDialog.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/dialogs/ChooseSecretTypeDialog.h"
#include "secret_forms/fields/CustomField.h"

#include <memory>

namespace {

// Shows the chooser that `build` makes as the route `name`, inside the user
// guard (nothing while signed out), and answers the value it closes with;
// an invalid value when it is dismissed or taken away.
QCoro::Task<QVariant> showChooser(QString name, bool fills,
                                  std::function<ChooserFrame *(QWidget *parent)> build) {
    beforeShowDialog();
    QWidget *content = guardedDialog([build](QWidget *parent) -> QWidget * {
        ChooserFrame *chooser = build(parent);
        QObject::connect(chooser, &ChooserFrame::finished, chooser, [chooser](const QVariant &v) {
            DialogRoute::closeFrom(chooser, v.isValid() ? std::any(v) : std::any());
        });
        return ChooserFrame::framed(chooser);
    });
    const std::any closed = co_await DialogRoute::show(
        std::move(name), fills ? DialogRoute::Kind::general : DialogRoute::Kind::modal,
        content);
    co_return dialogValue<QVariant>(closed).value_or(QVariant());
}

bool fillsWindow(QWidget *context, RootNavigator *navigator) {
    const QWidget *window = context ? context->window() : navigator->window();
    return Breakpoint::isSmall(window->width());
}

} // namespace

QCoro::Task<std::optional<SecretType>> openSecretTypeDialog(QWidget *context) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        co_return std::nullopt;
    const bool fills = fillsWindow(context, navigator);
    auto build = [fills](QWidget *parent) { return new ChooseSecretTypeDialog(fills, parent); };
    QVariant value = co_await showChooser(QStringLiteral("secret-type"), fills, std::move(build));
    if (!value.isValid())
        co_return std::nullopt;
    co_return fromSecretTypeId(value.toLongLong());
}

QCoro::Task<std::optional<Kind>> openContactTypeDialog(QWidget *context) {
    Q_UNUSED(context)
    if (!RootNavigator::main())
        co_return std::nullopt;
    // An ordinary dialog at every width.
    QVariant value = co_await showChooser(QStringLiteral("contact-type"), false, [](QWidget *parent) {
        return new ChooseContactTypeDialog(parent);
    });
    if (!value.isValid())
        co_return std::nullopt;
    co_return static_cast<Kind>(value.toInt());
}

QCoro::Task<std::shared_ptr<CustomField>> openFieldTypeDialog(QWidget *context) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        co_return std::shared_ptr<CustomField>();
    const bool fills = fillsWindow(context, navigator);
    auto build = [fills](QWidget *parent) { return new ChooseFieldTypeDialog(fills, parent); };
    QVariant value = co_await showChooser(QStringLiteral("field-type"), fills, std::move(build));
    co_return value.value<std::shared_ptr<CustomField>>();
}
