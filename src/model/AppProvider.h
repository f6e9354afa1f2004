#pragma once

#include <QList>

#include <memory>

class AppModel;
class Notifier;

// What start-up hands to the root window: the application model and the
// change notifiers that every screen may listen to, in the order in which
// the root provides them: the model, the sign-in state, the authentication
// preference, the inactivity lock, the theme manager, the account list, the
// language preference, the software-update state and the full-screen flag.
// The model owns every one of them.
class AppProvider {
public:
    explicit AppProvider(std::unique_ptr<AppModel> model);
    ~AppProvider();

    AppModel &model() const { return *_model; }
    const QList<Notifier *> &notifiers() const { return _notifiers; }

private:
    std::unique_ptr<AppModel> _model;
    QList<Notifier *> _notifiers;
};
