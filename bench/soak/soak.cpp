// A long run of the real App, with its own 2-second timer, on a simulated Mac that changes
// under it every few seconds: the SMC goes away and comes back, fan keys fail and heal, the
// processor heats and cools, the lid closes, and the service is installed and removed
// through Servico with the administrator allowing it. After every refresh the big figure
// and the status item must show exactly what the reading gave, its number or the dash;
// every action must succeed; the resident memory must not grow.
//
// Usage: soak_app SECONDS. The caller gives it a fresh AEROLUME_SIM_DIR and TMPDIR.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/smc/smc_simulado.h"
#include "sensing/fan.h"
#include "service/servico.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/barra_status.h"
#include "ui/componentes/rotulo.h"
#include "ui/processo/entrega_principal.h"

namespace {

namespace sim = mac_simulado::smc;

constexpr int passoMudancaMs = 3000;
constexpr int passoMemoriaMs = 5000;
constexpr long crescimentoAceitoKb = 1024;

long residenteKb() {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind("VmRSS:", 0) == 0) return std::strtol(linha.c_str() + 6, nullptr, 10);
    return -1;
}

// The readings in the order Fan::fila took them; App shows them in the same order.
class Leituras {
public:
    std::optional<FanReading> ler() {
        std::optional<FanReading> leitura = Fan::leitura();
        std::lock_guard trava(trava_);
        feitas_.push_back(leitura);
        return leitura;
    }
    std::optional<std::optional<FanReading>> proximaMostrada() {
        std::lock_guard trava(trava_);
        if (feitas_.empty()) return std::nullopt;
        auto leitura = feitas_.front();
        feitas_.pop_front();
        return leitura;
    }

private:
    std::mutex trava_;
    std::deque<std::optional<FanReading>> feitas_;
};

struct Mudanca {
    const char* nome;
    std::function<void(App&)> aplicar;
};

struct Contagem {
    long mostradas = 0;
    long comNumero = 0;
    long comTraco = 0;
    long erradas = 0;
    long mudancas = 0;
    const char* ultimaMudanca = "none yet";
    long acoes = 0;
    std::atomic<long> acoesFalhas = 0;  // counted on the background thread
    long memoriaInicio = -1;
    long memoriaMaior = 0;
    long memoriaFim = -1;
    // Resident memory every passoMemoriaMs, and the index of the first sample taken after
    // every kind of change had been made twice. The window takes a new height with some
    // changes and Qt then allocates a new backing store of about 1 MB; glibc serves a block
    // of that size from the system the first time and from its heap, which it keeps, the
    // next time. From the second round on, nothing is allocated for the first time.
    std::vector<long> amostras;
    std::size_t amostraAposSegundaVolta = 0;
};

// A single sample moves with whatever is allocated at that instant; the median of a
// minute's samples shows the level.
long medianaDoMinuto(const std::vector<long>& amostras, std::size_t inicio) {
    const std::size_t porMinuto = 60000 / passoMemoriaMs;
    if (inicio + porMinuto > amostras.size()) return -1;
    std::vector<long> minuto(amostras.begin() + static_cast<long>(inicio),
                             amostras.begin() + static_cast<long>(inicio + porMinuto));
    std::nth_element(minuto.begin(), minuto.begin() + static_cast<long>(porMinuto / 2), minuto.end());
    return minuto[porMinuto / 2];
}

void conferir(App& app, Leituras& leituras, Contagem& c) {
    auto leitura = leituras.proximaMostrada();
    ++c.mostradas;
    if (!leitura) {
        ++c.erradas;
        std::printf("refresh %ld: shown without a reading taken\n", c.mostradas);
        return;
    }
    const QString esperado = *leitura ? QString::fromStdString(rpmTexto((*leitura)->atual)) : QString("—");
    ++(*leitura ? c.comNumero : c.comTraco);
    const QString grande = app.vistas().rpmGrande()->text();
    const QString titulo = app.barra() ? app.barra()->titulo() : QString();
    if (grande != esperado || titulo != " " + esperado) {
        ++c.erradas;
        std::printf("refresh %ld, after \"%s\": expected \"%s\", window shows \"%s\", status item \"%s\"\n",
                    c.mostradas, c.ultimaMudanca, esperado.toUtf8().constData(), grande.toUtf8().constData(),
                    titulo.toUtf8().constData());
    }
}

std::vector<Mudanca> mudancas(std::mt19937& sorteio, Contagem& c) {
    auto acao = [&c](App& app, std::function<std::optional<std::string>()> servico) {
        ++c.acoes;
        app.rodar([&c, servico] {
            auto mensagem = servico();
            if (mensagem && !mensagem->empty()) {
                std::printf("service action failed: %s\n", mensagem->c_str());
                ++c.acoesFalhas;
            }
            return mensagem;
        });
    };
    auto disponibilidade = [](sim::Disponibilidade d) { return [d](App&) { sim::definirDisponibilidade(d); }; };
    auto falha = [](const char* chave, sim::Falha f) { return [chave, f](App&) { sim::falhar(chave, f); }; };
    auto carga = [](std::optional<double> valor) { return [valor](App&) { sim::fixarCarga(valor); }; };
    return {
        {"SMC gone", disponibilidade(sim::Disponibilidade::semServico)},
        {"SMC back", disponibilidade(sim::Disponibilidade::normal)},
        {"install",
         [acao, &sorteio](App& app) {
             const std::int64_t minimo = std::uniform_int_distribution<std::int64_t>(13, 30)(sorteio) * 100;
             acao(app, [minimo] { return Servico::ativar(minimo); });
         }},
        {"F0Ac fails", falha("F0Ac", sim::Falha::resultado)},
        {"F0Ac heals", falha("F0Ac", sim::Falha::nenhuma)},
        {"full load", carga(1.0)},
        {"F0Mx reports 33 bytes", falha("F0Mx", sim::Falha::tamanho33)},
        {"F0Mx heals", falha("F0Mx", sim::Falha::nenhuma)},
        {"TC0P of no type", falha("TC0P", sim::Falha::tipo)},
        {"lid closed", [](App&) { sim::definirTampa(true); }},
        {"calls fail", disponibilidade(sim::Disponibilidade::chamadaFalha)},
        {"calls work", disponibilidade(sim::Disponibilidade::normal)},
        {"idle", carga(0.0)},
        {"TC0P heals", falha("TC0P", sim::Falha::nenhuma)},
        {"lid open", [](App&) { sim::definirTampa(false); }},
        {"F0Mn fails", falha("F0Mn", sim::Falha::resultado)},
        {"remove", [acao](App& app) { acao(app, [] { return Servico::desativar(); }); }},
        {"F0Mn heals", falha("F0Mn", sim::Falha::nenhuma)},
        {"open refused", disponibilidade(sim::Disponibilidade::aberturaRecusada)},
        {"open allowed", disponibilidade(sim::Disponibilidade::normal)},
        {"host load", carga(std::nullopt)},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const double segundos = argc > 1 ? std::atof(argv[1]) : 0;
    if (!(segundos >= 10) || !std::getenv("AEROLUME_SIM_DIR")) {
        std::fprintf(stderr, "usage: AEROLUME_SIM_DIR=DIR TMPDIR=DIR soak_app SECONDS (at least 10)\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicativo(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const EntregaAoPrincipal entrega;

    bundle::definirPrincipal(AEROLUME_BUNDLE);
    if (!sim::reiniciar() ||
        !mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir)) {
        std::fprintf(stderr, "cannot prepare the simulated Mac\n");
        return 2;
    }

    Leituras leituras;
    Contagem c;
    App app([&leituras] { return leituras.ler(); });
    QObject::connect(&app, &App::mostrou, &app, [&] {
        conferir(app, leituras, c);
        if (c.memoriaInicio < 0) c.memoriaInicio = residenteKb();
    });

    std::mt19937 sorteio(20240611);
    const std::vector<Mudanca> lista = mudancas(sorteio, c);
    QTimer mudar;
    QObject::connect(&mudar, &QTimer::timeout, &app, [&] {
        const Mudanca& mudanca = lista[static_cast<std::size_t>(c.mudancas) % lista.size()];
        mudanca.aplicar(app);
        c.ultimaMudanca = mudanca.nome;
        // Once every change has been made, each one-time allocation has been made too.
        if (++c.mudancas == 2 * static_cast<long>(lista.size())) c.amostraAposSegundaVolta = c.amostras.size() + 1;
    });
    QTimer memoria;
    c.amostras.reserve(static_cast<std::size_t>(segundos * 1000 / passoMemoriaMs) + 2);
    QObject::connect(&memoria, &QTimer::timeout, &app, [&] {
        const long agora = residenteKb();
        c.memoriaMaior = std::max(c.memoriaMaior, agora);
        c.amostras.push_back(agora);
        if (c.amostras.size() % (60000 / passoMemoriaMs) == 0) {
            std::printf("%4zu min  resident %.2f MB\n", c.amostras.size() * passoMemoriaMs / 60000, agora / 1024.0);
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(static_cast<int>(segundos * 1000), &app, [&] {
        c.memoriaFim = residenteKb();
        QCoreApplication::quit();
    });

    QTimer::singleShot(0, &app, [&] {
        app.applicationDidFinishLaunching();
        mudar.start(passoMudancaMs);
        memoria.start(passoMemoriaMs);
    });
    aplicativo.exec();
    mudar.stop();
    memoria.stop();
    // Whatever is still queued finishes before the views go away.
    Fan::fila().sincrono([] {});
    QCoreApplication::processEvents();
    c.memoriaMaior = std::max({c.memoriaMaior, c.memoriaFim, c.memoriaInicio});

    const std::size_t porMinuto = 60000 / passoMemoriaMs;
    const long base = c.amostraAposSegundaVolta > 0 ? medianaDoMinuto(c.amostras, c.amostraAposSegundaVolta) : -1;
    const long fim = c.amostras.size() >= porMinuto ? medianaDoMinuto(c.amostras, c.amostras.size() - porMinuto) : -1;
    const bool medido = base >= 0 && fim >= 0 && c.amostras.size() >= c.amostraAposSegundaVolta + 2 * porMinuto;
    const long crescimento = fim - base;
    const bool telaCerta = c.erradas == 0 && c.mostradas > 0;
    const bool acoesCertas = c.acoesFalhas == 0 && c.acoes > 0;
    const bool memoriaCerta = medido && crescimento <= crescimentoAceitoKb;
    std::printf("duration                 %.0f s\n", segundos);
    std::printf("changes to the Mac       %ld (%zu kinds, one every %d s)\n", c.mudancas, lista.size(),
                passoMudancaMs / 1000);
    std::printf("refreshes shown          %ld: %ld with a reading, %ld with the dash, %ld wrong   %s\n", c.mostradas,
                c.comNumero, c.comTraco, c.erradas, telaCerta ? "ok" : "MISSED");
    std::printf("service actions          %ld, %ld failed   %s\n", c.acoes, c.acoesFalhas.load(),
                acoesCertas ? "ok" : "MISSED");
    std::printf("resident memory          at the first reading %.1f MB, at the end %.1f MB, largest %.1f MB\n",
                c.memoriaInicio / 1024.0, c.memoriaFim / 1024.0, c.memoriaMaior / 1024.0);
    if (medido)
        std::printf(
            "memory growth            %+.2f MB, from the minute after the second round of changes "
            "(median %.2f MB) to the last minute (median %.2f MB); at most 1 MB   %s\n",
            crescimento / 1024.0, base / 1024.0, fim / 1024.0, memoriaCerta ? "ok" : "MISSED");
    else
        std::printf(
            "memory growth            not measured: the run needs two minutes after the second round "
            "of changes (%.0f s)   MISSED\n",
            2.0 * static_cast<double>(lista.size()) * passoMudancaMs / 1000);
    return telaCerta && acoesCertas && memoriaCerta ? 0 : 1;
}
