// The Unix-domain stream socket behind the single instance, in plain system calls: the
// listening end of the running instance, the request a later launch sends it, and the
// connections it accepts. Every descriptor is closed on exec, so the scripts and tools the
// application starts never hold the socket; those an event loop watches never block.
#pragma once

#include <sys/types.h>
#include <string>
#include <utility>

#include "descritores/descritor.h"

// Whoever is at the other end of a connected socket is the current user.
bool doMesmoUsuario(int descritor);

// One accepted connection of this user, until it has said what it wants: a single line.
class Conexao {
public:
    enum class Pedido { incompleto, reabrir, nenhum };

    explicit Conexao(Descritor descritor) : descritor_(std::move(descritor)) {}
    int descritor() const { return descritor_.valor(); }

    // Takes in what has arrived. `incompleto` until a line, the end of the connection or more
    // than a request's length has come; the connection is then done with.
    Pedido ler();

private:
    Descritor descritor_;
    std::string recebido_;
};

// The running instance's end of the socket at a path. It removes its socket file when it
// goes, unless another socket has taken the path since.
class EscutaUnica {
public:
    enum class Posse {
        escutando,  // this process answers later launches now
        entregue,   // an instance of this user answers, and was asked to reopen
        semSocket,  // no socket can be made there; the application runs without one
    };

    explicit EscutaUnica(std::string caminho) : caminho_(std::move(caminho)) {}
    EscutaUnica(const EscutaUnica&) = delete;
    EscutaUnica& operator=(const EscutaUnica&) = delete;
    ~EscutaUnica();

    // Listening first decides a race of two launches: the second finds the path taken and
    // reaches the first. A socket nobody of this user answers on is replaced.
    Posse assumir();

    // The listening descriptor to watch for connections; -1 unless `escutando`.
    int descritor() const { return servidor_.valor(); }

    // The next connection waiting, never blocking; those of another user are closed unread.
    // Empty when none waits.
    Descritor aceitar();

private:
    bool escutar();

    std::string caminho_;
    Descritor servidor_;
    dev_t dispositivo_ = 0;
    ino_t inode_ = 0;
};
