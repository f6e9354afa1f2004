#pragma once

#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"

#include "vault/view/ViewSecretWithData.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class DocumentSession;
class ScreenFactories;
class QVBoxLayout;
class User;

// The page of one stored secret under a list route. It passes the
// verification gate first (unless the secret's one-shot pass is there: the
// list asked already), opens a view session, reads the secret and shows it
// in view mode, or in edit mode when the location has "edit". A cancelled
// verification goes back to the list and reads nothing. Leaving the page
// closes its session. Control keys: "view-secret:loading",
// "view-secret:failed", and those of ViewSecretWithData.
class ViewSecret : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failed, viewing, editing };

    ViewSecret(User &user, QString location, Summary folder, QUuid secretId,
               QWidget *parent = nullptr);
    ~ViewSecret() override;

    State state() const { return _state; }
    // The list route the page stands under.
    const QString &contextLocation() const { return _contextLocation; }
    ViewSecretWithData *content() const { return _view; }

    // Puts the page in place of the placeholder the router shows.
    static void registerOn(ScreenFactories &factories);

signals:
    // The page changed state or drew the secret anew.
    void stateChanged();

private:
    QCoro::Task<void> open();
    QCoro::Task<bool> passGate();
    void showLoaded();
    void showFailed(const QString &detail);
    void setContent(QWidget *content);

    void edit();
    void cancel();
    // Back to the secret's view, as Cancel does (the person agreed).
    void leaveEdit();
    void saved(const Summary &folder, const SecretData &secret);

    QPointer<User> _user;
    QString _location;
    Summary _pageFolder;
    QUuid _secretId;
    bool _editing;
    QString _contextLocation;
    Summary _summary;
    std::shared_ptr<DocumentSession> _session;
    State _state = State::loading;
    QVBoxLayout *_layout;
    QPointer<QWidget> _content;
    QPointer<ViewSecretWithData> _view;
};
