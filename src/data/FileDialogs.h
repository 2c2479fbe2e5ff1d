#pragma once
// File dialog filters: the string table keeps them as
// "Description (*.ext)|*.ext|All files (*.*)|*.*"; the dialogs take
// "Description (*.ext);;All files (*)".

#include <QString>

namespace kxdata {

QString qtFileFilter(const QString& tableFilter);

} // namespace kxdata
