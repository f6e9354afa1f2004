/*
 * Hands its fixed glyph and speed to the base icon.
 */
#include "controls/SyncRotatingIcon.h"

SyncRotatingIcon::SyncRotatingIcon(QWidget *parent) : RotatingIcon(syncGlyph, speed, parent) {
    setObjectName(QStringLiteral("sync-icon"));
}
