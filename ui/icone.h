// Aerolume's application icon, drawn by us: white fan blades on a rounded blue tile.
#pragma once

#include <QImage>

QImage iconeDoAplicativo(int lado);
