#pragma once

#include "ffi/api/types/GeneratedPassword.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class RotatePasswordForm;

// "Change Password": the secret's name, website (logins only) and current
// password read-only, the new password starting as the suggestion, with its
// generator and strength, and the notice to change the account first.
// "Save" answers the chosen new password; it is disabled while that is
// empty.
class RotatePasswordDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 320;
    static constexpr int maximumWidth = 640;

    RotatePasswordDialog(QString currentPassword, GeneratedPassword suggestion, QString name,
                         std::optional<QString> website, QWidget *parent = nullptr);

    RotatePasswordForm *form() const { return _form; }
    // The password "Save" would answer now.
    const GeneratedPassword &chosen() const { return _chosen; }

signals:
    void finished(std::optional<QString> password);

public slots:
    void save();
    void cancel();

private:
    void choose(const GeneratedPassword &password);
    void finish(std::optional<QString> password);

    RotatePasswordForm *_form;
    QWidget *_save;
    GeneratedPassword _chosen;
    bool _finished = false;
};

// Generates the suggestion (16 letters and digits), then shows the dialog
// in the user guard. Answers the new password, or nothing when cancelled;
// fails when the suggestion cannot be generated.
QCoro::Task<std::optional<QString>> openRotatePasswordDialog(QWidget *parent,
                                                             QString currentPassword, QString name,
                                                             std::optional<QString> website);
