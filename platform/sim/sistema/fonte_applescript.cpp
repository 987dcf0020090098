#include "platform/sim/sistema/fonte_applescript.h"

namespace mac_simulado::applescript {

namespace {

constexpr std::string_view inicio = "do shell script ";
constexpr std::string_view meio = " with prompt ";
constexpr std::string_view fim = " with administrator privileges";

// Mac-like wording: what the compiler expected and what it found instead.
std::string encontrado(std::string_view resto) {
    if (resto.empty()) return "end of script";
    std::size_t corte = 0;
    while (corte < resto.size() && corte < 20 && resto[corte] != '\n') ++corte;
    return "\xE2\x80\x9C" + std::string(resto.substr(0, corte)) + "\xE2\x80\x9D";
}

ErroDeSintaxe esperado(std::string_view oQue, std::string_view resto) {
    return {"Expected " + std::string(oQue) + " but found " + encontrado(resto) + "."};
}

class Leitor {
public:
    explicit Leitor(std::string_view fonte) : resto_(fonte) {}

    bool consumir(std::string_view texto) {
        if (resto_.substr(0, texto.size()) != texto) return false;
        resto_.remove_prefix(texto.size());
        return true;
    }

    // A string literal from its opening quote to its closing one.
    std::variant<std::string, ErroDeSintaxe> literal() {
        if (!consumir("\"")) return esperado("\xE2\x80\x9C\"\xE2\x80\x9D", resto_);
        std::string valor;
        while (!resto_.empty()) {
            char c = resto_.front();
            resto_.remove_prefix(1);
            if (c == '"') return valor;
            if (c == '\0') return ErroDeSintaxe{"A string can\xE2\x80\x99t contain a NUL character."};
            if (c == '\\') {
                if (resto_.empty()) break;
                char seguinte = resto_.front();
                if (seguinte != '\\' && seguinte != '"')
                    return ErroDeSintaxe{"Unknown escape sequence \xE2\x80\x9C\\" + std::string(1, seguinte) +
                                         "\xE2\x80\x9D in a string."};
                resto_.remove_prefix(1);
                valor.push_back(seguinte);
                continue;
            }
            valor.push_back(c);
        }
        return esperado("\xE2\x80\x9C\"\xE2\x80\x9D", resto_);
    }

    std::string_view resto() const { return resto_; }

private:
    std::string_view resto_;
};

}  // namespace

std::variant<ComandoShell, ErroDeSintaxe> lerFonte(std::string_view fonte) {
    Leitor leitor(fonte);
    if (!leitor.consumir(inicio))
        return esperado(
            "\xE2\x80\x9C"
            "do shell script\xE2\x80\x9D",
            leitor.resto());
    auto script = leitor.literal();
    if (auto* erro = std::get_if<ErroDeSintaxe>(&script)) return *erro;
    if (!leitor.consumir(meio)) return esperado("\xE2\x80\x9Cwith prompt\xE2\x80\x9D", leitor.resto());
    auto prompt = leitor.literal();
    if (auto* erro = std::get_if<ErroDeSintaxe>(&prompt)) return *erro;
    if (!leitor.consumir(fim)) return esperado("\xE2\x80\x9Cwith administrator privileges\xE2\x80\x9D", leitor.resto());
    if (!leitor.resto().empty()) return esperado("end of line", leitor.resto());
    return ComandoShell{std::move(std::get<std::string>(script)), std::move(std::get<std::string>(prompt))};
}

}  // namespace mac_simulado::applescript
