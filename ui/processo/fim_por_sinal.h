// SIGTERM, SIGINT and SIGHUP end the event loop as a normal quit does, so that what the
// process leaves behind on the way out (its single-instance socket) is removed.
#pragma once

#include <QCoreApplication>

void terminarComSinais(QCoreApplication& aplicativo);
