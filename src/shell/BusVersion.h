#pragma once
// The bus library's version as the program shows it (about box, status
// texts): "ORDL32E.DLL V" major "." minor, both hexadecimal, minor two
// digits. Kept in the shell so the about box needs nothing above it;
// devicelink/BusHelpers.h offers it with the other bus texts.

#include <QString>
#include <cstdint>

namespace buslink {

QString BusVersionText();
QString BusVersionText(int16_t version);

} // namespace buslink
