#pragma once
// Symbol visibility of the Plotvane shared library.

#include <QtCore/qglobal.h>

#if defined(plotvane_EXPORTS)
#define PLOTVANE_EXPORT Q_DECL_EXPORT
#else
#define PLOTVANE_EXPORT Q_DECL_IMPORT
#endif
