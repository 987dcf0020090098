#include "despacho/despacho.h"

#include <utility>

namespace despacho {

FilaSerial::FilaSerial(std::string rotulo) : rotulo_(std::move(rotulo)), trabalhador_([this] { trabalhar(); }) {}

FilaSerial::~FilaSerial() {
    {
        std::lock_guard bloqueio(trava_);
        encerrando_ = true;
    }
    sinal_.notify_all();
    trabalhador_.join();
}

void FilaSerial::assincrono(Tarefa tarefa) {
    {
        std::lock_guard bloqueio(trava_);
        tarefas_.push_back(std::move(tarefa));
    }
    sinal_.notify_one();
}

void FilaSerial::sincrono(Tarefa tarefa) {
    std::mutex feitoTrava;
    std::condition_variable feitoSinal;
    bool feito = false;
    assincrono([&] {
        tarefa();
        std::lock_guard bloqueio(feitoTrava);
        feito = true;
        feitoSinal.notify_one();
    });
    std::unique_lock bloqueio(feitoTrava);
    feitoSinal.wait(bloqueio, [&] { return feito; });
}

void FilaSerial::trabalhar() {
    for (;;) {
        Tarefa tarefa;
        {
            std::unique_lock bloqueio(trava_);
            sinal_.wait(bloqueio, [this] { return encerrando_ || !tarefas_.empty(); });
            if (tarefas_.empty()) return;  // only when shutting down with nothing left
            tarefa = std::move(tarefas_.front());
            tarefas_.pop_front();
        }
        tarefa();
    }
}

namespace {

struct Principal {
    std::mutex trava;
    std::function<void(Tarefa)> entrega;
    std::deque<Tarefa> pendentes;
};

Principal& principal() {
    static Principal estado;
    return estado;
}

}  // namespace

void definirEntregaAoPrincipal(std::function<void(Tarefa)> entrega) {
    std::lock_guard bloqueio(principal().trava);
    principal().entrega = std::move(entrega);
}

// The hand-over runs under the lock, so that once the interface has withdrawn it (while
// shutting down) no task can still be on its way into a dying event loop.
void noPrincipal(Tarefa tarefa) {
    std::lock_guard bloqueio(principal().trava);
    if (!principal().entrega) {
        principal().pendentes.push_back(std::move(tarefa));
        return;
    }
    principal().entrega(std::move(tarefa));
}

int executarPendentesDoPrincipal() {
    int executadas = 0;
    for (;;) {
        Tarefa tarefa;
        {
            std::lock_guard bloqueio(principal().trava);
            if (principal().pendentes.empty()) return executadas;
            tarefa = std::move(principal().pendentes.front());
            principal().pendentes.pop_front();
        }
        tarefa();
        ++executadas;
    }
}

void emSegundoPlano(Tarefa tarefa) { std::thread(std::move(tarefa)).detach(); }

}  // namespace despacho
