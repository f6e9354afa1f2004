#include "onboarding/SigninDialogs.h"

#include "controls/ControlCatalogue.h"
#include "l10n/AppLocalizations.h"
#include "model/OrderedJson.h"
#include "model/ports/DialogOpeners.h"
#include "router/AppContext.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

DialogOpeners *attached = nullptr;

// Stands in until the window attaches the dialog framework's openers.
class StandInSigninDialogs : public DialogOpeners {
public:
    QCoro::Task<ProgressRun> openProgressOverlayDialog(std::vector<ProgressTask> tasks,
                                                       QString) override {
        std::vector<std::any> results;
        std::exception_ptr failure;
        for (const ProgressTask &task : tasks) {
            try {
                std::any result = co_await task([](const ProgressStep &) {}, results);
                results.push_back(std::move(result));
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure)
                co_return ProgressRun::ofError(failure);
        }
        co_return ProgressRun::ofValue(std::move(results));
    }

    QCoro::Task<bool> openAppLinkNavigateDialog(QUrl) override { co_return false; }

    QCoro::Task<void> openAccountLockedDialog() override {
        QWidget *context = AppContext::currentContext();
        const AppLocalizations &texts = controlCatalogue(context);
        auto *dialog = new QDialog(context ? context->window() : nullptr);
        dialog->setObjectName(QStringLiteral("dialog:account-locked"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(texts.accountLockedTitle());
        dialog->setMaximumWidth(360);
        auto *column = new QVBoxLayout(dialog);
        for (const QString &text : {texts.accountLockedText(), texts.accountLockedNotice()}) {
            auto *label = new QLabel(text, dialog);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            column->addWidget(label);
        }
        auto *ok = new QPushButton(texts.ok(), dialog);
        ok->setObjectName(QStringLiteral("dialog-submit"));
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        column->addWidget(ok, 0, Qt::AlignRight);
        dialog->open();
        co_return;
    }

    QCoro::Task<void> openFileMissingDialog(QString, QString) override { co_return; }
    QCoro::Task<std::optional<bool>> openErrorReportDialog(bool, OrderedJson) override {
        co_return std::nullopt;
    }
    QCoro::Task<void> openReleaseNotesDialog(QUrl, QString) override { co_return; }
};

} // namespace

DialogOpeners &SigninDialogs::current() {
    static StandInSigninDialogs standIn;
    return attached ? *attached : standIn;
}

void SigninDialogs::attach(DialogOpeners *openers) {
    attached = openers;
}
