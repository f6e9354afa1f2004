#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncStatus.h"
#include "model/Result.h"

#include <QWidget>

class GlyphIcon;
class QLabel;

// One server's answer: a blue check-circle for a status, a red cancel mark
// for an error, then the server's name.
class ServerCheckDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr char32_t okGlyph = 0xF0BE;
    static constexpr char32_t errorGlyph = 0xE888;
    static constexpr QRgb okColor = 0xFF3970E9;
    static constexpr QRgb errorColor = 0xFFDE3730;

    ServerCheckDisplay(const Origin &origin, const Result<SyncStatus> &result,
                       QWidget *parent = nullptr);

    GlyphIcon *mark() const { return _mark; }
    QLabel *name() const { return _name; }

private:
    GlyphIcon *_mark;
    QLabel *_name;
};
