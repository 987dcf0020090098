/*
 * While this object lives, despacho's tasks for the main thread are queued onto the application
 * object and run by its event loop.
 */
#include "ui/processo/entrega_principal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "despacho/despacho.h"

EntregaAoPrincipal::EntregaAoPrincipal() {
    despacho::definirEntregaAoPrincipal([](despacho::Tarefa tarefa) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(tarefa), Qt::QueuedConnection);
    });
}

EntregaAoPrincipal::~EntregaAoPrincipal() { despacho::definirEntregaAoPrincipal(nullptr); }
