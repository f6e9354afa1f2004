#pragma once

#include "ffi/api/types/Document.h"
#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"

#include <QWidget>

// A secret of the detached view, full-window, read-only, over the list.
class DetachedDocumentDialog : public QWidget {
    Q_OBJECT
public:
    DetachedDocumentDialog(Summary folder, EventLogData event, Document document, QString location,
                           QWidget *parent = nullptr);
};

// Closes any context menu and the error banner, then shows the dialog on
// the main navigator without waiting for it.
void openDetachedDocumentDialog(QWidget *context, Summary folder, EventLogData event,
                                Document document, QString location);
