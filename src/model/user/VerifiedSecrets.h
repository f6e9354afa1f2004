#pragma once

#include <QSet>
#include <QUuid>

// One-shot passes through the verification gate, one per secret id. A gate
// that the person passed (or a save that just wrote the secret) leaves a pass
// so that the secret's page does not ask again; the page takes it when it
// opens, and the next opening asks afresh.
class VerifiedSecrets {
public:
    void grant(const QUuid &secretId) { _passes.insert(secretId); }
    // True once after a grant: the pass is used up.
    bool consume(const QUuid &secretId) { return _passes.remove(secretId); }
    bool holds(const QUuid &secretId) const { return _passes.contains(secretId); }
    void clear() { _passes.clear(); }

private:
    QSet<QUuid> _passes;
};
