/*
 * Gathers what a form needs for viewing, editing or creating a secret, puts the form in a window
 * and catches the record it submits. The expected order is contextFor, host, submit, then a look
 * at submitted. The submit handler keeps a pointer to the fixture, so the fixture must outlive the
 * forms it serves. createInCore goes round the forms: it writes a secret straight to the core and
 * waits on the progress stream for its id.
 */
#pragma once

// A signed-up account in a fresh documents folder and what a host gives a
// secret form there: its context in each mode, with a submit handler that
// keeps the record, and the form shown inside the user's scope.

#include "SignedUpUser.h"
#include "TestSupport.h"

#include "model/UserScope.h"
#include "model/user/User.h"
#include "secret_forms/FormRecordConversion.h"
#include "secret_forms/SecretAvailability.h"
#include "secret_forms/SecretFormContext.h"
#include "secret_forms/SecretFormKeys.h"

#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tvmtest {

struct SecretFormFixture {
    SignedUpUser core;
    std::optional<SecretFormRecord> submitted;

    Summary defaultFolder() { return core.user->folders().findDefaultSummary(); }

    static QCoro::Task<std::optional<bool>> accepted() { co_return true; }

    SecretFormContext contextFor(SecretType type, std::optional<SecretData> stored, bool readOnly,
                                 std::optional<Summary> folder = std::nullopt) {
        SecretFormContext c;
        c.user = core.user.get();
        // Read-only wins over stored. A writable form takes the edit key when there is a secret to
        // start from and the new key when there is none.
        c.formKey = readOnly ? &SecretFormKeys::getViewFormKey(type)
                             : (stored ? &SecretFormKeys::getEditFormKey(type)
                                       : &SecretFormKeys::getNewFormKey(type));
        c.folder = folder ? *folder : defaultFolder();
        c.readOnly = readOnly;
        c.showActions = !readOnly;
        if (!readOnly)
            c.autofocusField = QStringLiteral("name");
        if (stored) {
            c.secretData = stored;
            c.initialRecord = FormRecordConversion::getFormRecord(c.folder, *stored);
        }
        c.checkAvailability = checkNewSecretAvailability(*core.user);
        // All contexts share this one slot, so making another context drops the record an earlier
        // form handed over.
        submitted.reset();
        c.onSubmit = [this](SecretFormRecord record) {
            submitted = std::move(record);
            return accepted();
        };
        return c;
    }

    // The form inside the signed-in user's scope, shown.
    template <typename Form>
    std::unique_ptr<UserScope> host(const SecretFormContext &c, Form **form) {
        auto scope = std::make_unique<UserScope>(core.user.get());
        *form = new Form(c, scope.get());
        scope->setChild(*form);
        scope->resize(600, 900);
        scope->show();
        return scope;
    }

    // A stored secret of the given type, as a host reads it.
    static SecretData stored(SecretType kind, Secret secret,
                             const QString &label = QStringLiteral("Stored")) {
        SecretData data;
        data.id = QUuid::createUuid();
        data.meta.kind = kind;
        data.meta.label = label;
        data.secret = std::move(secret);
        return data;
    }

    QUuid createInCore(const Summary &folder, SecretType kind, const QString &label,
                       const Secret &secret) {
        SecretMeta meta;
        meta.kind = kind;
        meta.label = label;
        meta.lastUpdated = QStringLiteral("2025-01-01T00:00:00.000Z");
        CoreStream<FileProgressEvent> progress = core.handle->createSecret(folder, meta, secret);
        std::optional<QUuid> created;
        bool failed = false;
        // Declared after created and failed, which its callbacks write by reference, so it is
        // destroyed before them.
        const Subscription subscription = progress.listen(
            [&created](const FileProgressEvent &event) {
                if (const auto *done = event.as<FileProgressEvent_Done>())
                    created = done->secretId;
            },
            [&failed](std::exception_ptr) { failed = true; });
        // Done, an error or 20 seconds without either ends the wait. A timeout leaves both flags
        // unset, which is why created is tested once more before it is dereferenced.
        if (!QTest::qWaitFor([&] { return created || failed; }, 20000) || !created)
            throw std::runtime_error("the secret was not created");
        return *created;
    }
};

} // namespace tvmtest
