/*
 * Helpers for end-to-end tests on a simulated Mac. SetUp points the main bundle at the build's
 * app, resets the SMC and fixes its load at zero. The readers report launchd's loaded labels, SMC
 * fan values and a snapshot of every file, each file named by its Mac path. The installers write
 * earlier releases' files. The previous release is then booted so launchd loads it, and its due
 * run is executed, so its minimum is already set when the test continues.
 */
#include "tests/ponta_a_ponta/mac_simulado.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/bundle.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"

namespace fs = std::filesystem;

namespace ponta {

namespace {

const std::string pastaAntiga(Servico::pastaAntiga);
const std::string programaAntigo = pastaAntiga + "/tide-wind";

// Wraps the text in single quotes for the shell, turning each embedded quote into close, escaped
// quote, reopen: a'b becomes 'a'\''b'.
std::string aspasSimples(const std::string& texto) {
    std::string resultado = "'";
    for (char c : texto) resultado += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return resultado + "'";
}

// Builds a launchd property list that runs at load and every 15 seconds, with standard error going
// to the given log.
std::string plistDe(const std::string& rotulo, const std::vector<std::string>& argumentos, const std::string& log) {
    std::string texto =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>Label</key>\n\t<string>" +
        rotulo +
        "</string>\n"
        "\t<key>ProgramArguments</key>\n\t<array>\n";
    for (const auto& argumento : argumentos) texto += "\t\t<string>" + argumento + "</string>\n";
    return texto +
           "\t</array>\n\t<key>RunAtLoad</key>\n\t<true/>\n\t<key>StartInterval</key>\n\t<integer>15</integer>\n"
           "\t<key>StandardErrorPath</key>\n\t<string>" +
           log + "</string>\n</dict>\n</plist>\n";
}

}  // namespace

// An ASSERT here stops the test before its body if the SMC cannot be reset.
void MacSimulado::SetUp() {
    bundle::definirPrincipal(AEROLUME_BUNDLE);
    ASSERT_TRUE(mac_simulado::smc::reiniciar());
    mac_simulado::smc::fixarCarga(0.0);
}

int sim(const std::string& argumentos) {
    // The simulator's output is discarded. Only a normal exit gives its status; a shell ended by a
    // signal gives -1.
    int estado = std::system((aspasSimples(AEROLUME_SIM) + " " + argumentos + " >/dev/null").c_str());
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

void avancar(double segundos) { EXPECT_EQ(sim("advance " + std::to_string(segundos)), 0); }

// When launchd cannot be queried the list is empty, the same as when no job is loaded.
std::vector<std::string> rotulosCarregados() {
    std::vector<std::string> rotulos;
    for (const auto& trabalho :
         mac_simulado::launchd::trabalhos().value_or(std::vector<mac_simulado::launchd::TrabalhoCarregado>{}))
        rotulos.push_back(trabalho.rotulo);
    return rotulos;
}

// An unreadable key gives -1, so an equality check fails instead of the test dereferencing an
// empty optional.
double f0Mn() { return mac_simulado::smc::valor("F0Mn").value_or(-1); }
double f0Ac() { return mac_simulado::smc::valor("F0Ac").value_or(-1); }

std::map<std::string, std::string> retrato() {
    std::map<std::string, std::string> arquivos;
    const fs::path raiz = mac_simulado::raiz();
    std::error_code erro;
    // Walks the simulated root with an error code, so the first filesystem error ends the walk
    // quietly and returns what was gathered so far.
    for (fs::recursive_directory_iterator it(raiz, erro), fim; !erro && it != fim; it.increment(erro)) {
        // Maps the host path back to a Mac path: <root>/Library/Logs/x becomes /Library/Logs/x.
        const std::string caminhoMac = (fs::path("/") / it->path().lexically_relative(raiz)).string();
        // The value is "mode owner", with ? when the owner is unknown; regular files also get
        // their content appended.
        std::string descricao = std::to_string(modo(caminhoMac)) + " " + dono(caminhoMac).value_or("?");
        if (it->is_regular_file()) descricao.append(" ").append(ler(it->path()));
        arquivos[caminhoMac] = descricao;
    }
    return arquivos;
}

void instalarVersaoAnterior() {
    escrever(std::string(Servico::plistAntigo),
             plistDe(std::string(Servico::rotuloAntigo), {programaAntigo, "1400"}, "/Library/Logs/tide-wind.log"),
             fs::perms(0644));
    // The old program sets the minimum as ours does; it runs from its own folder both under
    // launchd and inside a script.
    fs::create_directories(local(pastaAntiga));
    // The build's own aerolume binary becomes the real program behind the wrapper below. The
    // property list's arguments (program, 1400) therefore reach it as "1400 --exato".
    fs::copy_file(bundle::recurso("aerolume").value(), local(pastaAntiga + "/tide-wind-real"));
    // The wrapper logs its arguments exactly as received, one line per run, to chamadas-tide-wind
    // in the simulator directory.
    escrever(programaAntigo,
             "#!/bin/sh\n"
             "echo \"$*\" >> \"$AEROLUME_SIM_DIR/chamadas-tide-wind\"\n"
             "exec \"$(dirname \"$0\")/tide-wind-real\" \"$1\" --exato\n",
             fs::perms(0755));
    escrever("/Library/Logs/tide-wind.log", "", fs::perms(0644));
    // Boot comes after every file is in place, so launchd finds and loads the old property list.
    ASSERT_EQ(sim("boot"), 0);
    ASSERT_TRUE(carregado(std::string(Servico::rotuloAntigo)));
    // Its run at load has set its minimum before the test goes on.
    ASSERT_TRUE(mac_simulado::launchd::executarVencidos());
}

std::string chamadasDaVersaoAnterior() { return ler(mac_simulado::diretorio() / "chamadas-tide-wind"); }

// Not booted or loaded. Its program only exits 0; the files exist for removal checks.
void instalarVersaoMaisAntiga() {
    escrever("/Library/LaunchDaemons/com.quillmoss.fenmoor.plist",
             plistDe("com.quillmoss.fenmoor", {"/Library/Application Support/Fenmoor/fenmoor", "1300"},
                     "/Library/Logs/fenmoor.log"),
             fs::perms(0644));
    escrever("/Library/Application Support/Fenmoor/fenmoor", "#!/bin/sh\nexit 0\n", fs::perms(0755));
    escrever("/Library/Logs/fenmoor.log", "", fs::perms(0644));
}

// The current, previous and earliest releases' property lists, program folders and logs, in that
// order.
std::vector<std::string> arquivosDasTresGeracoes() {
    return {std::string(Servico::plist),
            std::string(Servico::pasta),
            std::string(Servico::log),
            std::string(Servico::plistAntigo),
            pastaAntiga,
            "/Library/Logs/tide-wind.log",
            "/Library/LaunchDaemons/com.quillmoss.fenmoor.plist",
            "/Library/Application Support/Fenmoor",
            "/Library/Logs/fenmoor.log"};
}

}  // namespace ponta
