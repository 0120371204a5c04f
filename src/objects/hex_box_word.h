#pragma once
#include <QLineEdit>
#include <cstdint>

#include "core/hex_address.h"

// The 16-bit word an object editor's value box holds, read as a plain hex number.
inline uint16_t WordOf(const QLineEdit* box) {
    return static_cast<uint16_t>(HexWordValue(box->text().toStdString()));
}
