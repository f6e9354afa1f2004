/*
 * Checks incoming app links and passes them to a single listener. Until listen() is called,
 * deliver() queues accepted links.
 */
#include "platform/AppLinks.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcAppLinks, "tvm.model.applinks")
}

AppLinks &AppLinks::instance() {
    static AppLinks links;
    return links;
}

void AppLinks::deliver(const QString &link) {
    if (!isAppLink(link)) {
        qCWarning(lcAppLinks) << "refused a text that is no app link";
        return;
    }
    if (_listener)
        _listener(link);
    else
        _kept.append(link);
}

void AppLinks::listen(std::function<void(const QString &)> listener) {
    _listener = std::move(listener);
    // The queue is emptied before the calls, so a link that arrives from within the listener goes
    // straight to it and is not replayed.
    const QStringList kept = std::exchange(_kept, {});
    for (const QString &link : kept)
        _listener(link);
}

bool AppLinks::isAppLink(QStringView text) {
    // The text must be longer than the scheme, which keeps at(scheme.size()) in range: "tvm" is
    // refused, "tvm:" passes.
    if (text.size() > maxLength || text.size() <= scheme.size())
        return false;
    if (!text.startsWith(scheme, Qt::CaseInsensitive) || text.at(scheme.size()) != u':')
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString AppLinks::findInArguments(const QStringList &arguments) {
    // Argument 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (isAppLink(arguments.at(i)))
            return arguments.at(i);
    }
    return {};
}
