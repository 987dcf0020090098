// An owned file descriptor, closed when it goes.
#pragma once

#include <unistd.h>

#include <utility>

class Descritor {
public:
    Descritor() = default;
    explicit Descritor(int valor) : valor_(valor) {}
    Descritor(Descritor&& outro) noexcept : valor_(outro.soltar()) {}
    Descritor& operator=(Descritor&& outro) noexcept {
        if (this != &outro) {
            fechar();
            valor_ = outro.soltar();
        }
        return *this;
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() { fechar(); }

    // -1 when none.
    int valor() const { return valor_; }
    explicit operator bool() const { return valor_ >= 0; }
    // Gives the descriptor up without closing it.
    int soltar() { return std::exchange(valor_, -1); }

private:
    void fechar() {
        if (valor_ >= 0) ::close(valor_);
    }

    int valor_ = -1;
};
