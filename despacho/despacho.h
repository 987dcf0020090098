// The dispatch queues the application uses, in portable C++ that runs the same on every
// Mac: a serial queue, the hand-over to the main thread and a background queue of
// user-initiated priority.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace despacho {

using Tarefa = std::function<void()>;

// Runs its tasks one at a time, first in first out, on a thread of its own.
class FilaSerial {
public:
    explicit FilaSerial(std::string rotulo);
    ~FilaSerial();
    FilaSerial(const FilaSerial&) = delete;
    FilaSerial& operator=(const FilaSerial&) = delete;

    void assincrono(Tarefa tarefa);
    // Waits until the task has run; never call it from the queue's own thread.
    void sincrono(Tarefa tarefa);
    const std::string& rotulo() const { return rotulo_; }

private:
    void trabalhar();

    std::string rotulo_;
    std::mutex trava_;
    std::condition_variable sinal_;
    std::deque<Tarefa> tarefas_;
    bool encerrando_ = false;
    std::thread trabalhador_;
};

// The interface installs how a task reaches its main thread (Qt's event loop, here); the
// hand-over must only post the task, never run it. Without one, tasks wait in a queue that
// `executarPendentesDoPrincipal` drains, which is what tests without an event loop use.
void definirEntregaAoPrincipal(std::function<void(Tarefa)> entrega);
void noPrincipal(Tarefa tarefa);
int executarPendentesDoPrincipal();

// Background work of user-initiated priority (the service actions).
void emSegundoPlano(Tarefa tarefa);

}  // namespace despacho
