#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class UrlForm;

// Asks for one address with a fixed set of schemes ("otpauth:"). A typed
// text without one of them gets the chosen scheme and "//" in front.
class UrlDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 480;

    UrlDialog(QString title, QStringList schemes, QWidget *parent = nullptr);

    UrlForm *form() const { return _form; }

signals:
    void finished(std::optional<QString> url);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> url);

    UrlForm *_form;
    bool _finished = false;
};

// "Import TOTP", accepting only "otpauth:" addresses; the address or nothing.
QCoro::Task<std::optional<QString>> openOtpUrlDialog(QWidget *parent);
