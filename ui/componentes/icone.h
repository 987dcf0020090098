// Aerolume's application icon, drawn by us: white fan blades on a rounded blue tile.
#pragma once

#include <QImage>
#include <string>

QImage iconeDoAplicativo(int lado);

// The same as PNG bytes, for what takes the icon without Qt (platform/interface.h).
std::string iconeDoAplicativoEmPng(int lado);
