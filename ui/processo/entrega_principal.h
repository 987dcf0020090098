// Hands tasks from any thread to the Qt event loop of the main thread, for as long as
// this object lives. Without it, despacho keeps them for executarPendentesDoPrincipal.
#pragma once

class EntregaAoPrincipal {
public:
    EntregaAoPrincipal();
    ~EntregaAoPrincipal();
    EntregaAoPrincipal(const EntregaAoPrincipal&) = delete;
    EntregaAoPrincipal& operator=(const EntregaAoPrincipal&) = delete;
};
