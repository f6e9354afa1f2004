#include "onboarding/KeptAsideOffer.h"

#include "controls/ControlCatalogue.h"
#include "controls/ErrorMessage.h"
#include "controls/MessageCase.h"
#include "controls/Toast.h"
#include "ffi/api/user/AccountUser.h"
#include "l10n/AppLocalizations.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/device/FullDeviceInfo.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"

#include <QCoro/QCoroFuture>

#include <stdexcept>

void KeptAsideOffer::showFor(AppModel &model) {
    User *user = model.user();
    if (!user)
        return;
    const std::optional<AppModel::KeptAside> kept = model.takeKeptAside(user->address());
    if (!kept)
        return;
    const AppLocalizations &texts = controlCatalogue(AppContext::currentContext());
    // Only this device's own come in by the action: with none, the notice
    // names what stays and offers nothing.
    if (kept->count == 0) {
        Toast::showErrorMessage(noticeText(*kept, texts));
        return;
    }
    Toast::showErrorMessage(
        noticeText(*kept, texts),
        AppSnackBarAction{
            MessageCase::upperLabel(texts.keptAsideBringIn(), AppContext::languageCode()),
            [model = QPointer<AppModel>(&model), address = kept->address, folder = kept->folder] {
                detached(bringIn(model, address, folder),
                         QStringLiteral("bring in kept-aside secrets"));
            }});
}

QString KeptAsideOffer::noticeText(const AppModel::KeptAside &kept, const AppLocalizations &texts) {
    QStringList said;
    if (kept.count > 0)
        said << texts.pairingKeptAside(qint64(kept.count), kept.folder);
    for (const KeptAsideWriter &writer : kept.refused) {
        QString name = writer.device.publicId;
        try {
            const FullDeviceInfo info = FullDeviceInfo::fromJson(writer.device.deviceInfo);
            const std::optional<QString> computer = info.computerName();
            name = computer ? *computer : info.machine();
        } catch (const std::invalid_argument &) {
            // Named by its public id.
        }
        said << texts.keptAsideRefused(name.isEmpty() ? writer.device.publicId : name,
                                       qint64(writer.count), kept.folder);
    }
    return said.join(QLatin1Char(' '));
}

QString KeptAsideOffer::outcomeText(const KeptAsideIntake &intake, const QString &folder,
                                    const AppLocalizations &texts) {
    QStringList said{texts.keptAsideBroughtIn(qint64(intake.broughtIn))};
    if (!intake.intoFolder.isEmpty())
        said << texts.keptAsideBroughtInto(intake.intoFolder);
    if (intake.unopened > 0)
        said << texts.keptAsideUnopened(qint64(intake.unopened));
    if (intake.withoutFiles > 0)
        said << texts.keptAsideWithoutFiles(qint64(intake.withoutFiles));
    if (intake.unopened + intake.withoutFiles > 0)
        said << texts.keptAsideStayIn(folder);
    return said.join(QLatin1Char(' '));
}

QCoro::Task<void> KeptAsideOffer::bringIn(QPointer<AppModel> model, QString address,
                                          QString folder) {
    // Only into the account the offer was made for, while it is signed in.
    QPointer<User> user = model ? model->user() : nullptr;
    if (!user || user->address() != address)
        co_return;
    std::optional<KeptAsideIntake> intake;
    std::exception_ptr failure;
    try {
        QFuture<KeptAsideIntake> bringing = user->account().bringInKeptAside(folder);
        KeptAsideIntake answer = co_await bringing;
        intake = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // What came in, all of it or up to a failure, shows once the counts and
    // the shown list are read again: the secrets were written at once,
    // outside the edits the lists follow.
    if (user) {
        detached(user->loadDocumentCount(),
                 QStringLiteral("document counts after bringing kept-aside secrets in"));
        detached(user->documents().reloadShown(*user, AppContext::location()),
                 QStringLiteral("the shown list after bringing kept-aside secrets in"));
    }
    if (!model)
        co_return;
    if (failure) {
        // What was brought in before the failure stays in; the message says
        // how much.
        Toast::showErrorMessage(ErrorMessage::messageOf(failure));
        co_return;
    }
    const QString said =
        outcomeText(*intake, folder, controlCatalogue(AppContext::currentContext()));
    if (intake->unopened + intake->withoutFiles > 0)
        Toast::showErrorMessage(said);
    else
        Toast::showSuccessMessage(said);
}
