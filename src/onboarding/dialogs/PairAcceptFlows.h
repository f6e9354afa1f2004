#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class PairAccept;
class QVBoxLayout;
class UrlForm;

// The common part of the two accept flows: the note and the URL form
// ("urlForm", field "url-input", submitted by the dialog's button or Enter),
// then, once a URL is taken, the running accept for it.
class PairAcceptFlow : public QWidget {
    Q_OBJECT
public:
    UrlForm *form() const { return _form; }
    PairAccept *accept() const { return _accept; }
    const std::optional<QString> &taken() const { return _taken; }

signals:
    // A valid URL was taken and its accept shown.
    void urlTaken();

protected:
    using Validator = std::function<QCoro::Task<std::optional<QString>>(QString url)>;
    PairAcceptFlow(const QString &note, QStringList schemes, Validator validator, QWidget *parent);
    virtual PairAccept *acceptFor(const QString &url) = 0;

private:
    static QCoro::Task<std::optional<bool>> take(QPointer<PairAcceptFlow> self, QString url);

    UrlForm *_form;
    QWidget *_entry;
    PairAccept *_accept = nullptr;
    std::optional<QString> _taken;
    QVBoxLayout *_column;
};

// For a desktop: the pairing link the other desktop shows; the core library
// checks it before anything starts.
class TextFlow : public PairAcceptFlow {
    Q_OBJECT
public:
    explicit TextFlow(QWidget *parent = nullptr);

protected:
    PairAccept *acceptFor(const QString &url) override;
};

// For a mobile: a server's URL ("https:", "http:" or a "file:" folder);
// this device then shows its own pairing link as a QR code.
class InvertedFlow : public PairAcceptFlow {
    Q_OBJECT
public:
    explicit InvertedFlow(QWidget *parent = nullptr);

protected:
    PairAccept *acceptFor(const QString &url) override;
};
