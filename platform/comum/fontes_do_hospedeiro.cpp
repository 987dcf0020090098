#include "platform/comum/fontes_do_hospedeiro.h"

#include <locale.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace hospedeiro {

namespace {

// Joined at the latest when the process ends, also when it ends before the interface's first
// text (a second launch hands over to the first one and leaves).
struct Carregamento {
    std::mutex trava;
    std::thread linha;
    bool pedido = false;
    bool numaLinha = false;

    ~Carregamento() { esperar(); }

    void esperar() {
        const std::lock_guard guarda(trava);
        if (linha.joinable()) linha.join();
    }
};

Carregamento& carregamento() {
    static Carregamento unico;
    return unico;
}

// The configuration holds decimal numbers, read in the locale of the thread reading them; the
// interface sets the process's locale meanwhile, so the reading keeps one of its own.
class LocaleCNestaLinha {
public:
    LocaleCNestaLinha()
        : local_(::newlocale(LC_ALL_MASK, "C", nullptr)), anterior_(local_ ? ::uselocale(local_) : nullptr) {}
    ~LocaleCNestaLinha() {
        if (!local_) return;
        ::uselocale(anterior_);
        ::freelocale(local_);
    }
    LocaleCNestaLinha(const LocaleCNestaLinha&) = delete;
    LocaleCNestaLinha& operator=(const LocaleCNestaLinha&) = delete;

private:
    locale_t local_;
    locale_t anterior_;
};

std::string textoXml(std::string_view texto) {
    std::string xml;
    for (const char c : texto) {
        switch (c) {
            case '&': xml += "&amp;"; break;
            case '<': xml += "&lt;"; break;
            case '>': xml += "&gt;"; break;
            case '"': xml += "&quot;"; break;
            case '\'': xml += "&apos;"; break;
            default: xml += c;
        }
    }
    return xml;
}

// fontconfig keeps a font only when an accepting pattern matches it; the empty rejecting
// pattern matches every other one.
std::string selecaoDasFamilias(std::span<const std::string_view> familias) {
    std::string xml = "<fontconfig><selectfont><acceptfont>";
    for (const std::string_view familia : familias) {
        for (const char* formato : {"CFF", "TrueType"}) {
            xml += "<pattern><patelt name=\"family\"><string>";
            xml += textoXml(familia);
            xml += "</string></patelt><patelt name=\"fontformat\"><string>";
            xml += formato;
            xml += "</string></patelt></pattern>";
        }
    }
    xml += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>";
    return xml;
}

void carregar(const std::vector<std::string>& familias) {
    const LocaleCNestaLinha local;
    const std::vector<std::string_view> nomes(familias.begin(), familias.end());
    const ConfiguracaoDeFontes so = configuracaoDasFamilias(nomes);
    if (!so || !FcConfigSetCurrent(so.get())) FcInit();
}

}  // namespace

ConfiguracaoDeFontes configuracaoDasFamilias(std::span<const std::string_view> familias, const char* arquivo) {
    ConfiguracaoDeFontes configuracao(FcConfigCreate());
    if (!configuracao) return nullptr;
    const auto* nome = reinterpret_cast<const FcChar8*>(arquivo);
    if (!FcConfigParseAndLoad(configuracao.get(), nome, FcTrue)) return nullptr;
    const std::string selecao = selecaoDasFamilias(familias);
    if (!FcConfigParseAndLoadFromMemory(configuracao.get(), reinterpret_cast<const FcChar8*>(selecao.c_str()), FcTrue))
        return nullptr;
    if (!FcConfigBuildFonts(configuracao.get())) return nullptr;
    const FcFontSet* fontes = FcConfigGetFonts(configuracao.get(), FcSetSystem);
    if (!fontes || fontes->nfont == 0) return nullptr;
    return configuracao;
}

bool podeCarregarNumaLinha() { return !std::getenv("DESKTOP_STARTUP_ID") && !std::getenv("XDG_ACTIVATION_TOKEN"); }

bool comecarACarregarFontes(std::span<const std::string_view> familias) {
    Carregamento& estado = carregamento();
    const std::lock_guard guarda(estado.trava);
    if (estado.pedido) return estado.numaLinha;
    estado.pedido = true;
    std::vector<std::string> copia(familias.begin(), familias.end());
    if (podeCarregarNumaLinha()) {
        try {
            estado.linha = std::thread(carregar, copia);
            estado.numaLinha = true;
            return true;
        } catch (const std::system_error&) {
            // Then at once, below.
        }
    }
    carregar(copia);
    return false;
}

void esperarFontes() { carregamento().esperar(); }

}  // namespace hospedeiro
