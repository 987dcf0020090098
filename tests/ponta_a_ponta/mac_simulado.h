// A fresh simulated Mac with the build's Aerolume.app, and what the end-to-end tests look
// at on it: files by their Mac paths, owners and modes, loaded jobs, the fan.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/apoio/arquivos.h"
#include "tests/apoio/sistema_de_teste.h"

namespace ponta {

// Each test starts on a fresh machine whose fan follows its minimum without heat of its
// own, with the build's Aerolume.app as the main bundle.
class MacSimulado : public testing::Test {
protected:
    void SetUp() override;
};

using teste::ler;
using teste::pastasTemporarias;
using teste::mac::carregado;
using teste::mac::dono;
using teste::mac::escrever;
using teste::mac::existe;
using teste::mac::ler;
using teste::mac::local;
using teste::mac::modo;

// aerolume-sim itself, as a person would run it; its exit status.
int sim(const std::string& argumentos);
// The clock moves and launchd runs what became due before this returns.
void avancar(double segundos);

std::vector<std::string> rotulosCarregados();
double f0Mn();
double f0Ac();

// Every file below the simulated "/" with its content, mode and owner.
std::map<std::string, std::string> retrato();

// The previous release as it was installed: its property list with minimum 1400, its
// program (which records each command line and accepts N --exato), its log; loaded.
void instalarVersaoAnterior();
// What the previous release's program was run with, one line per run.
std::string chamadasDaVersaoAnterior();
// The earliest release's property list, folder and log.
void instalarVersaoMaisAntiga();

std::vector<std::string> arquivosDasTresGeracoes();

}  // namespace ponta
