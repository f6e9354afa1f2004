#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

// One way to reach the maker: a titled box with the explanation, a button
// that opens the mail program on a new message to the address with the
// subject, and a button that copies the address.
class ContactEmailBlock : public QWidget {
    Q_OBJECT
public:
    ContactEmailBlock(const QString &title, const QString &address, const QString &subject,
                      const QString &text, QWidget *parent = nullptr);

    // "mailto:" + address + "?subject=" + the subject encoded as a URI
    // component (everything but ASCII letters, digits and -_.!~*'() is
    // percent-encoded from UTF-8, a space as %20). Invalid when the text
    // does not parse as a URI.
    static QUrl mailLink(const QString &address, const QString &subject);

    // Opens the mail link; an error toast when it cannot be opened.
    void openMail() const;

private:
    QString _address;
    QString _subject;
};
