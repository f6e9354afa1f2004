#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The incoming app links of this process: the link that launched it and
// every link that a later start handed over. Links that arrive before
// anyone listens are kept and delivered, in order, to the listener.
class AppLinks {
public:
    static constexpr QStringView scheme = u"tvm";
    // Longer texts are no link of ours and are refused.
    static constexpr qsizetype maxLength = 4096;

    // The process-wide source.
    static AppLinks &instance();

    // Delivers the link, or keeps it until someone listens. Texts that are
    // not acceptable links are dropped.
    void deliver(const QString &link);
    // The one listener; links kept so far are delivered to it at once.
    void listen(std::function<void(const QString &)> listener);

    // A text of the application's scheme, at most maxLength long, without
    // control characters.
    static bool isAppLink(QStringView text);
    // The first argument that is an app link; empty when there is none.
    static QString findInArguments(const QStringList &arguments);

private:
    std::function<void(const QString &)> _listener;
    QStringList _kept;
};
