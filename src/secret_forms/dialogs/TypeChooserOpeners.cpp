#include "secret_forms/dialogs/TypeChooserOpeners.h"

#include "colors/Breakpoint.h"
#include "model/SecretTypeConvert.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "secret_forms/dialogs/ChooseContactTypeDialog.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/dialogs/ChooseSecretTypeDialog.h"
#include "secret_forms/fields/CustomField.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QGridLayout>
#include <QPromise>

#include <memory>

namespace {

// Shows the chooser on the root's dialog layer and answers the value it
// closes with; an invalid value when it is dismissed or taken away.
QCoro::Task<QVariant> showChooser(ChooserFrame *chooser, RootNavigator *navigator) {
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> answer = promise->future();
    auto settle = [promise](const QVariant &value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(value);
        promise->finish();
    };
    OverlayLayer *layer = navigator->dialogLayer();
    // The layer fills the window with its entry; an ordinary dialog sits
    // centred in a clear host instead.
    QWidget *entry = chooser;
    if (!chooser->fillsWindow()) {
        entry = new QWidget;
        entry->setObjectName(QStringLiteral("dialog:host"));
        auto *centre = new QGridLayout(entry);
        centre->addWidget(chooser, 0, 0, Qt::AlignCenter);
    }
    QObject::connect(chooser, &ChooserFrame::finished, layer,
                     [layer, entry](const QVariant &value) {
                         if (layer->top() == entry)
                             layer->pop(std::any(value));
                         else
                             layer->remove(entry);
                     });
    QObject::connect(chooser, &QObject::destroyed, layer, [settle] { settle(QVariant()); });
    layer->push(entry, [settle](const std::any &result) {
        const QVariant *value = std::any_cast<QVariant>(&result);
        settle(value ? *value : QVariant());
    });
    chooser->setFocus(Qt::PopupFocusReason);
    QVariant value = co_await answer;
    co_return value;
}

} // namespace

QCoro::Task<std::optional<SecretType>> openSecretTypeDialog(QWidget *context) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        co_return std::nullopt;
    const QWidget *window = context ? context->window() : navigator->window();
    auto *chooser = new ChooseSecretTypeDialog(Breakpoint::isSmall(window->width()), navigator);
    QVariant value = co_await showChooser(chooser, navigator);
    if (!value.isValid())
        co_return std::nullopt;
    co_return fromSecretTypeId(value.toLongLong());
}

QCoro::Task<std::optional<Kind>> openContactTypeDialog(QWidget *context) {
    Q_UNUSED(context)
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        co_return std::nullopt;
    auto *chooser = new ChooseContactTypeDialog(navigator);
    QVariant value = co_await showChooser(chooser, navigator);
    if (!value.isValid())
        co_return std::nullopt;
    co_return static_cast<Kind>(value.toInt());
}

QCoro::Task<std::shared_ptr<CustomField>> openFieldTypeDialog(QWidget *context) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        co_return std::shared_ptr<CustomField>();
    const QWidget *window = context ? context->window() : navigator->window();
    auto *chooser = new ChooseFieldTypeDialog(Breakpoint::isSmall(window->width()), navigator);
    QVariant value = co_await showChooser(chooser, navigator);
    co_return value.value<std::shared_ptr<CustomField>>();
}
