#pragma once

#include <QString>

// The user's standard directories, as the platform names them.

// Where file dialogs start.
QString documentsDirectory();

// Where downloads go: the downloads directory, or the temporary directory on
// a platform that has none.
QString downloadsDirectory();

QString temporaryDirectory();
