#pragma once

#include <QCoro/QCoroTask>
#include <QUuid>

class User;

// A handful of secrets of several types with tags and favourites in the
// default folder, and contacts; answers the first secret's id.
QCoro::Task<QUuid> addSampleSecrets(User &user);
