#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"

#include <filesystem>

namespace Servico {

namespace interno {

// Every line runs whatever the earlier ones gave; the script's status is that of the
// last line, the bootstrap, so its error text is what the user sees.
std::string scriptInstalacao(std::string_view programa, std::string_view plistTemporario, std::int64_t minimo) {
    std::string script(limpezaAntigos);
    script += '\n';
    script += linhaParar(rotulo);
    script += "\n/bin/mkdir -p " + aspas(pasta);
    script += "\n/bin/cp " + aspas(programa) + " " + aspas(binario);
    script += "\n/usr/sbin/chown -R root:wheel " + aspas(pasta);
    script += "\n/bin/chmod 755 " + aspas(binario);
    // The new minimum holds at once, before launchd first runs the service.
    script += '\n';
    script += aspas(binario) + " " + std::to_string(minimo) + " " + std::string(opcaoExato) + " >/dev/null 2>&1";
    script += "\n/bin/cp " + aspas(plistTemporario) + " " + aspas(plist);
    script += "\n/usr/sbin/chown root:wheel " + aspas(plist);
    script += "\n/bin/chmod 644 " + aspas(plist);
    script += "\n/bin/launchctl bootstrap system " + aspas(plist);
    return script;
}

}  // namespace interno

namespace {

std::string falhaAoPreparar(const std::error_code& erro) {
    return L("Não consegui preparar a instalação: %@", erro.message());
}

}  // namespace

std::optional<std::string> ativar(std::int64_t minimo) {
    auto programa = bundle::recurso("aerolume");
    if (!programa) return L("O programa do serviço não está dentro do app.");

    std::error_code erro;
    std::string pastaTemporaria = interno::criarPastaTemporaria(erro);
    if (erro) return falhaAoPreparar(erro);
    std::string plistTemporario = pastaTemporaria + "/servico.plist";
    if (auto erroEscrita = interno::escreverAtomicamente(plistTemporario, plistXML(minimo)))
        return falhaAoPreparar(erroEscrita);

    std::string script = interno::scriptInstalacao(programa->string(), plistTemporario, minimo);
    std::string prompt =
        L("O Aerolume quer manter a ventoinha em no mínimo %@ RPM.", rpmTexto(static_cast<double>(minimo)));
    auto resultado = interno::admin(script, prompt);

    std::error_code ignorado;
    std::filesystem::remove_all(pastaTemporaria, ignorado);
    return resultado;
}

}  // namespace Servico
