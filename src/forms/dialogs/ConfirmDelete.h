#pragma once

#include "ffi/api/types/Summary.h"
#include "model/Result.h"
#include "model/ports/ProgressTask.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AuthPreferences;
class BannerPresenter;
class ConfirmIdentity;
class DialogBanner;
class DeviceAuth;
class FormKey;
class NameForm;
class QLabel;
class QScrollArea;
class QStackedLayout;
class User;

// The strongest confirmation: type the name exactly, confirm the identity,
// then the deletion runs in place and the dialog ends with its outcome.
// Once the deletion has started nothing closes the dialog until it ends.
class ConfirmDelete : public QWidget {
    Q_OBJECT
public:
    enum class Stage { name, identity, deletion };
    static constexpr int deleteDelayMilliseconds = 150;

    // The deletion; its value (the deleted folder, the secret's name) or
    // failure. It reports its steps through the callback, which shows each
    // step's text under the bar.
    using Deletion = std::function<QCoro::Task<QVariant>(ProgressCallback report)>;

    struct Options {
        FormKey *formKey = nullptr;
        QString name;
        QString title;
        QString text;
        QString fieldTitle;
        std::optional<QString> notice;
        Deletion deletion;
        // Shown under the bar while the deletion runs, until its first step.
        std::optional<QString> progressText;
        User *user = nullptr;
        AuthPreferences *authPreferences = nullptr;
        DeviceAuth *device = nullptr;
    };

    explicit ConfirmDelete(Options options, QWidget *parent = nullptr);

    Stage stage() const { return _stage; }
    bool isDismissible() const { return _stage != Stage::deletion; }
    NameForm *nameForm() const { return _form; }
    ConfirmIdentity *identity() const { return _identity; }
    // The deletion's current step; null before the deletion stage.
    QLabel *progressLabel() const { return _progressLabel; }
    QLabel *titleLabel() const { return _title; }

signals:
    // Exactly once: the deletion's value or failure, or nothing when left
    // before the deletion started.
    void finished(std::optional<Result<QVariant>> result);

public slots:
    void submit();
    void cancel();

private:
    void toIdentity();
    void toDeletion();
    void showOnly(QWidget *stage);
    QCoro::Task<void> runDeletion();

    Options _options;
    Stage _stage = Stage::name;
    QLabel *_title;
    // Where a wrong password or a failing check says so, inside the dialog.
    DialogBanner *_errorLine;
    std::shared_ptr<BannerPresenter> _banner;
    QStackedLayout *_stages;
    QScrollArea *_scroll = nullptr;
    NameForm *_form;
    ConfirmIdentity *_identity = nullptr;
    QWidget *_actions;
    QLabel *_progressLabel = nullptr;
    bool _finished = false;
};
