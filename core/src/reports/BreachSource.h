#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tvmcore {

class CoreRuntime;

// Where an account's passwords are looked up in known breaches: the
// account's "hashcheck.server" preference, else the build's own service,
// unless "hashcheck.enabled" is false. No source, or the check turned off,
// means no check at all, which the report says ("off"); a source that is
// set is always asked, and its failure is an error, never "not breached".
class BreachSource {
public:
    static BreachSource forAccount(CoreRuntime &runtime, const QString &address);
    // A source of the caller's choosing; none turns the check off.
    explicit BreachSource(std::optional<QString> server) : _server(std::move(server)) {}

    bool enabled() const { return _server.has_value(); }
    // Whether the password, as UTF-8, is listed. Throws CoreAlgorithmError
    // when the source cannot be checked; only while enabled().
    bool breached(QByteArrayView password) const;

private:
    std::optional<QString> _server;
};

} // namespace tvmcore
